#include <gtest/gtest.h>

#include "update/semver.h"

namespace {

TEST(SemVerTest, ordersReleasesAndPreReleasesByPrecedence) {
    // Each one ranks below the next.
    const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.2.0", "1.10.0", "2.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        const auto a = update::parse_semver(chain[i]), b = update::parse_semver(chain[i + 1]);
        ASSERT_TRUE(a && b) << chain[i] << " " << chain[i + 1];
        EXPECT_LT(update::compare_semver(*a, *b), 0) << chain[i] << " < " << chain[i + 1];
        EXPECT_GT(update::compare_semver(*b, *a), 0) << chain[i + 1] << " > " << chain[i];
    }
}

TEST(SemVerTest, buildMetadataDoesNotCount) {
    EXPECT_EQ(update::compare_semver(*update::parse_semver("1.2.0+build.7"), *update::parse_semver("1.2.0")), 0);
}

class BadVersionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadVersionTest, isNoSemanticVersion) { EXPECT_FALSE(update::parse_semver(GetParam()).has_value()); }

INSTANTIATE_TEST_SUITE_P(Texts, BadVersionTest,
                         ::testing::Values("", "1.3", "1.3.0.1", "v1.3.0", "01.3.0", "1.3.0-", "1.3.0-beta..1",
                                           "1.3.0-01", "1.3.0+", "1.3.x", " 1.3.0", "1.3.0 ", "-1.3.0",
                                           "99999999999999999999.0.0"));

}  // namespace

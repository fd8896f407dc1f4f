#include "projection/cover_projection.h"

#include <gtest/gtest.h>

#include "../host/fake_backend.h"

using testing_support::FakeBackend;
using testing_support::makeApp;

namespace {

struct Case {
    const char* name;
    std::map<std::string, FakeBackend::Window, std::less<>> windows;
    bool found;
};

class CoverProjection : public ::testing::TestWithParam<Case> {};

TEST_P(CoverProjection, answersNullWhileAProjectionWindowExistsAndTouchesNothing) {
    auto backend = std::make_shared<FakeBackend>();
    backend->windows = GetParam().windows;
    const auto result = projection::cover_projection(makeApp(backend));
    if (GetParam().found) {
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result.value().is_null());
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "não há janela de projeção");
    }
    EXPECT_TRUE(backend->requests.empty()) << "the window was moved, shown or focused";
}

INSTANTIATE_TEST_SUITE_P(Table, CoverProjection,
                         ::testing::Values(Case{"noWindows", {}, false}, Case{"onlyMain", {{"main", {}}}, false},
                                           Case{"open", {{"main", {}}, {"projection", {}}}, true},
                                           Case{"hiddenCounts", {{"projection", {false, false}}}, true},
                                           Case{"minimizedCounts", {{"projection", {true, true}}}, true},
                                           Case{"labelIsCaseSensitive", {{"Projection", {}}}, false},
                                           Case{"wholeLabelOnly", {{"projection2", {}}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/app_config.h"
#include "host/temp_folder.h"
#include "local_http_server.h"
#include "local_https_server.h"
#include "update/release_check.h"

namespace {

using testing_support::LocalHttpServer;
using testing_support::LocalHttpsServer;

struct DecisionCase {
    const char* name;
    long status;
    std::string body;
    std::optional<std::string> offered;  // the update's version; none: no update
    std::string failure;                 // non-empty: the check fails with it
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

std::string manifest(const std::string& version) {
    return R"({"version":")" + version +
           R"(","notes":"n","pub_date":"2026-12-01T10:00:00Z","platforms":{"linux-x86_64-portable":{"url":"u","signature":"s"}}})";
}

class UpdateDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecisionTest, decidesFromTheServersAnswer) {
    const auto& c = GetParam();
    auto result = update::update_from_response({c.status, c.body, "http://x/latest.json"}, "1.2.0");
    if (!c.failure.empty()) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.failure);
        return;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_EQ(result->has_value(), c.offered.has_value());
    if (c.offered) {
        EXPECT_EQ((**result)["version"], *c.offered);
    }
}

const std::string kNoJson(update::kNoValidReleaseJson);

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateDecisionTest,
    ::testing::Values(
        DecisionCase{"newerMinor", 200, manifest("1.3.0"), "1.3.0", ""},
        DecisionCase{"newerPatch", 200, manifest("1.2.1"), "1.2.1", ""},
        DecisionCase{"numericNotTextOrder", 200, manifest("1.10.0"), "1.10.0", ""},
        DecisionCase{"preReleaseOfNext", 200, manifest("1.2.1-rc.1"), "1.2.1-rc.1", ""},
        DecisionCase{"same", 200, manifest("1.2.0"), std::nullopt, ""},
        DecisionCase{"sameWithBuild", 200, manifest("1.2.0+7"), std::nullopt, ""},
        DecisionCase{"preReleaseOfSame", 200, manifest("1.2.0-beta"), std::nullopt, ""},
        DecisionCase{"older", 200, manifest("1.1.9"), std::nullopt, ""},
        DecisionCase{"noContent", 204, "", std::nullopt, ""},
        DecisionCase{"missingPlatformEntryStillOffered", 200, R"({"version":"1.3.0","platforms":{}})", "1.3.0", ""},
        DecisionCase{"notFound", 404, manifest("1.3.0"), std::nullopt, kNoJson},
        DecisionCase{"serverError", 500, "", std::nullopt, kNoJson},
        DecisionCase{"redirectNotFollowed", 302, "", std::nullopt, kNoJson},
        DecisionCase{"badJson", 200, R"({"version":"1.3.0",)", std::nullopt, "error decoding response body"},
        DecisionCase{"notAnObject", 200, R"(["1.3.0"])", std::nullopt, "the release JSON has no version text"},
        DecisionCase{"noVersion", 200, R"({"notes":"x"})", std::nullopt, "the release JSON has no version text"},
        DecisionCase{"numberVersion", 200, R"({"version":13})", std::nullopt, "the release JSON has no version text"},
        DecisionCase{"twoPartVersion", 200, manifest("1.3"), std::nullopt,
                     "the release version is not a semantic version: 1.3"},
        DecisionCase{"prefixedVersion", 200, manifest("v1.3.0"), std::nullopt,
                     "the release version is not a semantic version: v1.3.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateObjectTest, carriesTheRunningAndOfferedVersionsTheNotesAndTheWholeManifest) {
    const std::string body = R"({"version":"1.3.0","notes":"### Novo\n**x**","pub_date":"2026-12-01T10:00:00Z",)"
                             R"("platforms":{"linux-x86_64-portable":{"url":"https://h/x","signature":"c2ln"}},"extra":1})";
    auto result = update::update_from_response({200, body, ""}, "1.2.0");
    ASSERT_TRUE(result && result->has_value());
    const fw::Json expected = {{"currentVersion", "1.2.0"},
                               {"version", "1.3.0"},
                               {"date", "2026-12-01T10:00:00Z"},
                               {"body", "### Novo\n**x**"},
                               {"rawJson", fw::Json::parse(body)}};
    EXPECT_EQ((**result).dump(), expected.dump());  // keys in this order too
}

TEST(UpdateObjectTest, withoutNotesOrDateTheyAreNull) {
    auto result = update::update_from_response({200, R"({"version":"2.0.0"})", ""}, "1.2.0");
    ASSERT_TRUE(result && result->has_value());
    EXPECT_TRUE((**result)["body"].is_null());
    EXPECT_TRUE((**result)["date"].is_null());
}

TEST(ReleaseCheckSettingsTest, theProgramAsksItsOneHttpsAddressWithItsOwnVersion) {
    const auto settings = update::release_check_settings(app_config());
    ASSERT_EQ(settings.endpoints.size(), 1u);
    EXPECT_TRUE(settings.endpoints[0].starts_with("https://"));
    EXPECT_TRUE(settings.endpoints[0].ends_with("/software-vadrel-sulmeta/pralvedor/latest.json"));
    EXPECT_EQ(settings.currentVersion, "1.2.0");
    EXPECT_FALSE(settings.http.timeout.has_value());
}

class ReleaseCheckTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    update::ReleaseCheckSettings settings(const std::string& path) {
        return {{server.url(path)}, "1.2.0", {}};
    }
};

TEST_F(ReleaseCheckTest, offersTheNewerReleaseFromTheServer) {
    server.on("/latest.json", LocalHttpServer::Answer::withBody(manifest("1.3.0")));
    auto result = update::check_for_release(settings("/latest.json"));
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((**result)["rawJson"]["platforms"]["linux-x86_64-portable"]["url"], "u");
}

TEST_F(ReleaseCheckTest, followsARedirectToTheManifest) {
    server.on("/latest.json", LocalHttpServer::Answer::withStatus(302, "Found", {"Location: /moved.json"}));
    server.on("/moved.json", LocalHttpServer::Answer::withBody(manifest("1.2.0")));
    auto result = update::check_for_release(settings("/latest.json"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_FALSE(result->has_value());
}

TEST_F(ReleaseCheckTest, aMissingManifestFailsWithTheNoValidJsonText) {
    auto result = update::check_for_release(settings("/none.json"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kNoJson);

    // The body of an error answer is not read, so its breaking off changes nothing.
    auto cut = LocalHttpServer::Answer::withBody("an error page, cut short").cut();
    cut.status = 404;
    cut.reason = "Not Found";
    server.on("/cut.json", std::move(cut));
    result = update::check_for_release(settings("/cut.json"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kNoJson);
}

TEST_F(ReleaseCheckTest, aServerThatDoesNotAnswerInTimeFailsWithTheClientsText) {
    server.on("/slow.json", LocalHttpServer::Answer::withBody(manifest("1.3.0")).after(std::chrono::milliseconds(1500)));
    auto s = settings("/slow.json");
    s.http.timeout = std::chrono::milliseconds(200);
    auto result = update::check_for_release(s);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "error sending request for url (" + server.url("/slow.json") + ")");
}

TEST(ReleaseCheckUnreachableTest, aClosedPortFailsWithTheClientsText) {
    int port = 0;
    { LocalHttpServer gone; port = gone.port(); }  // nothing listens there any more
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/latest.json";
    auto result = update::check_for_release({{url}, "1.2.0", {}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "error sending request for url (" + url + ")");
}

TEST(ReleaseCheckUnreachableTest, noAddressIsAFailure) {
    EXPECT_FALSE(update::check_for_release({{}, "1.2.0", {}}).ok());
}

TEST(ReleaseCheckHttpsTest, takesOnlyServersOfTheBuiltInRoots) {
    testing_support::TempFolder served;
    served.write("latest.json", manifest("1.3.0"));
    // The tests' own root is built into the tests' list; one made here is not.
    testing_support::TestCertificates builtIn, outside;
    ASSERT_TRUE(builtIn.makeServer(VADREL_TEST_ROOT_CERT, VADREL_TEST_ROOT_KEY));
    ASSERT_TRUE(outside.makeRoot("outside-root"));
    ASSERT_TRUE(outside.makeServer(outside.file("outside-root.pem"), outside.file("outside-root.key")));

    LocalHttpsServer refusedServer(served.path(), outside.file("server.pem"), outside.file("server.key"));
    ASSERT_TRUE(refusedServer.ready());
    const std::string refusedUrl = refusedServer.url("/latest.json");
    const auto refused = update::check_for_release({{refusedUrl}, "1.2.0", {}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "error sending request for url (" + refusedUrl + ")");

    LocalHttpsServer acceptedServer(served.path(), builtIn.file("server.pem"), builtIn.file("server.key"));
    ASSERT_TRUE(acceptedServer.ready());
    auto accepted = update::check_for_release({{acceptedServer.url("/latest.json")}, "1.2.0", {}});
    ASSERT_TRUE(accepted.ok()) << accepted.error();
    ASSERT_TRUE(accepted->has_value());
    EXPECT_EQ((**accepted)["version"], "1.3.0");
}

}  // namespace

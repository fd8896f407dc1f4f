#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "local_http_server.h"
#include "local_https_server.h"
#include "update/http_client.h"

namespace {

using testing_support::LocalHttpServer;

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// The tests talk to servers on the loopback: a proxy of the machine must not stand between.
class WithoutProxies : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name : kProxyVariables) ::unsetenv(name);
    }
};

[[maybe_unused]] const auto* const kWithoutProxies = ::testing::AddGlobalTestEnvironment(new WithoutProxies);

class ProxyTest : public ::testing::Test {
protected:
    LocalHttpServer proxy;
    ScopedEnvironment env;
    const std::string target = "http://updates.invalid/latest.json";

    void SetUp() override {
        for (const char* name : kProxyVariables) env.set(name, nullptr);
        proxy.on(target, LocalHttpServer::Answer::withBody("through the proxy"));
    }
};

TEST_F(ProxyTest, takesTheProxyFromEitherSpellingOfTheVariable) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        env.set(name, proxy.url("").c_str());
        auto response = update::http_get(target);
        ASSERT_TRUE(response.ok()) << name << ": " << response.error();
        EXPECT_EQ(response->body, "through the proxy") << name;
        env.set(name, nullptr);
    }
    EXPECT_EQ(proxy.requests().size(), 4u);
}

TEST_F(ProxyTest, leavesOutTheHostsNamedInNoProxy) {
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        env.set("HTTP_PROXY", proxy.url("").c_str());
        env.set(name, "updates.invalid");
        auto response = update::http_get(target);
        ASSERT_FALSE(response.ok()) << name;
        EXPECT_EQ(response.error(), "error sending request for url (" + target + ")");
        env.set(name, nullptr);
    }
    EXPECT_TRUE(proxy.requests().empty());
}

// The server announces a longer body than it sends, then closes.
TEST(HttpGetTest, aBodyThatBreaksOffAfterAGoodStatusNamesTheAddressAfterRedirects) {
    LocalHttpServer server;
    server.on("/cut", LocalHttpServer::Answer::withBody("the first half and the second half").cut());
    server.on("/moved", LocalHttpServer::Answer::withStatus(302, "Found", {"Location: /cut"}));
    for (const char* path : {"/cut", "/moved"}) {
        auto response = update::http_get(server.url(path));
        ASSERT_FALSE(response.ok()) << path;
        EXPECT_EQ(response.error(), "request or response body error for url (" + server.url("/cut") + ")") << path;
    }
}

TEST(StatusTextTest, namesTheCodeWithItsStandardReason) {
    EXPECT_EQ(update::status_text(404), "404 Not Found");
    EXPECT_EQ(update::status_text(502), "502 Bad Gateway");
    EXPECT_EQ(update::status_text(599), "599 <unknown status code>");
    // Below 400 nothing fails, 204 and redirects left unfollowed included.
    for (long status : {200L, 204L, 304L, 399L})
        EXPECT_TRUE(update::error_for_status({status, "", "http://h/x"}).ok()) << status;
    EXPECT_EQ(update::error_for_status({499, "", "http://h/x"}).error(),
              "HTTP status client error (499 <unknown status code>) for url (http://h/x)");
    EXPECT_EQ(update::error_for_status({599, "", "http://h/x"}).error(),
              "HTTP status server error (599 <unknown status code>) for url (http://h/x)");
}

// The client trusts the roots built into the program and nothing the system would offer.
class RootAuthoritiesTest : public ::testing::Test {
protected:
    testing_support::TempFolder served;
    testing_support::TestCertificates builtIn, outside;
    ScopedEnvironment env;

    void SetUp() override {
        served.write("exe", "the executable");
        ASSERT_TRUE(builtIn.makeServer(VADREL_TEST_ROOT_CERT, VADREL_TEST_ROOT_KEY));
        ASSERT_TRUE(outside.makeRoot("outside-root"));
        ASSERT_TRUE(outside.makeServer(outside.file("outside-root.pem"), outside.file("outside-root.key")));
    }
};

TEST_F(RootAuthoritiesTest, acceptsAServerOfABuiltInRoot) {
    testing_support::LocalHttpsServer server(served.path(), builtIn.file("server.pem"), builtIn.file("server.key"));
    ASSERT_TRUE(server.ready());
    auto response = update::http_get(server.url("/exe"));
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "the executable");
}

TEST_F(RootAuthoritiesTest, refusesARootOutsideTheBuiltInListEvenWhereTheSystemWouldTrustIt) {
    // The outside root as OpenSSL and the client would find it in the system's store.
    const std::string root = outside.file("outside-root.pem");
    const auto store = outside.folder() / "store";
    std::filesystem::create_directories(store);
    std::filesystem::copy_file(root, store / outside.hashedName(root));
    env.set("SSL_CERT_FILE", root.c_str());
    env.set("SSL_CERT_DIR", store.c_str());
    env.set("CURL_CA_BUNDLE", root.c_str());

    testing_support::LocalHttpsServer server(served.path(), outside.file("server.pem"), outside.file("server.key"));
    ASSERT_TRUE(server.ready());
    auto response = update::http_get(server.url("/exe"));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error(), "error sending request for url (" + server.url("/exe") + ")");
}

TEST_F(RootAuthoritiesTest, refusesARootOutsideTheBuiltInListThatTheSystemsStoreHolds) {
    // The system's store, as libcurl and OpenSSL read it, holds the outside root only (in a
    // mount namespace of the probe's own).
    const std::string root = outside.file("outside-root.pem");
    const auto store = outside.folder() / "system-store";
    std::filesystem::create_directories(store);
    std::filesystem::copy_file(root, store / "ca-certificates.crt");
    std::filesystem::copy_file(root, store / outside.hashedName(root));

    testing_support::LocalHttpsServer server(served.path(), outside.file("server.pem"), outside.file("server.key"));
    ASSERT_TRUE(server.ready());
    const std::string command =
        std::string("'") + SYSTEM_STORE_PROBE_PATH + "' '" + server.url("/exe") + "' '" + store.string() + "'";
    FILE* probe = ::popen(command.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, probe)) output += buffer;
    const int status = ::pclose(probe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the probe needs a mount namespace of its own (run the tests as root)";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output, "program: error sending request for url (" + server.url("/exe") + ")\nsystem: ok\n");
}

TEST(BodyLimitTest, refusesABodyPastTheLimitAnnouncedOrNot) {
    LocalHttpServer server;
    // Announced past the program's limit: refused before anything of the body is read.
    server.on("/huge", LocalHttpServer::Answer::withBody("a little").announcing(update::kMaxBodyBytes + 1).cut());
    server.on("/unannounced", LocalHttpServer::Answer::withBody(std::string(5000, 'x')).withoutLength());
    server.on("/within", LocalHttpServer::Answer::withBody(std::string(4096, 'x')).withoutLength());

    const auto huge = update::http_get(server.url("/huge"));
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error(), "o ficheiro excede o limite de 512 MiB");

    update::HttpSettings small;
    small.maxBodyBytes = 4096;
    const auto unannounced = update::http_get(server.url("/unannounced"), small);
    ASSERT_FALSE(unannounced.ok());
    EXPECT_EQ(unannounced.error(), "o ficheiro excede o limite de 4096 bytes");
    auto within = update::http_get(server.url("/within"), small);
    ASSERT_TRUE(within.ok()) << within.error();
    EXPECT_EQ(within->body.size(), 4096u);
}

}  // namespace

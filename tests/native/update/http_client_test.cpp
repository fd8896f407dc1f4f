#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "local_http_server.h"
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

}  // namespace

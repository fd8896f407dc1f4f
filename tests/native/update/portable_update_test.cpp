#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "host/temp_folder.h"
#include "local_http_server.h"
#include "swap_files.h"
#include "test_keys.h"
#include "update/portable_update.h"

namespace {

namespace fs = std::filesystem;
using testing_support::base64;
using testing_support::LocalHttpServer;
using testing_support::readFile;
using testing_support::SwapFiles;
using testing_support::TempFolder;
using testing_support::TestKeyPair;

const std::string kNewExecutable = "\x7f" "ELF the version after this one";
const std::string kBadSignature = "a assinatura da atualização não confere: não foi instalada";

class PortableUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_key = new TestKeyPair();
        s_other = new TestKeyPair();
    }
    static void TearDownTestSuite() {
        delete s_key;
        delete s_other;
    }
    static TestKeyPair* s_key;
    static TestKeyPair* s_other;

    TempFolder folder;
    fs::path exe = folder.write("vadrel-pralvedor", "running executable");
    SwapFiles files{exe};
    LocalHttpServer server;

    update::PortableUpdateEnvironment env() {
        update::PortableUpdateEnvironment e;
        e.hasPortableDataDir = [] { return false; };
        e.identifier = "pt.vadrel.pralvedor";
        e.serviceSettings = {{"updater", {{"pubkey", base64(s_key->publicKeyFile())}}}};
        e.files = &files;
        e.gate = std::make_shared<update::InstallGate>();
        return e;
    }
    std::string signature(bool legacy = false) { return base64(s_key->sign(kNewExecutable, legacy)); }
    fw::Result<void> install(const update::PortableUpdateEnvironment& e, const std::string& path, const std::string& sig) {
        return update::install_portable_update(e, server.url(path), sig);
    }
    void expectUntouched() {
        EXPECT_EQ(readFile(exe), "running executable");
        EXPECT_FALSE(fs::exists(folder.path() / "vadrel-pralvedor.new"));
        EXPECT_FALSE(fs::exists(folder.path() / "vadrel-pralvedor.old"));
    }
};

TestKeyPair* PortableUpdateTest::s_key = nullptr;
TestKeyPair* PortableUpdateTest::s_other = nullptr;

TEST_F(PortableUpdateTest, installsAVerifiedDownloadInPlaceOfTheExecutable) {
    for (bool legacy : {false, true}) {
        server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
        fs::remove(folder.path() / "vadrel-pralvedor.old");
        std::ofstream(exe, std::ios::binary) << "running executable";
        auto result = install(env(), "/exe", signature(legacy));
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(readFile(exe), kNewExecutable) << legacy;
        EXPECT_EQ(readFile(folder.path() / "vadrel-pralvedor.old"), "running executable");
    }
    // A plain GET: no headers of the program's own.
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(request.starts_with("GET /exe HTTP/1.1\r\n")) << request;
        EXPECT_EQ(request.find("User-Agent"), std::string::npos) << request;
    }
}

TEST_F(PortableUpdateTest, followsRedirectsToTheExecutable) {
    server.on("/exe", LocalHttpServer::Answer::withStatus(301, "Moved Permanently", {"Location: /files/exe"}));
    server.on("/files/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    ASSERT_TRUE(install(env(), "/exe", signature()).ok());
    EXPECT_EQ(readFile(exe), kNewExecutable);
}

TEST_F(PortableUpdateTest, signatureTextWithWhiteSpaceAroundDecodesButNotInside) {
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    const std::string sig = signature();
    const auto inside = install(env(), "/exe", sig.substr(0, 10) + " " + sig.substr(10));
    ASSERT_FALSE(inside.ok());
    EXPECT_EQ(inside.error(), "Invalid symbol 32, offset 10.");
    expectUntouched();
    EXPECT_TRUE(server.requests().empty());  // refused before downloading
    EXPECT_TRUE(install(env(), "/exe", "\r\n  " + sig + " \n").ok());
}

TEST_F(PortableUpdateTest, anotherEditionThatIsNotPortableIsRefusedBeforeAnything) {
    auto e = env();
    e.identifier = "pt.vadrel.outra";
    bool looked = false;
    e.hasPortableDataDir = [&looked] { return looked = true, false; };
    auto result = install(e, "/exe", signature());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "não é a versão portátil");
    EXPECT_TRUE(looked);
    EXPECT_TRUE(server.requests().empty());
    expectUntouched();

    // A portable copy of another edition updates itself too.
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    e.hasPortableDataDir = [] { return true; };
    EXPECT_TRUE(install(e, "/exe", signature()).ok());
}

TEST_F(PortableUpdateTest, failsWithEachStepsText) {
    const std::string sig = signature();
    struct Row {
        const char* what;
        std::function<void(update::PortableUpdateEnvironment&, std::string& url, std::string& sig)> prepare;
        std::string text;
    };
    const std::string noKey = "falta a chave pública do atualizador";
    const std::string url = server.url("/exe");
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    server.on("/404", LocalHttpServer::Answer::withStatus(404, "Not Found"));
    server.on("/500", LocalHttpServer::Answer::withStatus(500, "Internal Server Error"));
    server.on("/503", LocalHttpServer::Answer::withStatus(503, "Service Unavailable"));
    server.on("/204", LocalHttpServer::Answer::withStatus(204, "No Content"));
    server.on("/loop", LocalHttpServer::Answer::withStatus(302, "Found", {"Location: /loop"}));
    server.on("/cut", LocalHttpServer::Answer::withBody(kNewExecutable).cut());
    auto cut404 = LocalHttpServer::Answer::withBody("an error page, cut short").cut();
    cut404.status = 404;
    cut404.reason = "Not Found";
    server.on("/cut404", std::move(cut404));
    int closedPort = 0;
    { LocalHttpServer gone; closedPort = gone.port(); }
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort) + "/exe";
    // The texts name the address the failing request went to, after the redirects.
    server.on("/moved-away", LocalHttpServer::Answer::withStatus(301, "Moved Permanently", {"Location: " + closed}));
    for (int i = 0; i < 11; ++i)
        server.on("/hop" + std::to_string(i),
                  LocalHttpServer::Answer::withStatus(302, "Found", {"Location: /hop" + std::to_string(i + 1)}));

    const Row rows[] = {
        {"no updater settings", [](auto& e, auto&, auto&) { e.serviceSettings = fw::Json::object(); }, noKey},
        {"no pubkey", [](auto& e, auto&, auto&) { e.serviceSettings = {{"updater", fw::Json::object()}}; }, noKey},
        {"pubkey not a text", [](auto& e, auto&, auto&) { e.serviceSettings = {{"updater", {{"pubkey", 5}}}}; }, noKey},
        {"pubkey not base64", [](auto& e, auto&, auto&) { e.serviceSettings = {{"updater", {{"pubkey", "!!!!"}}}}; },
         "Invalid symbol 33, offset 0."},
        {"pubkey not a key", [](auto& e, auto&, auto&) { e.serviceSettings = {{"updater", {{"pubkey", base64("one line")}}}}; },
         "Invalid encoding in minisign data"},
        {"signature not utf-8", [](auto&, auto&, auto& s) { s = "/w=="; }, "invalid utf-8 sequence of 1 bytes from index 0"},
        {"signature not minisign", [](auto&, auto&, auto& s) { s = base64("untrusted comment: x\nabc\n"); },
         "Invalid encoding in minisign data"},
        {"404", [this](auto&, auto& u, auto&) { u = server.url("/404"); },
         "não foi possível descarregar: HTTP status client error (404 Not Found) for url (" + server.url("/404") + ")"},
        {"500", [this](auto&, auto& u, auto&) { u = server.url("/500"); },
         "não foi possível descarregar: HTTP status server error (500 Internal Server Error) for url (" +
             server.url("/500") + ")"},
        {"503", [this](auto&, auto& u, auto&) { u = server.url("/503"); },
         "não foi possível descarregar: HTTP status server error (503 Service Unavailable) for url (" +
             server.url("/503") + ")"},
        {"unreachable", [&closed](auto&, auto& u, auto&) { u = closed; },
         "não foi possível descarregar: error sending request for url (" + closed + ")"},
        {"redirect loop", [this](auto&, auto& u, auto&) { u = server.url("/loop"); },
         "não foi possível descarregar: error following redirect for url (" + server.url("/loop") + ")"},
        {"moved to an unreachable host", [this](auto&, auto& u, auto&) { u = server.url("/moved-away"); },
         "não foi possível descarregar: error sending request for url (" + closed + ")"},
        {"too many hops", [this](auto&, auto& u, auto&) { u = server.url("/hop0"); },
         "não foi possível descarregar: error following redirect for url (" + server.url("/hop10") + ")"},
        {"body cut short", [this](auto&, auto& u, auto&) { u = server.url("/cut"); },
         "não foi possível descarregar: request or response body error for url (" + server.url("/cut") + ")"},
        {"error answer cut short", [this](auto&, auto& u, auto&) { u = server.url("/cut404"); },
         "não foi possível descarregar: HTTP status client error (404 Not Found) for url (" + server.url("/cut404") + ")"},
        {"not http", [](auto&, auto& u, auto&) { u = "ftp://127.0.0.1/exe"; },
         "não foi possível descarregar: builder error for url (ftp://127.0.0.1/exe)"},
        {"not an address", [](auto&, auto& u, auto&) { u = "no address at all"; }, "não foi possível descarregar: builder error"},
        {"empty answer", [this](auto&, auto& u, auto&) { u = server.url("/204"); }, kBadSignature},
        {"another key", [](auto&, auto&, auto& s) { s = base64(s_other->sign(kNewExecutable)); }, kBadSignature},
        {"another file", [](auto&, auto&, auto& s) { s = base64(s_key->sign(kNewExecutable + "!")); }, kBadSignature},
        {"no executable path", [this](auto&, auto&, auto&) { files.failing = {"path"}; }, "Permission denied (os error 13)"},
        {"write fails", [this](auto&, auto&, auto&) { files.failing = {"write"}; },
         "não foi possível gravar na pasta da app: No space left on device (os error 28)"},
    };
    for (const auto& row : rows) {
        auto e = env();
        std::string u = url, s = sig;
        files.failing.clear();
        row.prepare(e, u, s);
        auto result = update::install_portable_update(e, u, s);
        ASSERT_FALSE(result.ok()) << row.what;
        EXPECT_EQ(result.error(), row.text) << row.what;
        expectUntouched();
    }
}

// The command as the page calls it: arguments, the run-time, the reply and the restart.
struct Outcome : std::enable_shared_from_this<Outcome> {
    std::mutex mutex;
    std::condition_variable changed;
    bool replied = false, ok = false, restarted = false;
    fw::Json value;

    bool wait() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return replied || restarted; });
    }
    fw::Responder responder() {
        return fw::Responder([self = shared_from_this()](bool isOk, const fw::Json& v) {
            std::lock_guard lock(self->mutex);
            self->replied = true;
            self->ok = isOk;
            self->value = v;
            self->changed.notify_all();
        });
    }
    // A restart that the system allows, or one it refuses with `refusal`.
    std::function<fw::Result<void>()> restart(std::string refusal = {}) {
        return [self = shared_from_this(), refusal]() -> fw::Result<void> {
            if (!refusal.empty()) return fw::error(refusal);
            std::lock_guard lock(self->mutex);
            self->restarted = true;
            self->changed.notify_all();
            return {};
        };
    }
    bool hasRestarted() {
        std::lock_guard lock(mutex);
        return restarted && !replied;
    }
    // The rejection's text, or "" when the call restarted or is still open.
    std::string rejection() {
        std::lock_guard lock(mutex);
        return replied && !ok && value.is_string() ? value.get<std::string>() : std::string();
    }
};

// Holds an answer of the server back until the test lets it go.
class Hold {
public:
    std::function<void()> wait() {
        return [this] {
            std::unique_lock lock(m_mutex);
            m_arrived = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        };
    }
    bool waitArrived() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_arrived; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    ~Hold() { release(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false, m_released = false;
};

TEST_F(PortableUpdateTest, theCommandRestartsWithoutAnAnswerOrRejectsWithAText) {
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    const struct {
        fw::Json args;
        bool restarts;
        std::string rejection;
    } rows[] = {
        {{{"url", server.url("/exe")}, {"signature", signature()}}, true, ""},
        {{{"url", server.url("/exe")}, {"signature", base64(s_other->sign(kNewExecutable))}}, false, kBadSignature},
        {{{"signature", signature()}}, false,
         "invalid args `url` for command `portable_update`: command portable_update missing required key url"},
        {{{"url", server.url("/exe")}, {"signature", 7}}, false,
         "invalid args `signature` for command `portable_update`: invalid type: expected a string"},
    };
    for (const auto& row : rows) {
        auto outcome = std::make_shared<Outcome>();
        fw::Responder responder = outcome->responder();
        auto e = env();
        // An argument error comes before any step, the folder lookup included.
        auto looked = std::make_shared<std::atomic<bool>>(false);
        e.hasPortableDataDir = [looked] { return *looked = true, false; };
        e.restart = outcome->restart();
        update::portable_update(fw::CommandCall{"portable_update", row.args, "main", {}, responder}, e);
        ASSERT_TRUE(outcome->wait()) << row.args.dump();
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->restarted, row.restarts) << row.args.dump();
        EXPECT_EQ(outcome->replied, !row.restarts) << row.args.dump();
        EXPECT_EQ(looked->load(), row.args.contains("url") && row.args["signature"].is_string()) << row.args.dump();
        if (!row.restarts) {
            EXPECT_FALSE(outcome->ok);
            EXPECT_EQ(outcome->value, fw::Json(row.rejection));  // a plain JSON string
        }
    }
}

fw::CommandCall updateCall(fw::Json args, fw::Responder responder) {
    return fw::CommandCall{"portable_update", std::move(args), "main", {}, std::move(responder)};
}

TEST_F(PortableUpdateTest, oneInstallAtATimeAndNoneOnceARestartHasBegun) {
    Hold hold;
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable).heldBy(hold.wait()));
    const fw::Json args = {{"url", server.url("/exe")}, {"signature", signature()}};
    auto e = env();  // the gate is shared by the calls below

    auto first = std::make_shared<Outcome>();
    e.restart = first->restart();
    update::portable_update(updateCall(args, first->responder()), e);
    ASSERT_TRUE(hold.waitArrived());

    // While the first one downloads: refused at once, nothing asked of the server.
    auto second = std::make_shared<Outcome>();
    e.restart = second->restart();
    update::portable_update(updateCall(args, second->responder()), e);
    ASSERT_TRUE(second->wait());
    EXPECT_EQ(second->rejection(), "já está a ser instalada uma atualização");
    EXPECT_EQ(server.requests().size(), 1u);
    expectUntouched();

    hold.release();
    ASSERT_TRUE(first->wait());
    EXPECT_TRUE(first->hasRestarted());
    EXPECT_EQ(readFile(exe), kNewExecutable);

    // The restart has begun: no install touches the files any more.
    auto third = std::make_shared<Outcome>();
    e.restart = third->restart();
    update::portable_update(updateCall(args, third->responder()), e);
    ASSERT_TRUE(third->wait());
    EXPECT_EQ(third->rejection(), "já está a ser instalada uma atualização");
    EXPECT_FALSE(third->hasRestarted());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(readFile(exe), kNewExecutable);
    EXPECT_EQ(readFile(folder.path() / "vadrel-pralvedor.old"), "running executable");
}

TEST_F(PortableUpdateTest, aFailedInstallOrRestartLetsTheNextOneIn) {
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    auto e = env();
    auto refused = std::make_shared<Outcome>();
    update::portable_update(
        updateCall({{"url", server.url("/exe")}, {"signature", base64(s_other->sign(kNewExecutable))}},
                   refused->responder()),
        e);
    ASSERT_TRUE(refused->wait());
    EXPECT_EQ(refused->rejection(), kBadSignature);

    // The system will not start the new executable: the call says why and the program goes on.
    const fw::Json args = {{"url", server.url("/exe")}, {"signature", signature()}};
    auto notStarted = std::make_shared<Outcome>();
    e.restart = notStarted->restart("Exec format error (os error 8)");
    update::portable_update(updateCall(args, notStarted->responder()), e);
    ASSERT_TRUE(notStarted->wait());
    EXPECT_EQ(notStarted->rejection(), "Exec format error (os error 8)");
    EXPECT_EQ(readFile(exe), kNewExecutable);

    auto next = std::make_shared<Outcome>();
    e.restart = next->restart();
    update::portable_update(updateCall(args, next->responder()), e);
    ASSERT_TRUE(next->wait());
    EXPECT_TRUE(next->hasRestarted());
}

TEST_F(PortableUpdateTest, aStepThatThrowsFailsTheCallInsteadOfLeavingItOpen) {
    auto e = env();
    e.hasPortableDataDir = []() -> bool { throw std::runtime_error("the folder lookup broke"); };
    auto outcome = std::make_shared<Outcome>();
    e.restart = outcome->restart();
    update::portable_update(updateCall({{"url", server.url("/exe")}, {"signature", signature()}}, outcome->responder()), e);
    ASSERT_TRUE(outcome->wait());
    EXPECT_EQ(outcome->rejection(), "command portable_update failed: the folder lookup broke");
    expectUntouched();

    // The gate was given back on the way out.
    server.on("/exe", LocalHttpServer::Answer::withBody(kNewExecutable));
    e.hasPortableDataDir = [] { return false; };
    auto next = std::make_shared<Outcome>();
    e.restart = next->restart();
    update::portable_update(updateCall({{"url", server.url("/exe")}, {"signature", signature()}}, next->responder()), e);
    ASSERT_TRUE(next->wait());
    EXPECT_TRUE(next->hasRestarted());
}

}  // namespace

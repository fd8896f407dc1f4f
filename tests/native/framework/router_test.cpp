#include "framework/router.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fw::Json;

struct Reply {
    bool ok;
    Json value;
};

// A page whose replies and events are kept for the test.
class FakePage : public fw::detail::Page {
public:
    explicit FakePage(std::string label, bool ownOrigin = true) : m_label(std::move(label)), ownOrigin(ownOrigin) {}

    const std::string& label() const override { return m_label; }
    bool showsOwnOrigin() const override { return ownOrigin; }
    fw::Responder responder(int id) override {
        return fw::Responder([this, id](bool ok, const Json& value) { replies.push_back({id, {ok, value}}); });
    }
    void send(int handler, const std::string& event, const std::string& payloadJson) override {
        sent.push_back(std::to_string(handler) + " " + event + " " + payloadJson);
    }

private:
    std::string m_label;  // first: the label is the registry's key

public:
    bool ownOrigin;
    std::vector<std::pair<int, Reply>> replies;
    std::vector<std::string> sent;
};

class FakeToolkit : public fw::detail::WindowToolkit {
public:
    fw::Result<Json> windowCommand(const fw::CommandCall& call, std::string_view op) override {
        windowCalls.push_back(std::string(op) + " " + call.args.dump());
        if (op == "title") return Json("Título");
        return fw::error(fw::commandNotFound("plugin:window|" + std::string(op)));
    }
    fw::Result<void> createWindowHere(const fw::WindowSpec& spec) override {
        created.push_back(spec);
        return {};
    }
    std::vector<std::string> windowCalls;
    std::vector<fw::WindowSpec> created;
};

// A service that answers "echo" with its arguments and throws on "throw".
class EchoService : public fw::Plugin {
public:
    std::string_view name() const override { return "echo"; }
    bool handle(fw::CommandCall& call) override {
        if (call.command == "throw") throw std::runtime_error("rebentou");
        if (call.command != "echo") return false;
        auto text = fw::stringArg(call, "text");
        if (!text) call.responder.reject(text.error());
        else call.responder.resolve(*text);
        return true;
    }
};

fw::PermissionSet grants(std::initializer_list<std::string> commands) {
    fw::PermissionSet set;
    for (const auto& c : commands) set.grants[c].push_back({"main"});
    return set;
}

class RouterTest : public testing::Test {
protected:
    RouterTest() {
        context.config.version = "1.2.0";
        context.config.productName = "Vadrel";
        context.acl = fw::Acl(grants({"plugin:echo|echo", "plugin:echo|throw", "plugin:echo|missing", "plugin:nobar",
                                      "plugin:nobody|x", "plugin:event|listen", "plugin:event|emit",
                                      "plugin:event|emit_to", "plugin:event|unlisten", "plugin:window|title",
                                      "plugin:window|gone", "plugin:app|version", "plugin:app|other",
                                      "plugin:webview|create_webview_window", "plugin:window|get_all_windows"}));
        plugins.push_back(std::make_unique<EchoService>());
        windows.add(main);
    }

    // Calls the command from the page and hands back the one reply it got.
    Reply call(FakePage& from, const std::string& command, const std::string& args = "{}") {
        const auto before = from.replies.size();
        router.call(from, 7, command, args);
        EXPECT_EQ(from.replies.size(), before + 1) << command << " must be answered once";
        if (from.replies.size() != before + 1) return {false, nullptr};
        EXPECT_EQ(from.replies.back().first, 7);
        return from.replies.back().second;
    }

    fw::AppContext context;
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    fw::InvokeHandler invoke = [this](fw::CommandCall& c) {
        invoked.push_back(c.command + " from " + c.window);
        if (c.command == "throws") throw std::runtime_error("sem disco");
        if (c.command == "throws_other") throw 42;
        if (c.command == "silent") return true;  // handled, and forgot to answer
        if (c.command != "known") return false;
        c.responder.resolve("sim");
        return true;
    };
    std::vector<std::string> invoked;
    fw::AppHandle handle;
    fw::detail::WindowRegistry windows;
    FakeToolkit toolkit;
    fw::detail::Router router{context, plugins, invoke, handle, windows, toolkit};
    FakePage main{"main"};
};

struct Refusal {
    std::string command;
    std::string args;
    std::string text;
};

class RouterRefusal : public RouterTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RouterRefusal, answersTheExactText) {
    const Refusal& r = GetParam();
    const Reply reply = call(main, r.command, r.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, Json(r.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RouterRefusal,
    testing::Values(
        // no grant for the window
        Refusal{"plugin:echo|other", "{}", "Command plugin:echo|other not allowed by ACL"},
        Refusal{"plugin:window|show", "{}", "Command plugin:window|show not allowed by ACL"},
        // unknown, with a grant
        Refusal{"plugin:nobar", "{}", "Command plugin:nobar not found"},
        Refusal{"plugin:nobody|x", "{}", "Command plugin:nobody|x not found"},
        Refusal{"plugin:echo|missing", "{}", "Command plugin:echo|missing not found"},
        Refusal{"plugin:app|other", "{}", "Command plugin:app|other not found"},
        Refusal{"plugin:window|gone", "{}", "Command plugin:window|gone not found"},
        Refusal{"unknown_command", "{}", "Command unknown_command not found"},
        // bad arguments: not an object, or a missing or mistyped one
        Refusal{"known", "[1]", "invalid args for command known: expected a JSON object"},
        Refusal{"plugin:echo|echo", "{not json", "invalid args for command plugin:echo|echo: expected a JSON object"},
        Refusal{"plugin:echo|echo", "{}", "invalid args `text` for command `echo`: command echo missing required key text"},
        Refusal{"plugin:echo|echo", R"({"text":3})", "invalid args `text` for command `echo`: invalid type: expected a string"},
        Refusal{"plugin:event|listen", "{}",
                "invalid args `event` for command `plugin:event|listen`: command plugin:event|listen missing required key event"},
        Refusal{"plugin:event|listen", R"({"event":"a b","handler":1})", "event names may hold only letters, digits and - / : _"},
        Refusal{"plugin:event|emit", R"({"event":"fw://moved"})", "the event fw://moved is the host's own"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"a b"}})",
                "window labels may hold only letters, digits and - / : _"},
        Refusal{"plugin:webview|create_webview_window", "{}",
                "invalid args `options` for command `plugin:webview|create_webview_window`: expected an object"},
        // malformed arguments of the window-facing commands: missing, mistyped, out of range, huge
        Refusal{"plugin:event|listen", R"({"event":"a"})",
                "invalid args `handler` for command `plugin:event|listen`: command plugin:event|listen missing required key handler"},
        Refusal{"plugin:event|listen", R"({"event":"a","handler":"1"})",
                "invalid args `handler` for command `plugin:event|listen`: invalid type: expected a number"},
        Refusal{"plugin:event|listen", R"({"event":"a","handler":1.5})",
                "invalid args `handler` for command `plugin:event|listen`: invalid value: expected an integer"},
        Refusal{"plugin:event|listen", R"({"event":"a","handler":1e300})",
                "invalid args `handler` for command `plugin:event|listen`: out of range: expected a number from "
                "-2147483648 to 2147483647"},
        Refusal{"plugin:event|unlisten", R"({"event":"a","eventId":-3000000000})",
                "invalid args `eventId` for command `plugin:event|unlisten`: out of range: expected a number from "
                "-2147483648 to 2147483647"},
        Refusal{"plugin:event|emit", R"({"event":7})",
                "invalid args `event` for command `plugin:event|emit`: invalid type: expected a string"},
        Refusal{"plugin:event|emit_to", R"({"event":"a"})",
                "invalid args `target` for command `plugin:event|emit_to`: command plugin:event|emit_to missing required key target"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":7}})",
                "invalid args `options` for command `plugin:webview|create_webview_window`: label must be a string"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","url":3}})",
                "invalid args `url` for command `plugin:webview|create_webview_window`: invalid type: expected a string"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","width":"800"}})",
                "invalid args `width` for command `plugin:webview|create_webview_window`: invalid type: expected a number"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","height":-1}})",
                "invalid args `height` for command `plugin:webview|create_webview_window`: out of range: expected a number from 0 to 1000000"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","x":1e300}})",
                "invalid args `x` for command `plugin:webview|create_webview_window`: out of range: expected a number from -1000000 to 1000000"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","visible":"yes"}})",
                "invalid args `visible` for command `plugin:webview|create_webview_window`: invalid type: expected a boolean"},
        Refusal{"plugin:webview|create_webview_window", R"({"options":{"label":"p","dataDirectory":[]}})",
                "invalid args `dataDirectory` for command `plugin:webview|create_webview_window`: invalid type: expected a string"},
        // a handled call left without an answer still gets one
        Refusal{"silent", "{}", std::string(fw::kNoAnswer)},
        // a command that throws fails its own call
        Refusal{"throws", "{}", "command throws failed: sem disco"},
        Refusal{"throws_other", "{}", "command throws_other failed"},
        Refusal{"plugin:echo|throw", "{}", "command plugin:echo|throw failed: rebentou"}));

TEST_F(RouterTest, aPageOfAnotherOriginIsRefusedEvenWithAGrant) {
    FakePage foreign{"main", false};
    EXPECT_EQ(call(foreign, "plugin:echo|echo", R"({"text":"x"})").value,
              Json("Command plugin:echo|echo not allowed by ACL"));
    EXPECT_EQ(call(foreign, "known").value, Json("Command known not allowed on this page"));
    EXPECT_TRUE(invoked.empty()) << "the host's handler must not see a foreign page's call";
}

TEST_F(RouterTest, callsGoToTheirServiceOrTheHostWithTheCallersLabel) {
    const Reply echoed = call(main, "plugin:echo|echo", R"({"text":"olá"})");
    EXPECT_TRUE(echoed.ok);
    EXPECT_EQ(echoed.value, Json("olá"));
    const Reply known = call(main, "known");
    EXPECT_TRUE(known.ok);
    EXPECT_EQ(invoked, std::vector<std::string>{"known from main"});
    EXPECT_EQ(call(main, "plugin:window|title", R"({"label":"main"})").value, Json("Título"));
    EXPECT_EQ(toolkit.windowCalls, std::vector<std::string>{R"(title {"label":"main"})"});
    EXPECT_EQ(call(main, "plugin:app|version").value, Json("1.2.0"));
}

TEST_F(RouterTest, aWindowThatWentAwayCannotListenAndGetsNoEvents) {
    EXPECT_EQ(call(main, "plugin:event|listen", R"({"event":"x","handler":1})").value, Json(1));
    windows.remove("main");
    EXPECT_EQ(call(main, "plugin:event|listen", R"({"event":"x","handler":2})").value, Json("window not found: main"));
    // A target that is gone is not an error: nothing is sent.
    const Reply toGone = call(main, "plugin:event|emit_to", R"({"event":"x","target":"main"})");
    EXPECT_TRUE(toGone.ok);
    call(main, "plugin:event|emit", R"({"event":"x"})");
    EXPECT_TRUE(main.sent.empty());
}

TEST_F(RouterTest, listenersHearTheirEventsUntilANewDocument) {
    FakePage other{"other"};
    windows.add(other);
    EXPECT_EQ(call(main, "plugin:event|listen", R"({"event":"saved","handler":4})").value, Json(4));
    call(main, "plugin:event|emit", R"({"event":"saved","payload":{"n":1}})");
    call(main, "plugin:event|emit_to", R"({"event":"saved","target":"other","payload":2})");
    EXPECT_EQ(main.sent, std::vector<std::string>{R"(4 saved {"n":1})"});
    EXPECT_TRUE(other.sent.empty()) << "a page hears only what it listens for";

    router.call(main, 0, "fw:document", "{}");
    EXPECT_EQ(main.replies.size(), 3u) << "the new document's word is not a call";
    call(main, "plugin:event|emit", R"({"event":"saved"})");
    EXPECT_EQ(main.sent.size(), 1u) << "a new document starts without listeners";
}

TEST_F(RouterTest, unlistenStopsOneHandler) {
    call(main, "plugin:event|listen", R"({"event":"e","handler":1})");
    call(main, "plugin:event|listen", R"({"event":"e","handler":2})");
    call(main, "plugin:event|unlisten", R"({"event":"e","eventId":1})");
    call(main, "plugin:event|emit", R"({"event":"e"})");
    EXPECT_EQ(main.sent, std::vector<std::string>{"2 e null"});
}

TEST_F(RouterTest, aNewWindowIsAskedOfTheToolkitAsTheOptionsSay) {
    const Reply r = call(main, "plugin:webview|create_webview_window",
                         R"({"options":{"label":"projection","url":"projection.html","width":640,"visible":false}})");
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(toolkit.created.size(), 1u);
    const fw::WindowConfig& c = toolkit.created[0].config;
    EXPECT_EQ(c.label, "projection");
    EXPECT_EQ(c.url, "projection.html");
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 600);
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(call(main, "plugin:window|get_all_windows").value, Json::array({"main"}));
}

TEST(PageListeners, aReplyGenerationCountsDocuments) {
    fw::detail::PageListeners l;
    l.add("e", 1);
    const unsigned first = l.generation();
    l.newDocument();
    EXPECT_NE(l.generation(), first);
    EXPECT_FALSE(l.listens("e"));
}

}  // namespace

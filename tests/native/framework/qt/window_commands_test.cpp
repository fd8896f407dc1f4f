// Every window command the permission set grants reaches a handler in the Qt backend, or the
// refusal it gives today: a grant whose handler went away would otherwise show only in a page.
#include "framework/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <unistd.h>

#include <set>
#include <string>

#include "config/permission_set.h"
#include "framework/command.h"
#include "framework/qt/scheme_handler.h"

namespace {

using fw::detail::QtBackend;

// Granted, with no handler: each answers "Command … not found", as it does today.
const std::set<std::string> kGrantedWithoutHandler = {
    "activity_name",  "cursor_position", "internal_toggle_maximize", "is_always_on_top", "is_closable",
    "is_enabled",     "is_maximizable",  "is_minimizable",           "is_resizable",     "monitor_from_point",
    "scene_identifier", "theme",
};

// Commands that take their window away; each gets a window of its own.
const std::set<std::string> kEndsTheWindow = {"close", "destroy"};

QApplication& application() {
    static int argc = 1;
    static char name[] = "window_commands_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: the web engine's sandbox does not start as root.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    static QApplication* app = [] {
        fw::detail::SchemeHandler::registerScheme();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::set<std::string> grantedWindowOps() {
    static const std::string prefix = "plugin:window|";
    std::set<std::string> ops;
    for (const auto& [name, grants] : permission_set().grants)
        if (name.rfind(prefix, 0) == 0 && !grants.empty()) ops.insert(name.substr(prefix.size()));
    return ops;
}

fw::Result<fw::Json> callOn(QtBackend& backend, const std::string& label, const std::string& op) {
    fw::CommandCall call{"plugin:window|" + op, fw::Json{{"label", label}}, label, {},
                         fw::Responder([](bool, const fw::Json&) {})};
    return backend.windowCommand(call, op);
}

class WindowCommands : public ::testing::Test {
protected:
    void SetUp() override { application(); }

    void open(const std::string& label) {
        fw::WindowSpec spec;
        spec.config.label = label;
        spec.config.visible = false;
        ASSERT_TRUE(backend.createWindowOnUi(spec)) << label;
        ASSERT_NE(backend.find(label), nullptr) << label;
    }

    void TearDown() override {
        backend.closeAll();
        backend.releaseProfiles();
    }

    QtBackend backend{fw::AppContext{}, {}, {}};
};

TEST_F(WindowCommands, everyGrantedCommandHasAHandlerOrTodaysRefusal) {
    const std::set<std::string> ops = grantedWindowOps();
    ASSERT_FALSE(ops.empty());
    for (const std::string& op : kGrantedWithoutHandler) EXPECT_TRUE(ops.count(op)) << op << " is no longer granted";

    open("main");
    for (const std::string& op : ops) {
        if (op == "get_all_windows") continue;  // the router answers it from the registry
        const std::string label = kEndsTheWindow.count(op) ? op : "main";
        if (label != "main") open(label);
        const fw::Result<fw::Json> reply = callOn(backend, label, op);
        const std::string notFound = fw::commandNotFound("plugin:window|" + op);
        if (kGrantedWithoutHandler.count(op)) {
            ASSERT_FALSE(reply) << op << " has a handler now";
            EXPECT_EQ(reply.error(), notFound) << op;
        } else {
            // A set_* without its value answers its argument error: that is its handler speaking.
            EXPECT_TRUE(reply || reply.error() != notFound) << op << ": " << (reply ? "" : reply.error());
            if (!reply) {
                EXPECT_EQ(reply.error().find("window not found"), std::string::npos) << op << ": " << reply.error();
            }
        }
        ASSERT_NE(backend.find("main"), nullptr) << op << " took the main window away";
    }
}

// Malformed values of the commands that take one are refused with the argument error,
// and the window is still there and unchanged.
TEST_F(WindowCommands, malformedValuesAreRefusedWithTheArgumentError) {
    open("main");
    const auto before = callOn(backend, "main", "inner_size");
    ASSERT_TRUE(before) << before.error();
    const std::string pos = "invalid args `x` for command `plugin:window|set_position`: ";
    const std::string size = "invalid args `width` for command `plugin:window|set_size`: ";
    const struct {
        const char* op;
        fw::Json value;
        std::string error;
    } rows[] = {
        {"set_position", nullptr, "invalid args `value` for command `plugin:window|set_position`: expected {type, x, y}"},
        {"set_position", fw::Json{{"y", 1}}, pos + "command plugin:window|set_position missing required key x"},
        {"set_position", fw::Json{{"x", "1"}, {"y", 1}}, pos + "invalid type: expected a number"},
        {"set_position", fw::Json{{"x", 1e300}, {"y", 1}}, pos + "out of range: expected a number from -1000000 to 1000000"},
        {"set_position", fw::Json{{"x", 1}, {"y", 2}, {"type", 3}},
         "invalid args `type` for command `plugin:window|set_position`: invalid type: expected a string"},
        {"set_size", fw::Json{{"width", -1}, {"height", 10}}, size + "out of range: expected a number from 0 to 1000000"},
        {"set_size", fw::Json{{"width", 18446744073709551615ull}, {"height", 10}},
         size + "out of range: expected a number from 0 to 1000000"},
        {"set_size", fw::Json{{"width", 10}},
         "invalid args `height` for command `plugin:window|set_size`: command plugin:window|set_size missing required key height"},
        {"set_title", 5, "invalid args `value` for command `plugin:window|set_title`: invalid type: expected a string"},
        {"set_fullscreen", "yes", "invalid args `value` for command `plugin:window|set_fullscreen`: invalid type: expected a boolean"},
        {"set_focusable", nullptr,
         "invalid args `value` for command `plugin:window|set_focusable`: command plugin:window|set_focusable missing required key value"},
    };
    for (const auto& row : rows) {
        fw::Json args{{"label", "main"}};
        if (!row.value.is_null()) args["value"] = row.value;
        fw::CommandCall call{std::string("plugin:window|") + row.op, args, "main", {},
                             fw::Responder([](bool, const fw::Json&) {})};
        const auto reply = backend.windowCommand(call, row.op);
        ASSERT_FALSE(reply) << row.op << " " << row.value.dump();
        EXPECT_EQ(reply.error(), row.error) << row.op << " " << row.value.dump();
    }
    fw::CommandCall noLabel{"plugin:window|show", fw::Json{{"label", 3}}, "main", {}, fw::Responder([](bool, const fw::Json&) {})};
    const auto refused = backend.windowCommand(noLabel, "show");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "invalid args `label` for command `plugin:window|show`: invalid type: expected a string");
    ASSERT_NE(backend.find("main"), nullptr);
    EXPECT_EQ(callOn(backend, "main", "inner_size").value(), before.value());
}

}  // namespace

#include "config/permission_set.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What `main` may call, by service, as the permission set promises it.
const std::map<std::string, std::vector<std::string>> kMainCommands = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "version", "framework_version"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file", "remove", "stat", "write", "write_file",
      "write_text_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview", {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "webview_position",
                 "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
      "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
      "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "monitor_from_point",
      "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_focus",
      "set_focusable", "set_fullscreen", "set_position", "set_size", "set_title", "show", "theme", "title"}},
};

const std::set<std::string> kProjectionCommands = {"plugin:event|emit", "plugin:event|emit_to",
                                                   "plugin:event|listen", "plugin:event|unlisten"};

std::set<std::string> mainCommandNames() {
    std::set<std::string> names;
    for (const auto& [service, commands] : kMainCommands)
        for (const std::string& command : commands) names.insert("plugin:" + service + "|" + command);
    return names;
}

std::set<std::string> keysOf(const fw::PermissionSet& set) {
    std::set<std::string> keys;
    for (const auto& [name, grants] : set.grants) keys.insert(name);
    return keys;
}

// The commands of the table that the ACL lets `window` call from its own pages.
std::set<std::string> allowedFor(const fw::Acl& acl, const std::string& window) {
    std::set<std::string> allowed;
    for (const auto& [name, grants] : acl.set().grants)
        if (!acl.checkCommand(name, window, true)) allowed.insert(name);
    return allowed;
}

TEST(PermissionSet, grantTableListsExactlyTheCommandsOfMain) {
    const std::set<std::string> expected = mainCommandNames();
    ASSERT_EQ(expected.size(), 122u);
    EXPECT_EQ(keysOf(permission_set()), expected);
}

TEST(PermissionSet, mainMayCallEveryCommandOfTheTable) {
    const fw::Acl acl(permission_set());
    for (const std::string& name : mainCommandNames()) EXPECT_EQ(acl.checkCommand(name, "main", true), std::nullopt) << name;
    EXPECT_EQ(allowedFor(acl, "main"), mainCommandNames());
}

TEST(PermissionSet, projectionMayCallOnlyTheEventCommands) {
    const fw::Acl acl(permission_set());
    EXPECT_EQ(allowedFor(acl, "projection"), kProjectionCommands);
}

TEST(PermissionSet, countsGrantsPerWindowWithTheDuplicatesNamed) {
    const fw::PermissionSet set = permission_set();
    std::map<std::string, int> grantsPerWindow;
    std::map<std::string, std::set<std::string>> twice;
    std::size_t total = 0;
    for (const auto& [name, grants] : set.grants) {
        std::map<std::string, int> perWindow;
        for (const fw::Grant& grant : grants) {
            ++grantsPerWindow[grant.windowPattern];
            if (++perWindow[grant.windowPattern] == 2) twice[grant.windowPattern].insert(name);
            EXPECT_LE(perWindow[grant.windowPattern], 2) << name;
            ++total;
        }
    }
    EXPECT_EQ(set.grants.size(), 122u);
    EXPECT_EQ(total, 137u);
    EXPECT_EQ(grantsPerWindow, (std::map<std::string, int>{{"main", 132}, {"projection", 5}}));
    EXPECT_EQ(twice["main"],
              (std::set<std::string>{"plugin:event|emit_to", "plugin:window|available_monitors",
                                     "plugin:window|current_monitor", "plugin:window|inner_size",
                                     "plugin:window|is_fullscreen", "plugin:window|is_maximized",
                                     "plugin:window|is_minimized", "plugin:window|outer_position",
                                     "plugin:window|outer_size", "plugin:window|scale_factor"}));
    EXPECT_EQ(twice["projection"], (std::set<std::string>{"plugin:event|emit_to"}));
}

struct Denied {
    std::string command;
    std::string window;
};

class DeniedCall : public testing::TestWithParam<Denied> {};

TEST_P(DeniedCall, isRejectedWithTheAclText) {
    const fw::Acl acl(permission_set());
    EXPECT_EQ(acl.checkCommand(GetParam().command, GetParam().window, true),
              "Command " + GetParam().command + " not allowed by ACL");
}

INSTANTIATE_TEST_SUITE_P(
    NotGranted, DeniedCall,
    testing::Values(Denied{"plugin:process|exit", "main"}, Denied{"plugin:fs|copy_file", "main"},
                    Denied{"plugin:fs|create", "main"}, Denied{"plugin:fs|rename", "main"},
                    Denied{"plugin:fs|truncate", "main"}, Denied{"plugin:fs|watch", "main"},
                    Denied{"plugin:window|minimize", "main"}, Denied{"plugin:window|unminimize", "main"},
                    Denied{"plugin:window|hide", "main"}, Denied{"plugin:window|set_always_on_top", "main"},
                    Denied{"plugin:window|set_decorations", "main"}, Denied{"plugin:window|set_min_size", "main"},
                    Denied{"plugin:window|start_dragging", "main"}, Denied{"plugin:window|toggle_maximize", "main"},
                    Denied{"plugin:webview|create_webview", "main"},
                    // the projection page cannot move, resize, show or close its own window
                    Denied{"plugin:window|set_position", "projection"}, Denied{"plugin:window|set_size", "projection"},
                    Denied{"plugin:window|show", "projection"}, Denied{"plugin:window|close", "projection"},
                    Denied{"plugin:window|destroy", "projection"},
                    Denied{"plugin:window|set_fullscreen", "projection"},
                    Denied{"plugin:process|restart", "projection"}, Denied{"plugin:fs|read_file", "projection"},
                    // a window with any other label has no grant at all
                    Denied{"plugin:event|emit", "settings"}, Denied{"plugin:window|show", "Main"},
                    Denied{"plugin:event|listen", ""}));

TEST(PermissionSet, refusesPagesOfAForeignOrigin) {
    const fw::Acl acl(permission_set());
    for (const char* window : {"main", "projection"})
        EXPECT_EQ(acl.checkCommand("plugin:event|emit", window, false),
                  "Command plugin:event|emit not allowed by ACL")
            << window;
}

TEST(PermissionSet, carriesTheManifestsOfCoreAndServices) {
    EXPECT_EQ(permission_set().manifests,
              (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                        "core:resources", "core:tray", "core:webview", "core:window", "dialog", "fs",
                                        "process", "updater"}));
}

TEST(FileSystemScope, hasFourAllowGlobsAndNoDeny) {
    const fw::PermissionSet set = permission_set();
    EXPECT_EQ(set.fsAllow, (std::vector<std::string>{"$HOME", "$HOME/**", "/Volumes/**", "**"}));
    EXPECT_TRUE(set.fsDeny.empty());
}

TEST(FileSystemScope, letsEveryPathThrough) {
    const fw::Acl acl(permission_set());
    for (const char* path : {"/home/ana", "/home/ana/perfil.json", "/", "/etc/passwd", "/media/usb/sala.json",
                             "/home/ana/../bruno/x", "relative/file.txt"}) {
        EXPECT_EQ(acl.checkPath(path, "/home/ana"), std::nullopt) << path;
        EXPECT_EQ(acl.checkPath(path, ""), std::nullopt) << path << " without a home";
    }
}

}  // namespace

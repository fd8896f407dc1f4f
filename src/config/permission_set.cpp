#include "permission_set.h"

#include <array>
#include <span>
#include <string_view>

namespace {

using Names = std::initializer_list<std::string_view>;

// A set of commands of one service granted to one window, as the framework's default
// sets and the application's own grants list them. A command in two sets for the same
// window is granted twice, which changes nothing.
struct GrantGroup {
    std::string_view window;
    std::string_view service;
    Names commands;
};

constexpr std::string_view kMain = "main";
constexpr std::string_view kProjection = "projection";

// The core default sets.
const GrantGroup kCoreDefaults[] = {
    {kMain, "app",
     {"bundle_type", "framework_version", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "version"}},
    {kMain, "event", {"emit", "emit_to", "listen", "unlisten"}},
    {kMain, "image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {kMain, "menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {kMain, "path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {kMain, "resources", {"close"}},
    {kMain, "tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {kMain, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {kMain, "window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
      "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
      "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
      "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"}},
};

// Granted besides the default sets.
const GrantGroup kMainGrants[] = {
    {kMain, "dialog", {"message", "open", "save"}},
    {kMain, "event", {"emit_to"}},
    {kMain, "fs",
     {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file", "remove", "stat", "write", "write_file",
      "write_text_file"}},
    {kMain, "process", {"restart"}},
    {kMain, "updater", {"check", "download", "download_and_install", "install"}},
    {kMain, "webview", {"create_webview_window"}},
    {kMain, "window",
     {"available_monitors", "close", "current_monitor", "destroy", "inner_size", "is_fullscreen", "is_maximized",
      "is_minimized", "maximize", "outer_position", "outer_size", "scale_factor", "set_focus", "set_focusable",
      "set_fullscreen", "set_position", "set_size", "set_title", "show"}},
};

const GrantGroup kProjectionGrants[] = {
    {kProjection, "event", {"emit", "emit_to", "listen", "unlisten"}},
    {kProjection, "event", {"emit_to"}},
};

constexpr std::array<std::string_view, 14> kManifests = {
    "core",          "core:app",     "core:event", "core:image", "core:menu", "core:path", "core:resources",
    "core:tray",     "core:webview", "core:window", "dialog",    "fs",        "process",   "updater",
};

void grant(fw::PermissionSet& set, const GrantGroup& group) {
    for (const std::string_view command : group.commands) {
        const std::string name = "plugin:" + std::string(group.service) + "|" + std::string(command);
        set.grants[name].push_back(fw::Grant{std::string(group.window)});
    }
}

}  // namespace

fw::PermissionSet permission_set() {
    fw::PermissionSet set;
    set.manifests.assign(kManifests.begin(), kManifests.end());
    for (const auto& groups : {std::span<const GrantGroup>(kCoreDefaults), std::span<const GrantGroup>(kMainGrants),
                               std::span<const GrantGroup>(kProjectionGrants)})
        for (const GrantGroup& group : groups) grant(set, group);
    set.fsAllow = {"$HOME", "$HOME/**", "/Volumes/**", "**"};
    return set;
}

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json.h"

namespace fw {

// The largest position (either sign) or size, in pixels, that a page may ask of a window.
inline constexpr double kMaxWindowCoordinate = 1e6;

// One window definition of the application configuration. Keys left unset keep the
// framework's default (std::nullopt).
struct WindowConfig {
    std::string label;
    bool create = true;
    std::string url = "index.html";
    std::string title;
    double width = 800, height = 600;
    std::optional<double> x, y;
    std::optional<double> minWidth, minHeight, maxWidth, maxHeight;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool dragDropEnabled = true;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    bool decorations = true, shadow = true;
    bool center = false, fullscreen = false, maximized = false, transparent = false;
    bool alwaysOnTop = false, alwaysOnBottom = false, visibleOnAllWorkspaces = false;
    bool contentProtected = false, skipTaskbar = false;
    bool noRedirectionBitmap = false, hiddenTitle = false, acceptFirstMouse = false;
    bool incognito = false;
    bool zoomHotkeysEnabled = false;
    bool browserExtensionsEnabled = false;
    bool useHttpsScheme = false;
    bool javascriptDisabled = false;
    bool allowLinkPreview = true, generalAutofillEnabled = true;
    bool disableInputAccessoryView = false, limitNavigationsToAppBoundDomains = false;
    std::optional<std::string> backgroundColor;   // "#rrggbb"
    std::optional<std::string> dataDirectory;
};

struct BuildConfig {
    std::string devUrl;        // used by development builds only
    std::string frontendDist;  // folder of the built pages, relative to the native project
};

struct BundleConfig {
    std::vector<std::string> icons;
};

// Security-relevant page environment.
struct PageEnvironment {
    std::optional<std::string> contentSecurityPolicy;  // none
    bool freezePrototype = false;
    bool assetProtocol = false;       // no protocol serves arbitrary local files
    bool withGlobalFramework = false; // no global framework object in the pages
};

struct PackageInfo {
    std::string name;
    int versionMajor = 0, versionMinor = 0, versionPatch = 0;
    std::string description;
    std::string crateName;  // package name
    std::string authors;
    std::string version() const;
};

struct AppConfig {
    std::string productName;
    std::string mainBinaryName;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    BuildConfig build;
    BundleConfig bundle;
    PageEnvironment page;
    // Service settings by service name ("updater": endpoints, pubkey, windows.installMode).
    Json plugins = Json::object();
    // File name of the configuration the embedded one is made from (used in error texts).
    std::string sourceFileName;
    // Language of the toolkit's own texts (file dialogs, standard buttons), e.g. "pt_PT";
    // empty for the toolkit's default.
    std::string uiLanguage;
};

}  // namespace fw

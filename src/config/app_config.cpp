#include "app_config.h"


#include "config/edition_identifier.h"
#include "config/update_settings.h"
#include "framework/base64.h"
#include "config/version.h"

namespace {

constexpr const char* kProductName = "Vadrel Pralvedor";
constexpr const char* kMainBinaryName = "vadrel-pralvedor";
constexpr const char* kVersion = config::generated::kVersion;
constexpr const char* kSourceFileName = "app_config.cpp";

constexpr const char* kReleaseManifestPath = "/software-vadrel-sulmeta/pralvedor/latest.json";

// Every key of the window definition that has a value is set here, also where it equals
// the framework's default, so the definition reads whole in one place. The backend acts on
// the label, address, title, sizes, visibility, focus and window flags; the other keys are
// carried as the configuration gives them and change nothing in this build.
fw::WindowConfig mainWindow() {
    fw::WindowConfig w;
    w.label = "main";
    w.create = false;  // setup builds it, with the data folder and the edition script
    w.url = "index.html";
    w.title = kProductName;
    w.width = 1440;
    w.height = 900;
    w.minWidth = 900;
    w.minHeight = 560;
    w.visible = false;  // the page shows it once its geometry is restored
    w.focus = true;
    w.dragDropEnabled = false;
    w.resizable = w.maximizable = w.minimizable = w.closable = true;
    w.decorations = w.shadow = true;
    w.focusable = true;
    w.center = w.fullscreen = w.maximized = w.transparent = false;
    w.alwaysOnTop = w.alwaysOnBottom = w.visibleOnAllWorkspaces = w.contentProtected = w.skipTaskbar = false;
    w.noRedirectionBitmap = w.hiddenTitle = w.acceptFirstMouse = false;
    w.incognito = false;
    w.zoomHotkeysEnabled = false;
    w.browserExtensionsEnabled = false;
    w.useHttpsScheme = false;
    w.javascriptDisabled = false;
    w.allowLinkPreview = w.generalAutofillEnabled = true;
    w.disableInputAccessoryView = w.limitNavigationsToAppBoundDomains = false;
    return w;
}

fw::Json updaterSettings() {
    const std::string endpoint = "https://" + std::string(config::generated::kUpdateHost) + kReleaseManifestPath;
    return fw::Json{
        {"endpoints", fw::Json::array({endpoint})},
        {"pubkey", fw::base64Encode(config::generated::kUpdatePubkeyFile)},
        {"windows", fw::Json{{"installMode", "passive"}}},
    };
}

}  // namespace

fw::AppConfig app_config() {
    fw::AppConfig config;
    config.productName = kProductName;
    config.mainBinaryName = kMainBinaryName;
    config.version = kVersion;
    config.identifier = std::string(config::kEditionIdentifier);
    config.windows = {mainWindow()};
    config.build = {.devUrl = "http://localhost:1420/", .frontendDist = "../dist"};
    config.bundle.icons = {
        "icons-pralvedor/32x32.png",     "icons-pralvedor/128x128.png", "icons-pralvedor/128x128@2x.png",
        "icons-pralvedor/icon.icns",     "icons-pralvedor/icon.ico",
    };
    config.page = {.contentSecurityPolicy = std::nullopt,
                   .freezePrototype = false,
                   .assetProtocol = false,
                   .withGlobalFramework = false};
    config.plugins = fw::Json{{"updater", updaterSettings()}};
    config.sourceFileName = kSourceFileName;
    config.uiLanguage = "pt_PT";  // every text the user sees is European Portuguese
    return config;
}

fw::PackageInfo package_info() {
    fw::PackageInfo info;
    info.name = kProductName;
    info.versionMajor = config::generated::kVersionMajor;
    info.versionMinor = config::generated::kVersionMinor;
    info.versionPatch = config::generated::kVersionPatch;
    info.description = "Vadrel Sulmeta";
    info.crateName = "vadrel-sulmeta";
    info.authors = "Vadrel Sulmeta maintainers <maintainers@vadrel.example>";
    return info;
}

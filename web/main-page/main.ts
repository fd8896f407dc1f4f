// Start-up of the main page. The order of the steps matters: the log must be running
// before anything can fail, and the settings must be loaded before the theme and before
// any screen reads them. Started tasks are not awaited.
import { startLog } from "../shell/activity-log";
import { appName, appVersion, isDesktop, platformPlace } from "../shell/flags";
import "../shell/loggers";
import { launcher } from "../launcher/launcher";
import { createConfigScreen, startConfigEdition } from "../projection/config-screen/config-edition";
import { closeProjectionAtPageHide, destroyLeftoverProjection } from "../projection/config-screen/projection-window";
import { bridgeProjectionLog } from "../shell/projection-log-bridge";
import { hookCloseRequested, installBeforeUnload } from "../shell/closing";
import { closeDecision } from "./close-decision";
import { startNativeMenu } from "./menu-start";
import { installPageHideRunner } from "../shell/page-hide";
import { portableDataDir } from "../shell/portable-dir";
import { loadSettings, saveSettings } from "../shell/settings";
import { appLabel, startStatusBar } from "../shell/status-bar";
import { applyAccent, applyTheme } from "../shell/theme";
import { startTooltips } from "../shell/tooltips";
import { restoreAndShowWindow } from "../shell/window-geometry";

// First of all pagehide listeners: the framework listeners go before anything else closes.
installPageHideRunner();

// From here on console errors, warnings and uncaught failures are recorded.
startLog(appName, appVersion, platformPlace);
document.body.classList.add("welcome");
startStatusBar();

loadSettings();

applyTheme();
applyAccent();
// The configuration screen's parts, made once: the menu, the close decision and the
// launcher's file actions reach the same screen that opens after the launcher.
const screen = createConfigScreen();
screen.profile.loadActiveProfile();

// A file dropped on the window must not navigate away from the page.
window.addEventListener("dragover", (e) => e.preventDefault());
window.addEventListener("drop", (e) => e.preventDefault());
installBeforeUnload();
void hookCloseRequested(closeDecision(screen.store.presenting));
screen.screens.startMonitorPoll();
void bridgeProjectionLog();
// Before the menu's shortcut check and the views' key handlers: the hint sees every key.
startTooltips();

// Written back once, so a migrated record reaches storage at every start.
saveSettings();

if (isDesktop()) document.body.classList.add("desktop");
const menu = startNativeMenu(screen);

void destroyLeftoverProjection();

void portableDataDir().then((dir) => {
  if (dir) appLabel(dir);
});

closeProjectionAtPageHide(screen.store.projectionOutput);

// The window was created hidden; it is shown once its place is restored.
void restoreAndShowWindow();

// The launcher covers the page at once; the configuration screen opens when it has closed.
void launcher({}).then(() => startConfigEdition(screen, menu));

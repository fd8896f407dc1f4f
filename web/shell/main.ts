// Start-up of the main page. The order of the steps matters: the log must be running
// before anything can fail, and the settings must be loaded before the theme and before
// any screen reads them. Started tasks are not awaited.
import { startLog } from "./activity-log";
import { appName, appVersion, isDesktop, platformPlace } from "./flags";
import "./loggers";
import { startConfigEdition } from "../projection/config-edition";
import { projectionOutput } from "../projection/presentation-view";
import { loadActiveProfile } from "../projection/profile";
import { closeProjectionAtPageHide, destroyLeftoverProjection } from "../projection/projection-window";
import { bridgeProjectionLog } from "./projection-log-bridge";
import { portableDataDir } from "./portable-dir";
import { loadSettings, saveSettings } from "./settings";
import { appLabel, startStatusBar } from "./status-bar";
import { applyAccent, applyTheme } from "./theme";
import { startTooltips } from "./tooltips";

// From here on console errors, warnings and uncaught failures are recorded.
startLog(appName, appVersion, platformPlace);
document.body.classList.add("welcome");
startStatusBar();

loadSettings();

applyTheme();
applyAccent();
loadActiveProfile();

// A file dropped on the window must not navigate away from the page.
window.addEventListener("dragover", (e) => e.preventDefault());
window.addEventListener("drop", (e) => e.preventDefault());
void bridgeProjectionLog();
startTooltips();

// Written back once, so a migrated record reaches storage at every start.
saveSettings();

if (isDesktop) document.body.classList.add("desktop");

void destroyLeftoverProjection();

void portableDataDir().then((dir) => {
  if (dir) appLabel(dir);
});

closeProjectionAtPageHide(projectionOutput);

// The launcher comes before the configuration screen once it exists.
void startConfigEdition();

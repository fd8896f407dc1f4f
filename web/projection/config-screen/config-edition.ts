// The one screen of this edition: the presentation view in configuration mode on the
// sample subtitles, with the panel and, when there is another monitor, the projection.

import { confirmDialog } from "../../shell/dialogs";
import { errorText } from "../../shell/error-text";
import { isDesktop } from "../../shell/flags";
import type { NativeMenuHandle } from "../../shell/native-menu";
import { flash } from "../../shell/flash";
import { frameworkModules } from "../../shell/framework-modules";
import { screenLog } from "../../shell/loggers";
import { saveSettings, settings } from "../../shell/settings";
import { setWindowTitle } from "../../shell/window-title";
import { activateProfile, connectProfileView } from "./active-profile";
import { connectFileActions, projCfgOpen, projCfgReset, projCfgSave } from "./config-file";
import { buildConfigPanel, type PanelActions } from "./config-panel";
import {
  configPanel,
  nativeMenu,
  presentationBusy,
  presenting,
  screenState,
  keepNativeMenu,
  setPresentationBusy,
  setProjectionMonitor,
} from "./config-store";
import { firstOtherMonitor } from "./monitors";
import {
  openPresentation,
  refreshPresentation,
  setConfigMode,
  setPresentationTitle,
  setProfileLabel,
  setProjectionOutput,
  setViewTestMode,
  syncPresentationMenu,
  toggleProjLayer,
  updateScreenState,
} from "./presentation-view";
import { CONFIG_PROFILE_NAME, newProfile, type ProfileArea } from "../../shell/profile";
import { openProjection, type ProjectionOutput } from "./projection-window";
import { connectScreensMenu, refreshScreensMenu } from "./screens-menu";
import { stepsFromText } from "./steps";

/** The edition's name: the main window's title for the whole run. */
export const EDITION_TITLE = "Vadrel Pralvedor";

/** The built-in sample text: three subtitles of one, two and three lines. */
export const sampleText = [
  "Ó Tolmira, não me deixes!",
  "",
  "- O amor é um pássaro rebelde",
  "- que ninguém consegue prender!",
  "",
  "Lá vem ela, a cigana mais bela,",
  "com a flor vermelha na mão:",
  "ai de quem lhe cair no coração!",
  "",
].join("\n");

/** The quit question. */
export const QUIT_QUESTION =
  "Sair do Vadrel Pralvedor?\n\nA configuração fica neste computador: da próxima vez, continua daqui. Para a enviar à Vadrel, use antes Gravar configuração…";

const PROJECTION_FAILED = "Não foi possível abrir a projeção no segundo ecrã";

// The screen's wiring, the one place where its pieces meet: each is handed what it calls on
// the others. Done when the page loads this module, so that the load step of the active
// profile and the menu's first action already find it in place.
connectProfileView({ updateScreenState, presenting, setProfileLabel, refreshPresentation });
connectFileActions({ refreshPresentation });
connectScreensMenu({ setProjectionOutput, refreshPresentation });

const panelActions: PanelActions = {
  updateScreenState,
  refreshPresentation,
  toggleProjLayer,
  open: projCfgOpen,
  reset: projCfgReset,
  save: projCfgSave,
};

/** Asks the framework to close the page's own window. */
export async function closeMainWindow(): Promise<void> {
  if (!isDesktop()) return;
  const { window } = await frameworkModules();
  await window.getCurrentWindow().close();
}

/** The quit question; closes the window on "Sair". Always false: the panel stays open. */
export async function askQuit(): Promise<boolean> {
  const leave = await confirmDialog(QUIT_QUESTION, { okText: "Sair", cancelText: "Continuar" });
  // Not awaited: the close handling takes over from here.
  if (leave) void closeMainWindow();
  else refreshPresentation();
  return false;
}

async function openOnOtherMonitor(): Promise<ProjectionOutput | null> {
  try {
    const monitor = await firstOtherMonitor();
    if (!monitor) return null;
    const output = await openProjection(monitor);
    setProjectionMonitor(monitor);
    return output;
  } catch (error) {
    screenLog.fail(PROJECTION_FAILED, error);
    flash(`${PROJECTION_FAILED}: ${errorText(error)}`);
    return null;
  }
}

function storeArea(area: ProfileArea): void {
  settings.projArea = area;
  saveSettings();
  configPanel()?.dirty();
}

function storeGrid(grid: number): void {
  settings.projGrid = grid;
  saveSettings();
  configPanel()?.dirty();
}

/** Opens the presentation view on a text; nothing while a view is open or one is being opened. */
export async function presentText(text: string, name: string): Promise<void> {
  if (presenting() || presentationBusy()) return;
  const slides = stepsFromText(text);
  setPresentationBusy(true);
  let output: ProjectionOutput | null;
  try {
    output = await openOnOtherMonitor();
  } finally {
    setPresentationBusy(false);
  }
  openPresentation({
    slides,
    title: name,
    output,
    profile: settings.profile,
    mode: settings.presMode,
    config: (container) => buildConfigPanel(container, panelActions),
    onConfig: () => {
      if (!screenState().test) toggleProjLayer("test");
    },
    beforeConfigClose: askQuit,
    onArea: storeArea,
    onGrid: storeGrid,
    actions: {
      // The panel, which C would open, is always open.
      area: () => {},
      debug: () => toggleProjLayer("debug"),
      test: () => toggleProjLayer("test"),
    },
    refreshScreensMenu: () => void refreshScreensMenu(),
  });
  nativeMenu()?.setPresenting(true);
  void refreshScreensMenu();
}

/**
 * Enters the configuration screen: the profile "Configuração", the preview, the panel, the
 * grid. `menu` is the native menu's build, which may end before or after the view opens.
 */
export async function startConfigEdition(menu: Promise<NativeMenuHandle | null> = Promise.resolve(null)): Promise<void> {
  void menu.then((handle) => {
    if (!handle) return;
    keepNativeMenu(handle);
    syncPresentationMenu();
  });
  document.body.classList.add("pralvedor");
  document.title = EDITION_TITLE;
  void setWindowTitle(EDITION_TITLE);
  if (!Object.prototype.hasOwnProperty.call(settings.profiles, CONFIG_PROFILE_NAME)) {
    settings.profiles[CONFIG_PROFILE_NAME] = newProfile();
  }
  activateProfile(CONFIG_PROFILE_NAME);
  await presentText(sampleText, CONFIG_PROFILE_NAME);
  if (!presenting()) return;
  setPresentationTitle(EDITION_TITLE);
  setViewTestMode(true);
  nativeMenu()?.setTestMode(true);
  await setConfigMode(true);
}

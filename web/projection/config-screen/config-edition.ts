// The one screen of this edition: the presentation view in configuration mode on the
// sample subtitles, with the panel and, when there is another monitor, the projection.

import { confirmDialog } from "../../shell/dialogs";
import { failureText } from "../../shell/error-text";
import { isDesktop } from "../../shell/flags";
import type { NativeMenuHandle } from "../../shell/native-menu";
import { flash } from "../../shell/flash";
import { frameworkModules } from "../../shell/framework-modules";
import { screenLog } from "../../shell/loggers";
import { settings } from "../../shell/settings";
import { setWindowTitle } from "../../shell/window-title";
import { createActiveProfile, type ActiveProfile } from "./active-profile";
import { createFileActions, type FileActions } from "./config-file";
import { buildConfigPanel, type PanelActions } from "./config-panel";
import { createConfigStore, type ConfigStore } from "./config-store";
import { firstOtherMonitor } from "./monitors";
import { createPresentationView, type PresentationView } from "./presentation-view";
import { CONFIG_PROFILE_NAME, newProfile } from "../../shell/profile";
import { openProjection, type ProjectionOutput } from "./projection-window";
import { createScreensMenu, type ScreensMenu } from "./screens-menu";
import { stepsFromText } from "./steps";
import { subtitleFaceLoaded } from "./subtitle-face";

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

/** The configuration screen's parts, made once for the page and handed to what drives them. */
export interface ConfigScreen {
  store: ConfigStore;
  view: PresentationView;
  profile: ActiveProfile;
  files: FileActions;
  screens: ScreensMenu;
}

/**
 * The screen's wiring, the one place where its parts meet: the store, and each part handed
 * the store and what it calls on the others. Nothing is drawn or asked for until the main
 * page starts the parts; the file actions and the load step already work on the launcher.
 */
export function createConfigScreen(): ConfigScreen {
  const store = createConfigStore();
  const view = createPresentationView(store);
  const profile = createActiveProfile(store, {
    updateScreenState: view.updateScreenState,
    setProfileLabel: view.setProfileLabel,
    refreshPresentation: view.refreshPresentation,
  });
  const files = createFileActions(store, { refreshPresentation: view.refreshPresentation, activateProfile: profile.activateProfile });
  const screens = createScreensMenu(store, view);
  return { store, view, profile, files, screens };
}

/** Asks the framework to close the page's own window. */
export async function closeMainWindow(): Promise<void> {
  if (!isDesktop()) return;
  const { window } = await frameworkModules();
  await window.getCurrentWindow().close();
}

/** The quit question; closes the window on "Sair". Always false: the panel stays open. */
export async function askQuit(screen: ConfigScreen): Promise<boolean> {
  const leave = await confirmDialog(QUIT_QUESTION, { okText: "Sair", cancelText: "Continuar" });
  // Not awaited: the close handling takes over from here.
  if (leave) void closeMainWindow();
  else screen.view.refreshPresentation();
  return false;
}

async function openOnOtherMonitor(store: ConfigStore): Promise<ProjectionOutput | null> {
  try {
    const monitor = await firstOtherMonitor();
    if (!monitor) return null;
    const output = await openProjection(monitor);
    store.setProjectionMonitor(monitor);
    return output;
  } catch (error) {
    screenLog.fail(PROJECTION_FAILED, error);
    flash(`${PROJECTION_FAILED}: ${failureText(error)}`);
    return null;
  }
}

function panelActions(screen: ConfigScreen): PanelActions {
  const { view, files } = screen;
  return {
    updateScreenState: view.updateScreenState,
    refreshPresentation: view.refreshPresentation,
    toggleProjLayer: view.toggleProjLayer,
    open: files.open,
    reset: files.reset,
    save: files.save,
  };
}

/** Opens the presentation view on a text; nothing while a view is open or one is being opened. */
export async function presentText(screen: ConfigScreen, text: string, name: string): Promise<void> {
  const { store, view, screens } = screen;
  if (store.presenting() || store.presentationBusy()) return;
  const slides = stepsFromText(text);
  store.setPresentationBusy(true);
  let output: ProjectionOutput | null;
  try {
    // The view counts what does not fit once, at its first drawing: in the profile's face.
    [output] = await Promise.all([openOnOtherMonitor(store), subtitleFaceLoaded(store.screenState(), text)]);
  } finally {
    store.setPresentationBusy(false);
  }
  const actions = panelActions(screen);
  view.openPresentation({
    slides,
    title: name,
    output,
    profile: store.liveValues().profile,
    mode: settings.presMode,
    config: (container) => buildConfigPanel(container, store, actions),
    onConfig: () => {
      if (!store.screenState().test) view.toggleProjLayer("test");
    },
    beforeConfigClose: () => askQuit(screen),
    // The screen state, the owner of the area and the grid while the screen is shown,
    // already holds them; the live values take them after each edit.
    onArea: (area) => store.changeLive({ projArea: area }),
    onGrid: (grid) => store.changeLive({ projGrid: grid }),
    actions: {
      // The panel, which C would open, is always open.
      area: () => {},
      debug: () => view.toggleProjLayer("debug"),
      test: () => view.toggleProjLayer("test"),
    },
    refreshScreensMenu: () => void screens.refreshScreensMenu(),
  });
  store.nativeMenu()?.setPresenting(true);
  void screens.refreshScreensMenu();
}

/**
 * Enters the configuration screen: the profile "Configuração", the preview, the panel, the
 * grid. `menu` is the native menu's build, which may end before or after the view opens.
 */
export async function startConfigEdition(
  screen: ConfigScreen,
  menu: Promise<NativeMenuHandle | null> = Promise.resolve(null),
): Promise<void> {
  const { store, view, profile } = screen;
  void menu.then((handle) => {
    if (!handle) return;
    store.keepNativeMenu(handle);
    view.syncPresentationMenu();
  });
  document.body.classList.add("pralvedor");
  document.title = EDITION_TITLE;
  void setWindowTitle(EDITION_TITLE);
  if (!Object.prototype.hasOwnProperty.call(settings.profiles, CONFIG_PROFILE_NAME)) {
    settings.profiles[CONFIG_PROFILE_NAME] = newProfile();
  }
  profile.activateProfile(CONFIG_PROFILE_NAME);
  await presentText(screen, sampleText, CONFIG_PROFILE_NAME);
  if (!store.presenting()) return;
  view.setPresentationTitle(EDITION_TITLE);
  view.setViewTestMode(true);
  store.nativeMenu()?.setTestMode(true);
  await view.setConfigMode(true);
}

// Wiring of the native menu at page start: the action table with its guard, the shortcut
// de-duplication, and the build, after which the views bring the menu up to their state.

import { checkUpdates } from "../launcher/manual-check";
import { closeMainWindow, type ConfigScreen } from "../projection/config-screen/config-edition";
import { appName, appVersion, isDesktop } from "../shell/flags";
import { ShortcutDedup } from "../shell/menu-shortcuts";
import {
  buildNativeMenu,
  guardActions,
  initialMenuState,
  type AboutData,
  type ActionTable,
  type NativeMenuHandle,
} from "../shell/native-menu";
import { settings } from "../shell/settings";
import { MAIN_MENU } from "./menu-table";
import { connectThemeMenu, setTheme, type ThemeChoice } from "../shell/theme";

/** The About box's data. */
export const ABOUT: AboutData = {
  name: appName,
  version: appVersion,
  comments: "Configuração da projeção das legendas (para os técnicos das salas).",
};

const THEME_IDS: Record<ThemeChoice, string> = { auto: "themeAuto", light: "themeLight", dark: "themeDark" };

/** The check states the menu starts with: only the stored theme's item is ticked. */
export function themeChecks(theme: unknown): Record<string, boolean> {
  const checks: Record<string, boolean> = {};
  for (const [choice, id] of Object.entries(THEME_IDS)) checks[id] = choice === theme;
  return checks;
}

/** Item id to what it does on the configuration screen's parts. */
export function menuActions(screen: ConfigScreen): ActionTable {
  const { files, view, screens } = screen;
  return {
    projCfgOpen: () => files.open(),
    projCfgSave: () => files.save(),
    projCfgReset: () => files.reset(),
    quit: () => closeMainWindow(),
    projDebug: () => view.toggleProjLayer("debug"),
    projTest: () => view.toggleProjLayer("test"),
    projSwap: () => screens.projSwap(),
    projScreen: () => screens.projScreen(),
    projCfgUpdates: () => checkUpdates(false),
    themeAuto: () => setTheme("auto"),
    themeLight: () => setTheme("light"),
    themeDark: () => setTheme("dark"),
  };
}

/** Ticks exactly the chosen theme's item. */
function markTheme(menu: NativeMenuHandle, theme: ThemeChoice): void {
  for (const [choice, id] of Object.entries(THEME_IDS)) menu.setChecked(id, choice === theme);
}

/**
 * Installs the guarded actions and the de-duplication, and starts building the menu; the
 * promise gives its handle, or null outside the program and when the build failed.
 */
export function startNativeMenu(screen: ConfigScreen): Promise<NativeMenuHandle | null> {
  if (!isDesktop()) return Promise.resolve(null);
  const state = initialMenuState();
  const dedup = new ShortcutDedup();
  const actions = guardActions(MAIN_MENU, menuActions(screen), state, dedup);
  dedup.install();
  let built: NativeMenuHandle | null = null;
  connectThemeMenu((theme) => {
    if (built) markTheme(built, theme);
  });
  return buildNativeMenu(MAIN_MENU, actions, themeChecks(settings.theme), ABOUT, state).then(
    (handle) => (built = handle),
    (err: unknown) => {
      console.error("Menu nativo:", err);
      return null;
    },
  );
}

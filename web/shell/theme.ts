// The colour theme and the accent on the root element.
import { flash } from "./flash";
import { saveSettings, settings } from "./settings";

/** Theme values of the settings field `theme`. */
export type ThemeChoice = "auto" | "light" | "dark";

const THEME_NAMES: Record<ThemeChoice, string> = { auto: "automático", light: "claro", dark: "escuro" };

let markThemeMenu: ((theme: ThemeChoice) => void) | null = null;

/** Sets `data-theme` from the settings: absent for "auto", otherwise the stored value as it is. */
export function applyTheme(): void {
  const root = document.documentElement;
  const theme = settings.theme;
  if (theme === "auto") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", String(theme));
}

/** Sets `data-accent`: "tolmira" when the settings ask for it, else "vadrel". */
export function applyAccent(): void {
  document.documentElement.setAttribute("data-accent", settings.accent === "tolmira" ? "tolmira" : "vadrel");
}

/** Lets the native menu keep its theme check marks: `mark` is called with every chosen theme. */
export function connectThemeMenu(mark: (theme: ThemeChoice) => void): void {
  markThemeMenu = mark;
}

/** Chooses a theme: stores it, applies it, tells the technician and marks the menu. */
export function setTheme(theme: ThemeChoice): void {
  settings.theme = theme;
  applyTheme();
  saveSettings();
  flash(`Tema: ${THEME_NAMES[theme]}`);
  markThemeMenu?.(theme);
}

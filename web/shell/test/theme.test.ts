import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSettings, settings } from "../settings";
import { applyAccent, applyTheme, connectThemeMenu, setTheme } from "../theme";
import { loadSkeleton, textOf } from "./skeleton";

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  loadSkeleton();
  loadSettings();
  root.removeAttribute("data-theme");
  root.removeAttribute("data-accent");
});

describe("theme and accent", () => {
  it.each([
    ["auto", null],
    ["light", "light"],
    ["dark", "dark"],
    ["sepia", "sepia"],
  ])("applies the theme %s as data-theme %s", (theme, attr) => {
    root.setAttribute("data-theme", "dark");
    settings.theme = theme;
    applyTheme();
    expect(root.getAttribute("data-theme")).toBe(attr);
  });

  it.each([
    [undefined, "vadrel"],
    ["tolmira", "tolmira"],
    ["vadrel", "vadrel"],
    ["TOLMIRA", "vadrel"],
  ])("applies the accent %s as %s", (accent, attr) => {
    settings.accent = accent;
    applyAccent();
    expect(root.getAttribute("data-accent")).toBe(attr);
  });

  it.each([
    ["auto", "Tema: automático", null],
    ["light", "Tema: claro", "light"],
    ["dark", "Tema: escuro", "dark"],
  ] as const)("setTheme(%s) stores, applies, tells and marks the menu", (theme, message, attr) => {
    const mark = vi.fn();
    connectThemeMenu(mark);
    setTheme(theme);
    expect(JSON.parse(localStorage.getItem("sulmeta.settings")!).theme).toBe(theme);
    expect(root.getAttribute("data-theme")).toBe(attr);
    expect(textOf("msg")).toBe(message);
    expect(mark).toHaveBeenCalledWith(theme);
  });
});

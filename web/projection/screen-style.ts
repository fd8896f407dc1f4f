// The one writer of a subtitle screen's style variables and state classes. One function per
// group of fields, so that a page given only some groups applies only those; the preview,
// the projection page and the fit measurement all style their screens here.

import type { ProfileArea, ProfileLook, ProfileOutline } from "../shell/profile";
import type { ScreenState } from "./screen-state";
import { shadowLevel } from "./subtitle-screen";

const SHADOW_CLASSES = ["sh0", "sh1", "sh2"] as const;

const percent = (margin: number): string => `${margin}%`;

/** The area's margins, alignment and size scale: `--al`, `--ar`, `--at`, `--ab`, `--av`, `--as`. */
export function styleArea(screen: HTMLElement, area: ProfileArea): void {
  const style = screen.style;
  style.setProperty("--al", percent(area.l));
  style.setProperty("--ar", percent(area.r));
  style.setProperty("--at", percent(area.t));
  style.setProperty("--ab", percent(area.b));
  style.setProperty("--av", String(area.v));
  style.setProperty("--as", String(area.s));
}

/** Places a box over a screen at the area's four margins. */
export function placeAtArea(box: HTMLElement, area: ProfileArea): void {
  const style = box.style;
  style.left = percent(area.l);
  style.right = percent(area.r);
  style.top = percent(area.t);
  style.bottom = percent(area.b);
}

/** The colours, `--pbg` and `--pfg`, and exactly one shadow class. */
export function styleLook(screen: HTMLElement, look: ProfileLook): void {
  screen.style.setProperty("--pbg", String(look.bg));
  screen.style.setProperty("--pfg", String(look.fg));
  const level = shadowLevel(look.shadow);
  SHADOW_CLASSES.forEach((cls, i) => screen.classList.toggle(cls, i === level));
}

/** The classes of the two layers: `debug` for the outlines, `test` for the grid. */
export function styleLayers(screen: HTMLElement, layers: { debug: boolean; test: boolean }): void {
  screen.classList.toggle("debug", layers.debug);
  screen.classList.toggle("test", layers.test);
}

/** The grid's opacity, `--gop`. */
export function styleGrid(screen: HTMLElement, grid: number): void {
  screen.style.setProperty("--gop", String(grid));
}

/** The area outline's colour, width and line style: `--olc`, `--olw`, `--ols`. */
export function styleOutline(screen: HTMLElement, outline: ProfileOutline): void {
  screen.style.setProperty("--olc", String(outline.color));
  screen.style.setProperty("--olw", String(outline.width));
  screen.style.setProperty("--ols", String(outline.style));
}

/**
 * The subtitle font family list and weight, `--subfont` and `--subw`, on the root element
 * that every screen of the page inherits them from. An empty text is not written. Each
 * write restyles the page and restarts the fit measurement, so an unchanged pair is left.
 */
export function styleFont(root: HTMLElement, font: string, weight: string): void {
  const given = ([["--subfont", font], ["--subw", weight]] as const).filter(([, value]) => value !== "");
  if (given.every(([name, value]) => root.style.getPropertyValue(name) === value)) return;
  for (const [name, value] of given) root.style.setProperty(name, value);
}

/** Every group of a screen state on one screen element (the font lives on the root). */
export function styleScreen(screen: HTMLElement, state: ScreenState): void {
  styleArea(screen, state.area);
  styleLook(screen, state.look);
  styleLayers(screen, state);
  styleGrid(screen, state.grid);
  styleOutline(screen, state.outline);
}

// The single record of what every subtitle screen shows, how a screen element takes it,
// and the whole payload that the projection window receives.

import { DEFAULT_AREA, DEFAULT_GRID, DEFAULT_LOOK, DEFAULT_OUTLINE } from "../shell/profile";
import type { ProfileArea, ProfileLook, ProfileOutline } from "../shell/profile";
import { shadowLevel } from "./subtitle-screen";

/** What every subtitle screen shows. */
export interface ScreenState {
  area: ProfileArea;
  look: ProfileLook;
  /** Outlines on. */
  debug: boolean;
  /** Test grid on. */
  test: boolean;
  /** Grid opacity, 0 to 1. */
  grid: number;
  outline: ProfileOutline;
}

/** A change of the screen state: `area` and `look` may name only some of their members. */
export interface ScreenStatePatch {
  area?: Partial<ProfileArea>;
  look?: Partial<ProfileLook>;
  debug?: boolean;
  test?: boolean;
  grid?: number;
  outline?: ProfileOutline;
}

/** The message of `proj`, always sent whole. */
export interface ProjectionPayload {
  html: string;
  black: boolean;
  font: string;
  weight: string;
  area: ProfileArea;
  look: ProfileLook;
  debug: boolean;
  test: boolean;
  grid: number;
  outline: ProfileOutline;
  name: string;
}

/** The state before any profile is loaded: the defaults, with outlines and grid off. */
export function initialScreenState(): ScreenState {
  return {
    area: { ...DEFAULT_AREA },
    look: { ...DEFAULT_LOOK },
    debug: false,
    test: false,
    grid: DEFAULT_GRID,
    outline: { ...DEFAULT_OUTLINE },
  };
}

/**
 * Applies a change in place: each given field replaces the current one, except `area` and
 * `look`, whose given members replace the current ones one by one.
 */
export function mergeScreenState(state: ScreenState, patch: ScreenStatePatch): void {
  if (patch.area) state.area = { ...state.area, ...patch.area };
  if (patch.look) state.look = { ...state.look, ...patch.look };
  if (patch.debug !== undefined) state.debug = patch.debug;
  if (patch.test !== undefined) state.test = patch.test;
  if (patch.grid !== undefined) state.grid = patch.grid;
  if (patch.outline !== undefined) state.outline = patch.outline;
}

const SHADOW_CLASSES = ["sh0", "sh1", "sh2"] as const;

/** Sets a screen element's style variables and state classes from a screen state. */
export function styleScreen(screen: HTMLElement, state: ScreenState): void {
  const { area, look, outline } = state;
  const style = screen.style;
  style.setProperty("--al", `${area.l}%`);
  style.setProperty("--ar", `${area.r}%`);
  style.setProperty("--at", `${area.t}%`);
  style.setProperty("--ab", `${area.b}%`);
  style.setProperty("--av", String(area.v));
  style.setProperty("--as", String(area.s));
  style.setProperty("--pbg", String(look.bg));
  style.setProperty("--pfg", String(look.fg));
  const level = shadowLevel(look.shadow);
  SHADOW_CLASSES.forEach((cls, i) => screen.classList.toggle(cls, i === level));
  screen.classList.toggle("debug", state.debug);
  screen.classList.toggle("test", state.test);
  style.setProperty("--gop", String(state.grid));
  style.setProperty("--olc", String(outline.color));
  style.setProperty("--olw", String(outline.width));
  style.setProperty("--ols", String(outline.style));
}

/** The root element's current subtitle font family list and weight, as text, trimmed. */
export function subtitleFontNow(): { font: string; weight: string } {
  const root = getComputedStyle(document.documentElement);
  return { font: root.getPropertyValue("--subfont").trim(), weight: root.getPropertyValue("--subw").trim() };
}

/** The whole payload for one drawing; copies, so later changes of the state do not reach it. */
export function buildPayload(
  state: ScreenState,
  drawn: { html: string; black: boolean },
  font: { font: string; weight: string },
  name: string,
): ProjectionPayload {
  return {
    html: drawn.html,
    black: drawn.black,
    font: font.font,
    weight: font.weight,
    area: { ...state.area },
    look: { ...state.look },
    debug: state.debug,
    test: state.test,
    grid: state.grid,
    outline: { ...state.outline },
    name,
  };
}

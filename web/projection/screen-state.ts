// The single record of what every subtitle screen shows and the whole payload that the
// projection window receives; the screen-style module puts a record on a screen element.

import { DEFAULT_AREA, DEFAULT_GRID, DEFAULT_LOOK, DEFAULT_OUTLINE } from "../shell/profile";
import type { ProfileArea, ProfileLook, ProfileOutline } from "../shell/profile";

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
  /** Subtitle font family list, as the root element's `--subfont` takes it; empty before a profile is loaded. */
  font: string;
  /** Subtitle font weight as text, as `--subw` takes it; empty before a profile is loaded. */
  weight: string;
}

/** A change of the screen state: `area` and `look` may name only some of their members. */
export interface ScreenStatePatch {
  area?: Partial<ProfileArea>;
  look?: Partial<ProfileLook>;
  debug?: boolean;
  test?: boolean;
  grid?: number;
  outline?: ProfileOutline;
  font?: string;
  weight?: string;
}

/**
 * The message of `proj`, always sent whole: every field of the screen state, with the
 * drawing's screen HTML, its black flag and the output's name.
 */
export interface ProjectionPayload extends ScreenState {
  html: string;
  black: boolean;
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
    font: "",
    weight: "",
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
  if (patch.font !== undefined) state.font = patch.font;
  if (patch.weight !== undefined) state.weight = patch.weight;
}

/** The whole payload for one drawing; copies, so later changes of the state do not reach it. */
export function buildPayload(
  state: ScreenState,
  drawn: { html: string; black: boolean },
  name: string,
): ProjectionPayload {
  return {
    html: drawn.html,
    black: drawn.black,
    font: state.font,
    weight: state.weight,
    area: { ...state.area },
    look: { ...state.look },
    debug: state.debug,
    test: state.test,
    grid: state.grid,
    outline: { ...state.outline },
    name,
  };
}

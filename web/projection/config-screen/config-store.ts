// The configuration screen's live values, in one place: the screen's wiring
// (`createConfigScreen`) makes one store and hands it to every part of the screen, which
// reads and writes the values here and keeps no copy of its own. Each value's doc comment
// names the one part that writes it. The settings record only keeps the profile's live
// values: the store's persist step writes them there after each change.

import { saveSettings, settings } from "../../shell/settings";
import type { MonitorInfo } from "../../shell/monitor-rect";
import {
  hasOwn,
  normaliseProfile,
  type ProfileArea,
  type ProfileLook,
  type ProfileOutline,
  type ProjectionProfile,
} from "../../shell/profile";
import type { NativeMenuHandle } from "../../shell/native-menu";
import type { ProjectionOutput } from "./projection-window";
import { initialScreenState, mergeScreenState, type ScreenState, type ScreenStatePatch } from "../screen-state";

/** The configuration panel's handle. */
export interface PanelHandle {
  /** Fills the fields from the screen state and the live values; it shows, and never stores. */
  sync(): void;
}

/**
 * The active profile's values as the settings keep them, under the settings' names and in
 * the order they are written there: copied from the profile as stored (broken values
 * included, until the next edit replaces them), each replaced whole by an edit.
 */
export interface LiveValues {
  /** The active profile's name. */
  profile: string;
  projArea: ProfileArea;
  projLook: ProfileLook;
  subFont: string;
  subW: number;
  projGrid: number;
  projOutline: ProfileOutline;
}

/** The validated profile made from live values. */
export function profileFromLive(live: Readonly<LiveValues>): ProjectionProfile {
  return normaliseProfile({
    area: live.projArea,
    look: live.projLook,
    font: live.subFont,
    weight: live.subW,
    grid: live.projGrid,
    outline: live.projOutline,
  });
}

/** Whether live values differ from their profile's stored entry. */
export function profileDirty(live: Readonly<LiveValues>): boolean {
  if (!hasOwn(settings.profiles, live.profile)) return false;
  const stored = (settings.profiles as Record<string, unknown>)[live.profile];
  return JSON.stringify(profileFromLive(live)) !== JSON.stringify(normaliseProfile(stored));
}

const LIVE_KEYS = ["profile", "projArea", "projLook", "subFont", "subW", "projGrid", "projOutline"] as const;

// Puts the live values into the settings record; a value not known yet is left out, so the
// record gains its key where it does today, when the value first arrives.
function keepInSettings(live: Partial<LiveValues>): void {
  const record: Record<string, unknown> = settings;
  for (const key of LIVE_KEYS) if (live[key] !== undefined) record[key] = live[key];
}

/** The screen's live values; every member works when taken off the object. */
export interface ConfigStore {
  /**
   * What every subtitle screen shows; it exists before the view opens. Changed only through
   * the presentation view's `updateScreenState`, which redraws after the change.
   */
  screenState(): ScreenState;
  /** Applies a change to the screen state without drawing; the presentation view's to call. */
  patchScreenState(patch: ScreenStatePatch): void;
  /** The active profile's live values; set by the active profile's load step and by every edit. */
  liveValues(): Readonly<LiveValues>;
  /**
   * The persist step of one change: the given live values replace the current ones, the
   * settings record takes them, the active profile takes a copy when it differs, and the
   * record is saved, once.
   */
  changeLive(patch: Partial<LiveValues>): void;
  /** The load step's: the live values, kept in the settings record without saving (the page start saves). */
  loadLive(values: Partial<LiveValues>): void;
  /** True while the presentation view is open; set by the view when it opens. */
  presenting(): boolean;
  /** Marks the presentation view open; the view's to call. */
  setPresenting(on: boolean): void;
  /** The open projection window's output, or null; only the presentation view sets it. */
  projectionOutput(): ProjectionOutput | null;
  /** Records the view's projection output; the view's to call (its `setProjectionOutput` draws as well). */
  setOutput(next: ProjectionOutput | null): void;
  /** The monitor the projection window was opened on, or null; set by the edition's start and the screens menu. */
  projectionMonitor(): MonitorInfo | null;
  /** Records the monitor the current projection window was opened on (null: in this window). */
  setProjectionMonitor(next: MonitorInfo | null): void;
  /** The unplugged projection monitor the hot-plug poll waits for, or null; the screens menu writes it. */
  awaitedMonitor(): MonitorInfo | null;
  /** Records the monitor to wait for (null: none; a chosen screen forgets the lost one). */
  setAwaitedMonitor(next: MonitorInfo | null): void;
  /** True while the edition's start opens the presentation (from the monitor lookup to the projection window). */
  presentationBusy(): boolean;
  /** Sets the busy flag; the edition's start is its one writer. */
  setPresentationBusy(on: boolean): void;
  /** The panel's handle once the view has built the panel, else null. */
  configPanel(): PanelHandle | null;
  /** Keeps the panel's handle; set once by the view when it builds the panel. */
  setConfigPanel(handle: PanelHandle): void;
  /** The native menu's handle once it is built, else null (also where the build failed). */
  nativeMenu(): NativeMenuHandle | null;
  /** Keeps the built menu's handle; the edition's start is its one writer. */
  keepNativeMenu(handle: NativeMenuHandle): void;
}

/** A store with the defaults: nothing presented, no output, no panel, no menu. */
export function createConfigStore(): ConfigStore {
  const screen: ScreenState = initialScreenState();
  // Filled by the load step before anything reads it.
  const live = {} as LiveValues;
  let open = false;
  let output: ProjectionOutput | null = null;
  let monitor: MonitorInfo | null = null;
  let awaited: MonitorInfo | null = null;
  let busy = false;
  let panel: PanelHandle | null = null;
  let menu: NativeMenuHandle | null = null;
  return {
    screenState: () => screen,
    patchScreenState: (patch) => mergeScreenState(screen, patch),
    liveValues: () => live,
    changeLive(patch) {
      Object.assign(live, patch);
      keepInSettings(live);
      if (profileDirty(live)) settings.profiles[live.profile] = profileFromLive(live);
      saveSettings();
    },
    loadLive(values) {
      Object.assign(live, values);
      keepInSettings(live);
    },
    presenting: () => open,
    setPresenting: (on) => void (open = on),
    projectionOutput: () => output,
    setOutput: (next) => void (output = next),
    projectionMonitor: () => monitor,
    setProjectionMonitor: (next) => void (monitor = next),
    awaitedMonitor: () => awaited,
    setAwaitedMonitor: (next) => void (awaited = next),
    presentationBusy: () => busy,
    setPresentationBusy: (on) => void (busy = on),
    configPanel: () => panel,
    setConfigPanel: (handle) => void (panel = handle),
    nativeMenu: () => menu,
    keepNativeMenu: (handle) => void (menu = handle),
  };
}

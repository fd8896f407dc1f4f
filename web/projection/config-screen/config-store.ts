// The configuration screen's live values, in one place: the screen's wiring
// (`createConfigScreen`) makes one store and hands it to every part of the screen, which
// reads and writes the values here and keeps no copy of its own. Each value's doc comment
// names the one part that writes it.

import type { MonitorInfo } from "../../shell/monitor-rect";
import type { NativeMenuHandle } from "../../shell/native-menu";
import type { ProjectionOutput } from "./projection-window";
import { initialScreenState, mergeScreenState, type ScreenState, type ScreenStatePatch } from "../screen-state";

/** The configuration panel's handle. */
export interface PanelHandle {
  /** Fills the fields from the screen state and the settings, then copies into the profile. */
  sync(): void;
  /** Copies the live values into the active profile when they differ. */
  dirty(): void;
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

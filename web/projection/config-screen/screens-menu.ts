// Where the projection goes while the presentation is open: the "Projetar em" submenu, the
// screen swap, reopening the projection, and the poll that follows monitors being
// unplugged and plugged back.

import { failureText } from "../../shell/error-text";
import { isDesktop } from "../../shell/flags";
import { flash } from "../../shell/flash";
import { screenLog } from "../../shell/loggers";
import type { ScreensMenuItem } from "../../shell/native-menu";
import type { ConfigStore } from "./config-store";
import { firstOtherMonitor, listMonitors, mainWindowMonitor, moveMainWindowTo, sameMonitor } from "./monitors";
import type { MonitorInfo } from "../../shell/monitor-rect";
import { openProjection, type ProjectionOutput } from "./projection-window";

export type { ScreensMenuItem } from "../../shell/native-menu";

/** How often the monitors are looked at. */
export const MONITOR_POLL_MS = 1000;
/** The entry that keeps the projection in the main window. */
export const THIS_WINDOW_ENTRY = "Esta janela (sem 2.º ecrã)";

const OPEN_FAILED = "Não foi possível abrir a projeção";
const POLL_FAILED = "Ver os ecrãs ligados";
const SWAP_MOVE_FAILED = "Trocar os ecrãs: não foi possível mudar a janela principal";

/** A monitor as the menu and the log name it: "B (1920×1080)"; "Ecrã" when it has no name. */
export function monitorLabel(m: MonitorInfo): string {
  return `${m.name || "Ecrã"} (${m.size.width}×${m.size.height})`;
}

/** The entries of "Projetar em": one per monitor, a separator, then this window. */
export function screensMenuItems(
  all: readonly MonitorInfo[],
  here: MonitorInfo | null,
  out: Pick<ProjectionOutput, "mon"> | null,
  projectOn: (target: MonitorInfo | null) => unknown,
): ScreensMenuItem[] {
  const items: ScreensMenuItem[] = all.map((m) => {
    const controller = sameMonitor(m, here);
    return {
      text: monitorLabel(m) + (controller ? " · controlador" : ""),
      checked: out !== null && sameMonitor(m, out.mon),
      enabled: !controller,
      action: () => projectOn(m),
    };
  });
  items.push({ sep: true }, { text: THIS_WINDOW_ENTRY, checked: out === null, enabled: true, action: () => projectOn(null) });
  return items;
}

/** Every monitor's name and position and the main window's monitor name, as one text. */
export function monitorSignature(all: readonly MonitorInfo[], here: MonitorInfo | null): string {
  return `${all.map((m) => `${m.name ?? ""}@${m.position.x},${m.position.y}`).join("|")}·${here?.name ?? ""}`;
}

/** A monitor's key among the connected ones: its name, or "#" and its index when it has none. */
export function monitorKey(m: MonitorInfo, index: number): string {
  return m.name ? m.name : `#${index}`;
}

/** What the screens menu calls on the presentation view; the edition's start hands it over. */
export interface ScreensMenuView {
  setProjectionOutput(output: ProjectionOutput | null): void;
  refreshPresentation(): void;
}

/** What the poll remembers between two looks at the monitors. */
interface PollState {
  /** Consecutive polls that saw the lost monitor back. */
  sightings: number;
  /** The last poll's monitor signature; empty before the first poll of a presentation. */
  signature: string;
  /** The monitors the last poll saw, by key; null before the first. */
  known: Map<string, MonitorInfo> | null;
  running: boolean;
}

/** One look at the monitors; skipped while one is still running or the presentation is being opened. */
export type HotPlugPoll = () => Promise<void>;

/** The screens menu and the poll of one screen. */
export interface ScreensMenu {
  /** Rebuilds "Projetar em" and the availability of the swap and of reopening the projection. */
  refreshScreensMenu(): Promise<void>;
  /** The action of a "Projetar em" entry. */
  projectOn(target: MonitorInfo | null): Promise<void>;
  /** "Repor a projeção": the projection window made again, on its monitor or the first other one. */
  projScreen(): Promise<void>;
  /** "Trocar os ecrãs": the main window goes to the projection's monitor and the projection to the one it left. */
  projSwap(): Promise<void>;
  /** A poll with state of its own, which the page's interval (or a test) calls. */
  createHotPlugPoll(): HotPlugPoll;
  /** Starts the poll every 1,000 ms for the life of the page (desktop build only). */
  startMonitorPoll(): void;
}

/** The screens menu of a store, drawing through the view it is handed. */
export function createScreensMenu(store: ConfigStore, view: ScreensMenuView): ScreensMenu {
  async function refreshScreensMenu(): Promise<void> {
    const menu = store.nativeMenu();
    if (!menu || !store.presenting()) return;
    const { all, here } = await listMonitors();
    const out = store.projectionOutput();
    await menu.setScreens(screensMenuItems(all, here, out, projectOn));
    menu.setAvailable("projSwap", out !== null);
    menu.setAvailable("projScreen", out !== null || all.some((m) => !sameMonitor(m, here)));
  }

  // Moves the projection onto a monitor, or (null) into this window only.
  async function switchProjection(target: MonitorInfo | null): Promise<void> {
    const old = store.projectionOutput();
    view.setProjectionOutput(null);
    if (old) await old.close();
    let output: ProjectionOutput | null = null;
    if (target) {
      try {
        output = await openProjection(target);
      } catch (error) {
        screenLog.fail(OPEN_FAILED, error);
        flash(`${OPEN_FAILED}: ${failureText(error)}`);
      }
    }
    view.setProjectionOutput(output);
    store.setProjectionMonitor(output ? target : null);
    view.refreshPresentation();
  }

  async function projectOn(target: MonitorInfo | null): Promise<void> {
    if (!store.presenting()) return;
    store.setAwaitedMonitor(null);
    await switchProjection(target);
    void refreshScreensMenu();
    const out = store.projectionOutput();
    flash(`Projeção em ${out ? out.name : "esta janela"}`);
  }

  async function projScreen(): Promise<void> {
    if (!store.presenting()) return;
    const target = store.projectionOutput()?.mon ?? (await firstOtherMonitor());
    if (!target) {
      flash("Não há outro ecrã: a projeção fica nesta janela");
      return;
    }
    await projectOn(target);
  }

  async function projSwap(): Promise<void> {
    if (!store.presenting()) return;
    const out = store.projectionOutput();
    if (!out) {
      flash("Só há um ecrã: não há nada para trocar");
      return;
    }
    const former = await mainWindowMonitor();
    const target = out.mon;
    view.setProjectionOutput(null);
    await out.close();
    try {
      await moveMainWindowTo(target);
    } catch (error) {
      screenLog.fail(SWAP_MOVE_FAILED, error);
    }
    await switchProjection(former);
    void refreshScreensMenu();
    const now = store.projectionOutput();
    flash(`Ecrãs trocados: projeção em ${now ? now.name : "esta janela"}`);
  }


  async function pollOnce(state: PollState): Promise<void> {
    const { all, here } = await listMonitors();
    const out = store.projectionOutput();
    const sig = monitorSignature(all, here);
    const lostMonitor = store.awaitedMonitor();

    if (out && (!all.some((m) => sameMonitor(m, out.mon)) || sameMonitor(out.mon, here))) {
      // Its monitor is gone, or the main window now stands on it.
      store.setAwaitedMonitor(out.mon);
      state.sightings = 0;
      screenLog.warn(`O ecrã ${out.name} desligou-se: a projeção passou para esta janela`);
      await switchProjection(null);
      await refreshScreensMenu();
      flash(`O ecrã ${out.name} desligou-se: a projeção ficou nesta janela (volta lá sozinha quando o ecrã voltar)`);
    } else if (!out && lostMonitor) {
      const lost = lostMonitor;
      // Found by name: it may come back at another position.
      const back = all.find((m) => (m.name ?? "") === (lost.name ?? "") && !sameMonitor(m, here));
      if (!back) {
        state.sightings = 0;
      } else if (++state.sightings >= 2) {
        store.setAwaitedMonitor(null);
        state.sightings = 0;
        await switchProjection(back);
        await refreshScreensMenu();
        const now = store.projectionOutput();
        if (now) {
          flash(`O ecrã ${now.name} voltou: a projeção está outra vez lá`);
          screenLog.info(`O ecrã ${now.name} voltou: a projeção voltou para lá`);
        }
      }
    }

    if (sig === state.signature) return;
    // The first poll of a presentation only takes note.
    if (state.signature !== "") await refreshScreensMenu();
    state.signature = sig;
    const current = new Map(all.map((m, i) => [monitorKey(m, i), m] as const));
    const known = state.known;
    if (!known) {
      screenLog.info(`Ecrãs ligados: ${[...current.values()].map(monitorLabel).join(", ")}`);
    } else {
      for (const [key, m] of current) if (!known.has(key)) screenLog.info(`Ecrã ligado: ${monitorLabel(m)}`);
      for (const [key, m] of known) if (!current.has(key)) screenLog.info(`Ecrã desligado: ${monitorLabel(m)}`);
    }
    state.known = current;
  }


  function createHotPlugPoll(): HotPlugPoll {
    const state: PollState = { sightings: 0, signature: "", known: null, running: false };
    return async () => {
      if (state.running || store.presentationBusy()) return;
      if (!store.presenting()) {
        store.setAwaitedMonitor(null);
        state.signature = "";
        state.known = null;
        return;
      }
      state.running = true;
      try {
        await pollOnce(state);
      } catch (error) {
        screenLog.fail(POLL_FAILED, error);
      } finally {
        state.running = false;
      }
    };
  }

  function startMonitorPoll(): void {
    if (!isDesktop()) return;
    const poll = createHotPlugPoll();
    setInterval(() => void poll(), MONITOR_POLL_MS);
  }

  return { refreshScreensMenu, projectOn, projScreen, projSwap, createHotPlugPoll, startMonitorPoll };
}

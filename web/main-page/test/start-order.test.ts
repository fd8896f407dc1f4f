// The main page's start-up: every step started in its order, none waited for, the
// configuration screen only after the launcher, and the page-hide listeners in their order.
import { beforeAll, describe, expect, it, vi } from "vitest";

const run = vi.hoisted(() => {
  const order: string[] = [];
  let closeLauncher!: () => void;
  const launcherClosed = new Promise<void>((resolve) => (closeLauncher = resolve));
  let answerFolder!: (folder: string) => void;
  const folder = new Promise<string>((resolve) => (answerFolder = resolve));
  /** A step that records its start; `hide` also registers a pagehide listener under that name. */
  const step = (name: string, hide?: string) => () => {
    order.push(name);
    if (hide) window.addEventListener("pagehide", () => order.push(`pagehide: ${hide}`));
  };
  /** A started task that never ends during the test: nothing may wait for it. */
  const pending = (name: string, hide?: string) => () => {
    step(name, hide)();
    return new Promise(() => {});
  };
  return { order, step, pending, launcherClosed, closeLauncher: () => closeLauncher(), folder, answerFolder: (f: string) => answerFolder(f) };
});

vi.mock("../../shell/page-hide", () => ({ installPageHideRunner: run.step("page-hide runner", "runner") }));
vi.mock("../../shell/activity-log", () => ({ startLog: run.step("activity log", "closing entry") }));
vi.mock("../../shell/loggers", () => ({}));
vi.mock("../../shell/status-bar", () => ({
  startStatusBar: run.step("status bar"),
  appLabel: (folder: string) => run.order.push(`portable label ${folder}`),
}));
vi.mock("../../shell/settings", () => ({ loadSettings: run.step("load settings"), saveSettings: run.step("save settings") }));
vi.mock("../../shell/theme", () => ({ applyTheme: run.step("theme"), applyAccent: run.step("accent") }));
vi.mock("../../shell/closing", () => ({
  installBeforeUnload: run.step("beforeunload"),
  hookCloseRequested: vi.fn(run.pending("close gate")),
}));
const decide = vi.hoisted(() => () => Promise.resolve(true));
vi.mock("../close-decision", () => ({ closeDecision: vi.fn(() => decide) }));
vi.mock("../../shell/projection-log-bridge", () => ({ bridgeProjectionLog: run.pending("proj-log listener") }));
vi.mock("../../shell/tooltips", () => ({ startTooltips: run.step("tooltips") }));
vi.mock("../menu-start", () => ({ startNativeMenu: run.step("native menu") }));
vi.mock("../../projection/config-screen/projection-window", () => ({
  destroyLeftoverProjection: run.pending("leftover projection"),
  closeProjectionAtPageHide: run.step("projection at page hide", "projection"),
}));
vi.mock("../../shell/portable-dir", () => ({
  portableDataDir: () => {
    run.order.push("portable folder");
    return run.folder;
  },
}));
vi.mock("../../shell/window-geometry", () => ({ restoreAndShowWindow: run.pending("window place") }));
vi.mock("../../launcher/launcher", () => ({
  launcher: (options: unknown) => {
    run.order.push(`launcher ${JSON.stringify(options)}`);
    return run.launcherClosed;
  },
}));
const screen = vi.hoisted(() => ({
  store: { presenting: () => false, projectionOutput: () => null },
  profile: { loadActiveProfile: () => {} },
  screens: { startMonitorPoll: () => {} },
}));
vi.mock("../../projection/config-screen/config-edition", () => {
  screen.profile.loadActiveProfile = run.step("live values");
  screen.screens.startMonitorPoll = run.step("monitor poll");
  return {
    createConfigScreen: () => screen,
    startConfigEdition: (given: unknown) => run.order.push(given === screen ? "configuration screen" : "another screen"),
  };
});

const STARTED = [
  "page-hide runner",
  "activity log",
  "status bar",
  "load settings",
  "theme",
  "accent",
  "live values",
  "beforeunload",
  "close gate",
  "monitor poll",
  "proj-log listener",
  "tooltips",
  "save settings",
  "native menu",
  "leftover projection",
  "portable folder",
  "projection at page hide",
  "window place",
  "launcher {}",
];

describe("page start-up", () => {
  beforeAll(async () => {
    Object.defineProperty(window, "__FW_IPC__", { value: { invoke: () => Promise.resolve(null) }, configurable: true });
    await import("../main");
  });

  it("starts every step in order without waiting for any, and installs the close decision", async () => {
    expect(run.order).toEqual(STARTED);
    expect(document.body.classList.contains("welcome")).toBe(true);
    expect(document.body.classList.contains("desktop")).toBe(true);
    const { hookCloseRequested } = await import("../../shell/closing");
    const { closeDecision } = await import("../close-decision");
    expect(closeDecision).toHaveBeenCalledWith(screen.store.presenting);
    expect(hookCloseRequested).toHaveBeenCalledWith(decide);
  });

  it("labels the portable copy once its folder is known, and opens the configuration screen only after the launcher", async () => {
    const later = () => new Promise((r) => setTimeout(r, 0)).then(() => run.order.slice(STARTED.length));
    await expect(later()).resolves.toEqual([]);
    run.answerFolder("/media/pen/dados");
    await expect(later()).resolves.toEqual(["portable label /media/pen/dados"]);
    run.closeLauncher();
    await expect(later()).resolves.toEqual(["portable label /media/pen/dados", "configuration screen"]);
  });

  it("ignores a dropped file and runs the page-hide listeners in their order", () => {
    const drop = new Event("drop", { cancelable: true });
    window.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
    const before = run.order.length;
    window.dispatchEvent(new Event("pagehide"));
    expect(run.order.slice(before)).toEqual(["pagehide: runner", "pagehide: closing entry", "pagehide: projection"]);
  });
});

// The main window's place: restore on the monitors there are, show, and track its moves.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";
import * as geo from "../window-geometry";
import { installPageHideRunner } from "../page-hide";

const A = { name: "A", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };
const B = { name: "B", position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };

/** What the stand-in host says about the main window. */
interface HostWindow {
  monitors: (typeof A)[];
  minimized: boolean;
  fullscreen: boolean;
  maximized: boolean;
  position: { x: number; y: number };
  size: { width: number; height: number };
}

let bridge: FakeBridge;
let host: HostWindow;

beforeEach(() => {
  localStorage.clear();
  bridge = installBridge("main");
  host = {
    monitors: [A, B],
    minimized: false,
    fullscreen: false,
    maximized: false,
    position: { x: 300, y: 200 },
    size: { width: 1440, height: 900 },
  };
  const answer = (op: string, value: () => unknown) => bridge.answers.set(`plugin:window|${op}`, value);
  answer("available_monitors", () => host.monitors);
  answer("is_minimized", () => host.minimized);
  answer("is_fullscreen", () => host.fullscreen);
  answer("is_maximized", () => host.maximized);
  answer("outer_position", () => host.position);
  answer("inner_size", () => host.size);
  // The start-up installs it first; installing it again in each test keeps one listener.
  installPageHideRunner();
});

afterEach(() => {
  window.dispatchEvent(new Event("pagehide"));
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** The window requests made, without the queries. */
const requests = () =>
  bridge.calls
    .filter((c) => /^plugin:window\|(set_position|set_size|maximize|show)$/.test(c.command))
    .map((c) => [c.command.slice("plugin:window|".length), c.args.value ?? null]);
const stored = () => localStorage.getItem("sulmeta.window");
const pos = (x: number, y: number) => ["set_position", { type: "Physical", x, y }];
const size = (width: number, height: number) => ["set_size", { type: "Physical", width, height }];

describe("restoreWindowGeometry", () => {
  it.each([
    ["on the first monitor", [A, B], { x: 100, y: 50, w: 1200, h: 800, max: false }, [pos(100, 50), size(1200, 800)]],
    ["on the second monitor", [A, B], { x: 2000, y: 40, w: 1000, h: 700, max: false }, [pos(2000, 40), size(1000, 700)]],
    ["whose monitor is gone", [A], { x: 2000, y: 40, w: 1000, h: 700, max: false }, []],
    ["with no monitor at all", [], { x: 100, y: 50, w: 1200, h: 800, max: false }, []],
    ["anchored exactly on the right edge of the only monitor", [A], { x: 1860, y: 50, w: 800, h: 600, max: false }, []],
    ["anchored exactly on the bottom edge", [A, B], { x: 100, y: 1065, w: 800, h: 600, max: false }, []],
    ["anchored on a right edge that starts the next monitor", [A, B], { x: 1860, y: 0, w: 800, h: 600, max: false }, [pos(1860, 0), size(800, 600)]],
    ["anchored on the top-left pixel, corner off screen", [A], { x: -60, y: -15, w: 800, h: 600, max: false }, [pos(-60, -15), size(800, 600)]],
    ["anchored one pixel left of the screen", [A], { x: -61, y: 0, w: 800, h: 600, max: false }, []],
    ["wider and taller than its monitor", [A, B], { x: 1800, y: -10, w: 2500, h: 1400, max: false }, [pos(1800, -10), size(1920, 1080)]],
    ["in fractional pixels", [A], { x: 10.4, y: 20.6, w: 1000.5, h: 700.2, max: false }, [pos(10, 21), size(1001, 700)]],
    ["maximized", [A, B], { x: 2000, y: 40, w: 1000, h: 700, max: true }, [pos(2000, 40), size(1000, 700), ["maximize", null]]],
  ])("places a geometry %s", async (_case, monitors, geometry, expected) => {
    host.monitors = monitors;
    await geo.restoreWindowGeometry(geometry);
    expect(requests()).toEqual(expected);
  });

  it.each([
    ["nothing", null],
    ["a number", 5],
    ["a list", [100, 50, 1200, 800]],
    ["a zero width", { x: 0, y: 0, w: 0, h: 800, max: false }],
    ["a negative height", { x: 0, y: 0, w: 800, h: -1, max: false }],
    ["a missing height", { x: 0, y: 0, w: 800, max: false }],
    ["sizes as texts", { x: 0, y: 0, w: "800", h: "600", max: false }],
    ["no corner", { w: 800, h: 600, max: false }],
  ])("leaves the window alone, without asking for monitors, given %s", async (_case, value) => {
    await geo.restoreWindowGeometry(value);
    expect(bridge.calls).toEqual([]);
  });

  it("passes a failure of the monitor list on", async () => {
    bridge.answers.set("plugin:window|available_monitors", () => {
      throw "sem monitores";
    });
    await expect(geo.restoreWindowGeometry({ x: 0, y: 0, w: 800, h: 600, max: false })).rejects.toBe("sem monitores");
    expect(requests()).toEqual([]);
  });
});

describe("readWindowGeometry", () => {
  it.each([
    ["normal", { minimized: false, fullscreen: false, maximized: false }, { x: 300, y: 200, w: 1440, h: 900, max: false }],
    ["maximized", { minimized: false, fullscreen: false, maximized: true }, { x: 300, y: 200, w: 1440, h: 900, max: true }],
    ["minimized", { minimized: true, fullscreen: false, maximized: false }, null],
    ["full screen", { minimized: false, fullscreen: true, maximized: false }, null],
  ])("reads a %s window", async (_case, state, expected) => {
    Object.assign(host, state);
    await expect(geo.readWindowGeometry()).resolves.toEqual(expected);
  });
});

describe("geometryToStore", () => {
  const normal = { x: 100, y: 50, w: 1200, h: 800, max: false };
  const reading = { x: 0, y: 0, w: 1920, h: 1050, max: true };
  it.each([
    ["a normal reading, whatever is stored", normal, { x: 1, y: 2, w: 3, h: 4, max: true }, normal],
    ["a maximized reading over a stored place", reading, normal, { ...normal, max: true }],
    ["a maximized reading over a stored maximized place", reading, { ...normal, max: true }, { ...normal, max: true }],
    ["a maximized reading with nothing stored", reading, null, null],
  ])("stores for %s", (_case, r, before, expected) => {
    expect(geo.geometryToStore(r, before)).toEqual(expected);
  });
});

describe("tracking", () => {
  /** The host's moved or resized event for this page's window. */
  const fire = (event: "moved" | "resized") =>
    bridge.fire(`fw://${event}`, event === "moved" ? host.position : host.size);
  const readings = () => bridge.calls.filter((c) => c.command === "plugin:window|outer_position").length;

  beforeEach(async () => {
    vi.useFakeTimers();
    await geo.trackWindowGeometry(geo.storeWindowGeometry);
  });

  it("stores one geometry 400 ms after the last of ten moves 100 ms apart", async () => {
    for (let i = 0; i < 10; i++) {
      host.position = { x: 300 + i * 10, y: 200 };
      fire("moved");
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(readings()).toBe(0);
    await vi.advanceTimersByTimeAsync(299);
    expect(stored()).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(readings()).toBe(1);
    expect(JSON.parse(stored()!)).toEqual({ x: 390, y: 200, w: 1440, h: 900, max: false });
  });

  it("stores after a resize too", async () => {
    host.size = { width: 1000, height: 700 };
    fire("resized");
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(stored()!)).toEqual({ x: 300, y: 200, w: 1000, h: 700, max: false });
  });

  it.each([
    ["minimized", { minimized: true }],
    ["full screen", { fullscreen: true }],
  ])("stores nothing for a window moved while %s", async (_case, state) => {
    Object.assign(host, state);
    fire("moved");
    fire("resized");
    await vi.advanceTimersByTimeAsync(1_000);
    expect(stored()).toBeNull();
  });

  it("keeps the normal place when maximized, and stores the new normal place after restoring", async () => {
    fire("moved");
    await vi.advanceTimersByTimeAsync(400);
    Object.assign(host, { maximized: true, position: { x: 0, y: 0 }, size: { width: 1920, height: 1050 } });
    fire("resized");
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(stored()!)).toEqual({ x: 300, y: 200, w: 1440, h: 900, max: true });
    Object.assign(host, { maximized: false, position: { x: 500, y: 100 }, size: { width: 1200, height: 800 } });
    fire("resized");
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(stored()!)).toEqual({ x: 500, y: 100, w: 1200, h: 800, max: false });
  });

  it("stores null for a window maximized while nothing is stored", async () => {
    host.maximized = true;
    fire("resized");
    await vi.advanceTimersByTimeAsync(400);
    expect(stored()).toBe("null");
  });

  it("drops a failed reading silently and reads again at the next move", async () => {
    const error = vi.spyOn(console, "error");
    bridge.answers.set("plugin:window|outer_position", () => {
      throw "janela ocupada";
    });
    fire("moved");
    await vi.advanceTimersByTimeAsync(400);
    expect(stored()).toBeNull();
    expect(error).not.toHaveBeenCalled();
    bridge.answers.set("plugin:window|outer_position", () => host.position);
    fire("moved");
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(stored()!)).toMatchObject({ x: 300, y: 200 });
  });

  it("stops listening when the page is hidden", async () => {
    window.dispatchEvent(new Event("pagehide"));
    const unlistened = bridge.calls.filter((c) => c.command === "plugin:event|unlisten").map((c) => c.args.event);
    expect(unlistened.sort()).toEqual(["fw://moved", "fw://resized"]);
    expect(bridge.handlerCount).toBe(0);
  });
});

describe("outside the desktop program", () => {
  it("restores, shows and tracks nothing, and reads no geometry", async () => {
    delete (window as { __FW_IPC__?: unknown }).__FW_IPC__;
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem("sulmeta.window", JSON.stringify({ x: 100, y: 50, w: 1200, h: 800, max: false }));
    // With the bridge gone, any request would fail: the restore on the console, tracking as a rejection.
    await expect(geo.restoreAndShowWindow()).resolves.toBeUndefined();
    await expect(geo.readWindowGeometry()).resolves.toBeNull();
    expect(error).not.toHaveBeenCalled();
  });
});

describe("restoreAndShowWindow", () => {
  const listened = () => bridge.calls.filter((c) => c.command === "plugin:event|listen").map((c) => c.args.event);

  it.each([
    ["nothing stored", null, []],
    ["text that is not JSON", "{x: 1", []],
    ["a usable place", JSON.stringify({ x: 100, y: 50, w: 1200, h: 800, max: false }), [pos(100, 50), size(1200, 800)]],
  ])("with %s, restores, then shows, then tracks", async (_case, raw, placed) => {
    if (raw !== null) localStorage.setItem("sulmeta.window", raw);
    await geo.restoreAndShowWindow();
    expect(requests()).toEqual([...placed, ["show", null]]);
    const show = bridge.calls.findIndex((c) => c.command === "plugin:window|show");
    const firstListen = bridge.calls.findIndex((c) => c.command === "plugin:event|listen");
    expect(firstListen).toBeGreaterThan(show);
    expect(listened().sort()).toEqual(["fw://moved", "fw://resized"]);
  });

  it("reports a failed restore on the console and still shows and tracks the window", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem("sulmeta.window", JSON.stringify({ x: 100, y: 50, w: 1200, h: 800, max: true }));
    bridge.answers.set("plugin:window|set_size", () => {
      throw "tamanho recusado";
    });
    await geo.restoreAndShowWindow();
    expect(error).toHaveBeenCalledWith("Sítio da janela:", "tamanho recusado");
    // The restore stops at the failure: no maximize.
    expect(requests()).toEqual([pos(100, 50), size(1200, 800), ["show", null]]);
    expect(listened().sort()).toEqual(["fw://moved", "fw://resized"]);
  });

  it("is not stopped by a failing show", async () => {
    bridge.answers.set("plugin:window|show", () => {
      throw "não mostra";
    });
    await expect(geo.restoreAndShowWindow()).resolves.toBeUndefined();
    expect(listened().sort()).toEqual(["fw://moved", "fw://resized"]);
  });

  it("does not store the restore's own moves", async () => {
    vi.useFakeTimers();
    localStorage.setItem("sulmeta.window", JSON.stringify({ x: 100, y: 50, w: 1200, h: 800, max: true }));
    // The host reports the placing as moves and resizes while the restore runs.
    bridge.answers.set("plugin:window|set_position", () => void bridge.fire("fw://moved", { x: 100, y: 50 }));
    bridge.answers.set("plugin:window|maximize", () => void bridge.fire("fw://resized", { width: 1920, height: 1050 }));
    await geo.restoreAndShowWindow();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(bridge.calls.some((c) => c.command === "plugin:window|outer_position")).toBe(false);
    expect(JSON.parse(stored()!)).toEqual({ x: 100, y: 50, w: 1200, h: 800, max: true });
  });
});

// The screens submenu, the swap and the hot-plug poll on the configuration screen, with a
// stand-in host whose monitors the tests plug, unplug and move the main window between.
import { describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../../framework/test/fake-bridge";
import { FakeMenuHost } from "../../../shell/test/fake-menu-host";
import type { MonitorInfo } from "../../../shell/monitor-rect";
import { logFromNow, prepareViewPage } from "./view-fixture";
import { eventually } from "../../../test-support/eventually";
import { createConfigScreen, startConfigEdition } from "../config-edition";
import type { ConfigStore } from "../config-store";
import type { PresentationView } from "../presentation-view";
import { monitorSignature, screensMenuItems, type ScreensMenu } from "../screens-menu";
import { startNativeMenu } from "../../../main-page/menu-start";
import { loadSettings } from "../../../shell/settings";
import type { LogEntry } from "../../../shell/activity-log";

const mon = (name: string, x: number, width = 1920, height = 1080): MonitorInfo => ({
  name,
  position: { x, y: 0 },
  size: { width, height },
  scaleFactor: 1,
});
const A = mon("A", 0);
const B = mon("B", 1920);

interface Env {
  bridge: FakeBridge;
  menu: FakeMenuHost;
  sm: ScreensMenu;
  view: PresentationView;
  store: ConfigStore;
  /** The log entries written since the start began. */
  log: { logEntries: () => readonly LogEntry[] };
  /** The connected monitors, in the host's order. */
  monitors: MonitorInfo[];
  /** The main window's monitor. */
  here: MonitorInfo | null;
  /** The hot-plug poll, as the page's interval calls it. */
  poll: () => Promise<void>;
}

const flush = async () => {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
};

async function start(monitors: MonitorInfo[], here: MonitorInfo | null, setup: (env: Env) => void = () => {}): Promise<Env> {
  prepareViewPage();
  const bridge = installBridge("main");
  const menu = new FakeMenuHost(bridge);
  let labels = ["main"];
  const env = { bridge, menu, monitors, here } as Env;
  bridge.answers.set("plugin:window|available_monitors", () => env.monitors);
  bridge.answers.set("plugin:window|current_monitor", () => env.here);
  bridge.answers.set("plugin:window|get_all_windows", () => [...labels]);
  // The frame adds 2 px each side and 60 px of title and menu bar to the page's area.
  bridge.answers.set("plugin:window|outer_size", () => ({ width: 1444, height: 962 }));
  bridge.answers.set("plugin:window|inner_size", () => ({ width: 1440, height: 900 }));
  bridge.answers.set("plugin:webview|create_webview_window", (args) => {
    labels.push((args.options as { label: string }).label);
    return null;
  });
  bridge.answers.set("plugin:window|destroy", (args) => {
    labels = labels.filter((l) => l !== args.label);
    return null;
  });
  // The main window stands on the monitor its new position falls on.
  bridge.answers.set("plugin:window|set_position", (args) => {
    const { x } = args.value as { x: number };
    if (args.label === "main") env.here = env.monitors.find((m) => x >= m.position.x && x < m.position.x + m.size.width) ?? null;
    return null;
  });
  bridge.answers.set("portable_data_dir", () => null);
  setup(env);
  env.log = { logEntries: logFromNow() };
  const screen = createConfigScreen();
  env.view = screen.view;
  env.store = screen.store;
  env.sm = screen.screens;
  env.poll = env.sm.createHotPlugPoll();
  loadSettings();
  screen.profile.loadActiveProfile();
  const built = startNativeMenu(screen);
  await eventually(() => expect(menu.appMenu).not.toBeNull());
  await startConfigEdition(screen, built);
  await flush();
  return env;
}

const screensOutline = (env: Env) => env.menu.outline(env.menu.get("Projetar em").rid);
const footer = () => document.querySelector(".pmsg")?.textContent;
const screenLog = (env: Env) => env.log.logEntries().filter((e) => e.c === "screen").map((e) => `${e.k} ${String(e.m)}`);
const created = (env: Env) =>
  env.bridge.calls.filter((c) => c.command === "plugin:webview|create_webview_window").map((c) => (c.args.options as { x: number }).x);
const outputName = (env: Env) => env.store.projectionOutput()?.name ?? null;

describe("screensMenuItems", () => {
  const noop = () => {};
  const texts = (items: ReturnType<typeof screensMenuItems>) =>
    items.map((i) => ("text" in i ? `${i.text}${i.checked ? " (x)" : ""}${i.enabled === false ? " (off)" : ""}` : "-"));

  it.each([
    ["one monitor", [A], A, null, ["A (1920×1080) · controlador (off)", "-", "Esta janela (sem 2.º ecrã) (x)"]],
    ["projecting on B", [A, B], A, B, ["A (1920×1080) · controlador (off)", "B (1920×1080) (x)", "-", "Esta janela (sem 2.º ecrã)"]],
    ["main window's monitor unknown", [A, B], null, null, ["A (1920×1080)", "B (1920×1080)", "-", "Esta janela (sem 2.º ecrã) (x)"]],
    [
      "two monitors of one name",
      [mon("DELL", 0), mon("DELL", 1920, 2560, 1440)],
      mon("DELL", 1920),
      null,
      ["DELL (1920×1080)", "DELL (2560×1440) · controlador (off)", "-", "Esta janela (sem 2.º ecrã) (x)"],
    ],
    ["a monitor without a name", [A, mon("", 1920, 1280, 1024)], A, null, ["A (1920×1080) · controlador (off)", "Ecrã (1280×1024)", "-", "Esta janela (sem 2.º ecrã) (x)"]],
  ])("%s", async (_name, all, here, out, expected) => {
    expect(texts(screensMenuItems(all, here, out ? { mon: out } : null, noop))).toEqual(expected);
  });

  it("gives each entry the action of projecting on its monitor, and the last one on this window", async () => {
    const projectOn = vi.fn();
    const items = screensMenuItems([A, B], A, null, projectOn);
    for (const i of items) if ("action" in i) i.action();
    expect(projectOn.mock.calls).toEqual([[A], [B], [null]]);
  });

  it.each([
    [[A, B], A, "A@0,0|B@1920,0·A"],
    [[A, mon("", 1920)], null, "A@0,0|@1920,0·"],
  ])("monitorSignature of %j", async (all, here, expected) => {
    expect(monitorSignature(all, here)).toBe(expected);
  });
});

describe("the submenu on the configuration screen", () => {
  it("one monitor: the controller greyed out, this window ticked, swap and reopen unavailable", async () => {
    const env = await start([A], A);
    expect(screensOutline(env)).toEqual(["A (1920×1080) · controlador [] ( ) (off)", "-", "Esta janela (sem 2.º ecrã) [] (x)"]);
    expect(env.menu.get("Projetar em").enabled).toBe(true);
    expect([env.menu.get("projSwap").enabled, env.menu.get("projScreen").enabled]).toEqual([false, false]);
    expect([env.menu.get("projDebug").enabled, env.menu.get("projTest").enabled]).toEqual([true, true]);
    expect(env.menu.get("projTest").checked).toBe(true);
  });

  it("two monitors: projecting on B, swap and reopen available", async () => {
    const env = await start([A, B], A);
    expect(screensOutline(env)).toEqual([
      "A (1920×1080) · controlador [] ( ) (off)",
      "B (1920×1080) [] (x)",
      "-",
      "Esta janela (sem 2.º ecrã) [] ( )",
    ]);
    expect([env.menu.get("projSwap").enabled, env.menu.get("projScreen").enabled]).toEqual([true, true]);
  });

  it("choosing Esta janela closes the projection and says so; choosing B opens it there again", async () => {
    const env = await start([A, B], A);
    env.bridge.fire("fw://menu", env.menu.childrenOf("Projetar em")[3].id);
    await flush();
    expect(outputName(env)).toBeNull();
    expect(env.store.projectionMonitor()).toBeNull();
    expect(footer()).toBe("Projeção em esta janela");
    expect(screensOutline(env)[3]).toBe("Esta janela (sem 2.º ecrã) [] (x)");
    expect(env.menu.get("projSwap").enabled).toBe(false);

    env.bridge.fire("fw://menu", env.menu.childrenOf("Projetar em")[1].id);
    await flush();
    expect(outputName(env)).toBe("B");
    expect(env.store.projectionMonitor()).toMatchObject(B);
    expect(footer()).toBe("Projeção em B");
  });

  it("Repor a projeção with no other monitor says the projection stays here", async () => {
    const env = await start([A], A);
    await env.sm.projScreen();
    expect(footer()).toBe("Não há outro ecrã: a projeção fica nesta janela");
    expect(created(env)).toEqual([]);
  });

  it("Repor a projeção makes the projection window again on its monitor", async () => {
    const env = await start([A, B], A);
    await env.sm.projScreen();
    expect(created(env)).toEqual([1920, 1920]);
    expect(outputName(env)).toBe("B");
  });

  it("a projection window that cannot be opened leaves the projection here, logged and flashed", async () => {
    const env = await start([A], A);
    env.bridge.answers.set("plugin:webview|create_webview_window", () => {
      throw "sem memória";
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const shown: string[] = [];
    new MutationObserver(() => shown.push(footer() ?? "")).observe(document.querySelector(".pmsg")!, { childList: true, characterData: true, subtree: true });
    env.monitors = [A, B];
    await env.sm.projectOn(B);
    await flush();
    expect(outputName(env)).toBeNull();
    expect(errors.mock.calls.map((c) => c[0])).toContain("Não foi possível abrir a projeção:");
    expect(shown).toEqual(["Não foi possível abrir a projeção: sem memória", "Projeção em esta janela"]);
    errors.mockRestore();
  });
});

describe("swap", () => {
  it("moves the main window onto B, centred, and the projection onto A", async () => {
    const env = await start([A, B], A);
    await env.sm.projSwap();
    const moves = env.bridge.calls.filter((c) => c.args.label === "main" && /set_position|set_size/.test(c.command)).map((c) => c.args.value);
    expect(moves).toEqual([
      { type: "Physical", x: 2158, y: 59 },
      { type: "Physical", width: 1440, height: 900 },
    ]);
    expect(created(env).at(-1)).toBe(0);
    expect(outputName(env)).toBe("A");
    expect(env.store.projectionMonitor()).toMatchObject(A);
    expect(footer()).toBe("Ecrãs trocados: projeção em A");
    await flush();
    expect(screensOutline(env).slice(0, 2)).toEqual(["A (1920×1080) [] (x)", "B (1920×1080) · controlador [] ( ) (off)"]);
  });

  it("with no projection window there is nothing to swap", async () => {
    const env = await start([A], A);
    await env.sm.projSwap();
    expect(footer()).toBe("Só há um ecrã: não há nada para trocar");
    expect(env.bridge.calls.some((c) => c.command === "plugin:window|set_position")).toBe(false);
  });

  it("a main window that cannot move still gets the projection opened where it was", async () => {
    const env = await start([A, B], A);
    env.bridge.answers.set("plugin:window|set_position", (args) => {
      if (args.label === "main") throw "recusado";
      return null;
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    await env.sm.projSwap();
    expect(errors).toHaveBeenCalledWith("Trocar os ecrãs: não foi possível mudar a janela principal:", "recusado");
    errors.mockRestore();
    expect(outputName(env)).toBe("A");
    expect(footer()).toBe("Ecrãs trocados: projeção em A");
  });
});

describe("hot-plug", () => {
  it("the first poll notes every monitor without rebuilding the submenu; a change rebuilds it", async () => {
    const env = await start([A, B], A);
    const rebuilds = () => env.bridge.calls.filter((c) => c.command === "plugin:menu|items").length;
    const before = rebuilds();
    await env.poll();
    expect(rebuilds()).toBe(before);
    expect(screenLog(env).at(-1)).toBe("info Ecrãs ligados: A (1920×1080), B (1920×1080)");
    await env.poll();
    expect(rebuilds()).toBe(before);

    env.monitors = [A, B, mon("C", 3840, 1280, 1024)];
    await env.poll();
    expect(rebuilds()).toBe(before + 1);
    expect(screenLog(env).at(-1)).toBe("info Ecrã ligado: C (1280×1024)");
    expect(screensOutline(env)[2]).toBe("C (1280×1024) [] ( )");
  });

  it.each([
    ["at its place", B],
    ["at another place", mon("B", 3840)],
  ])("an unplugged projection monitor: here within one poll; back %s on the second poll that sees it", async (_name, back) => {
    const env = await start([A, B], A);
    await env.poll();
    env.monitors = [A];
    await env.poll();
    expect(outputName(env)).toBeNull();
    expect(screenLog(env)).toContain("warn O ecrã B desligou-se: a projeção passou para esta janela");
    expect(footer()).toBe("O ecrã B desligou-se: a projeção ficou nesta janela (volta lá sozinha quando o ecrã voltar)");
    expect(screenLog(env).at(-1)).toBe("info Ecrã desligado: B (1920×1080)");

    env.monitors = [A, back];
    await env.poll();
    expect(outputName(env)).toBeNull();
    await env.poll();
    expect(outputName(env)).toBe("B");
    expect(created(env).at(-1)).toBe(back.position.x);
    expect(footer()).toBe("O ecrã B voltou: a projeção está outra vez lá");
    expect(screenLog(env)).toContain("info O ecrã B voltou: a projeção voltou para lá");
  });

  it("counts only consecutive sightings", async () => {
    const env = await start([A, B], A);
    await env.poll();
    env.monitors = [A];
    await env.poll();
    const seen = [[A, B], [A], [A, B], [A, B]];
    const outputs: (string | null)[] = [];
    for (const list of seen) {
      env.monitors = list;
      await env.poll();
      outputs.push(outputName(env));
    }
    expect(outputs).toEqual([null, null, null, "B"]);
  });

  it("the main window moved onto the projection monitor is a loss; moved back, the projection returns after two polls", async () => {
    const env = await start([A, B], A);
    await env.poll();
    env.here = B;
    await env.poll();
    expect(outputName(env)).toBeNull();
    env.here = A;
    await env.poll();
    expect(outputName(env)).toBeNull();
    await env.poll();
    expect(outputName(env)).toBe("B");
  });

  it("choosing Esta janela after a loss forgets the lost monitor", async () => {
    const env = await start([A, B], A);
    await env.poll();
    env.monitors = [A];
    await env.poll();
    await env.sm.projectOn(null);
    env.monitors = [A, B];
    for (let i = 0; i < 3; i++) await env.poll();
    expect(outputName(env)).toBeNull();
  });

  it("a monitor plugged in while projecting here by choice opens nothing, and Repor a projeção becomes available", async () => {
    const env = await start([A], A);
    await env.poll();
    expect(env.menu.get("projScreen").enabled).toBe(false);
    env.monitors = [A, B];
    await env.poll();
    await env.poll();
    expect(outputName(env)).toBeNull();
    expect(created(env)).toEqual([]);
    expect(screensOutline(env)[1]).toBe("B (1920×1080) [] ( )");
    expect(env.menu.get("projScreen").enabled).toBe(true);
  });

  it("a poll still running makes the next tick skip", async () => {
    const env = await start([A, B], A);
    const asked = () => env.bridge.calls.filter((c) => c.command === "plugin:window|available_monitors").length;
    const before = asked();
    await Promise.all([env.poll(), env.poll()]);
    expect(asked()).toBe(before + 1);
  });

  it("a failing monitor query is logged under Ver os ecrãs ligados and the next poll starts afresh", async () => {
    const env = await start([A, B], A);
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    env.bridge.answers.set("plugin:window|available_monitors", () => {
      throw "sem ecrãs";
    });
    await env.poll();
    expect(errors).toHaveBeenCalledWith("Ver os ecrãs ligados:", "sem ecrãs");
    env.bridge.answers.set("plugin:window|available_monitors", () => env.monitors);
    await env.poll();
    expect(screenLog(env).at(-1)).toBe("info Ecrãs ligados: A (1920×1080), B (1920×1080)");
    errors.mockRestore();
  });
});

import { beforeEach, describe, expect, it } from "vitest";
import { installBridge, type FakeBridge } from "../../../framework/test/fake-bridge";
import type { MonitorInfo } from "../../../shell/monitor-rect";
import type { ProjectionPayload } from "../../screen-state";
import { eventually } from "../../../test-support/eventually";
import * as pw from "../projection-window";
import type { LogEntry } from "../../../shell/activity-log";
import { logFromNow } from "./view-fixture";

const HIDPI: MonitorInfo = { name: "DELL", position: { x: 1920, y: 0 }, size: { width: 3840, height: 2160 }, scaleFactor: 1.5 };
const B: MonitorInfo = { name: "B", position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };

let bridge: FakeBridge;
let log: { logEntries: () => readonly LogEntry[] };
let labels: string[];

beforeEach(() => {
  log = { logEntries: logFromNow() };
  bridge = installBridge("main");
  labels = ["main"];
  bridge.answers.set("plugin:window|get_all_windows", () => [...labels]);
  bridge.answers.set("plugin:webview|create_webview_window", (args) => {
    labels.push((args.options as { label: string }).label);
    return null;
  });
  bridge.answers.set("plugin:window|destroy", (args) => {
    labels = labels.filter((l) => l !== args.label);
    return null;
  });
  bridge.answers.set("portable_data_dir", () => null);
});

const commands = () => bridge.calls.map((c) => c.command);
const screenMessages = () => log.logEntries().filter((e) => e.c === "screen").map((e) => e.m);
const payload = (html: string) => ({ html }) as ProjectionPayload;
const emitted = () => bridge.calls.filter((c) => c.command === "plugin:event|emit_to").map((c) => c.args);

describe("projectionWindowOptions", () => {
  it("creates a scale-1.5 monitor's window in logical units", () => {
    expect(pw.projectionWindowOptions(HIDPI, null)).toEqual({
      url: "projection.html",
      title: "Vadrel Sulmeta · Projeção",
      x: 1280,
      y: 0,
      width: 2560,
      height: 1440,
      decorations: false,
      resizable: false,
      focus: false,
      skipTaskbar: true,
      visible: false,
      backgroundColor: "#000000",
    });
  });

  it.each([
    [0, 1920],
    [undefined, 1920],
    [2, 960],
  ])("takes scale %s as giving x %d", (scale, x) => {
    expect(pw.projectionWindowOptions({ ...B, scaleFactor: scale as number }, null).x).toBe(x);
  });

  it("gives the portable data folder to the web view only when there is one", () => {
    expect(pw.projectionWindowOptions(B, "/p/Vadrel Sulmeta - dados").dataDirectory).toBe("/p/Vadrel Sulmeta - dados");
    expect("dataDirectory" in pw.projectionWindowOptions(B, null)).toBe(false);
  });
});

describe("openProjection", () => {
  it("creates in logical units, then places in physical pixels, shows and goes full screen", async () => {
    bridge.answers.set("portable_data_dir", () => "/p/dados");
    const output = await pw.openProjection(HIDPI);
    const create = bridge.calls.find((c) => c.command === "plugin:webview|create_webview_window");
    expect(create?.args.options).toMatchObject({ label: "projection", x: 1280, y: 0, width: 2560, height: 1440, dataDirectory: "/p/dados" });
    const after = bridge.calls.slice(bridge.calls.indexOf(create!) + 1).map((c) => [c.command, c.args]);
    expect(after).toEqual([
      ["plugin:window|set_focusable", { label: "projection", value: false }],
      ["plugin:window|set_position", { label: "projection", value: { type: "Physical", x: 1920, y: 0 } }],
      ["plugin:window|set_size", { label: "projection", value: { type: "Physical", width: 3840, height: 2160 } }],
      ["plugin:window|show", { label: "projection" }],
      ["plugin:window|set_fullscreen", { label: "projection", value: true }],
    ]);
    expect(output.name).toBe("DELL");
    expect(output.mon).toBe(HIDPI);
    expect(screenMessages()).toEqual(["Projeção aberta em DELL (3840×2160)"]);
  });

  it("destroys a projection window that is already there before creating its own", async () => {
    labels.push("projection");
    await pw.openProjection(B);
    const order = commands().filter((c) => c === "plugin:window|destroy" || c === "plugin:webview|create_webview_window");
    expect(order).toEqual(["plugin:window|destroy", "plugin:webview|create_webview_window"]);
  });

  it("names a monitor without a name \"segundo ecrã\" in the handle and the log", async () => {
    const output = await pw.openProjection({ ...B, name: "" });
    expect(output.name).toBe("segundo ecrã");
    expect(screenMessages()).toEqual(["Projeção aberta em segundo ecrã (1920×1080)"]);
  });

  it("fails with the host's text and stops listening for proj-ready when creation fails", async () => {
    bridge.answers.set("plugin:webview|create_webview_window", () => {
      throw "a janela não pôde ser criada";
    });
    const opening = pw.openProjection(B);
    await expect(opening).rejects.toThrow(new Error("a janela não pôde ser criada"));
    expect(bridge.handlerCount).toBe(0);
    expect(commands()).toContain("plugin:event|unlisten");
    expect(commands()).not.toContain("plugin:window|show");
  });

  it("fails with the error of a refused placing", async () => {
    bridge.answers.set("plugin:window|set_size", () => {
      throw "tamanho recusado";
    });
    await expect(pw.openProjection(B)).rejects.toBe("tamanho recusado");
    expect(commands()).not.toContain("plugin:window|show");
    expect(bridge.handlerCount).toBe(0);
  });

  it.each(["plugin:window|set_focusable", "plugin:window|set_fullscreen"])("goes on when %s fails", async (command) => {
    bridge.answers.set(command, () => {
      throw "não suportado";
    });
    await expect(pw.openProjection(B)).resolves.toMatchObject({ name: "B" });
  });
});

describe("a projection output", () => {
  it("emits every payload to the window projection", async () => {
    const output = await pw.openProjection(B);
    output.send(payload("um"));
    output.send(payload("dois"));
    expect(emitted()).toEqual([
      { target: "projection", event: "proj", payload: { html: "um" } },
      { target: "projection", event: "proj", payload: { html: "dois" } },
    ]);
  });

  it("sends nothing on proj-ready before any payload", async () => {
    await pw.openProjection(B);
    bridge.fire("proj-ready", null);
    expect(emitted()).toEqual([]);
  });

  it("resends the last payload on proj-ready", async () => {
    const output = await pw.openProjection(B);
    output.send(payload("um"));
    output.send(payload("dois"));
    bridge.fire("proj-ready", null);
    expect(emitted().map((e) => (e.payload as ProjectionPayload).html)).toEqual(["um", "dois", "dois"]);
  });

  it("ignores a failed emit", async () => {
    bridge.answers.set("plugin:event|emit_to", () => {
      throw "sem janela";
    });
    const output = await pw.openProjection(B);
    expect(() => output.send(payload("x"))).not.toThrow();
    await Promise.resolve();
  });

  it("closes once: one log entry, one destroy, nothing sent afterwards, proj-ready ignored", async () => {
    const output = await pw.openProjection(B);
    await Promise.all([output.close(), output.close()]);
    await output.close();
    expect(screenMessages()).toEqual(["Projeção aberta em B (1920×1080)", "Projeção em B fechada"]);
    expect(commands().filter((c) => c === "plugin:window|destroy")).toHaveLength(1);
    output.send(payload("depois"));
    bridge.fire("proj-ready", null);
    expect(emitted()).toEqual([]);
  });

  it("resolves its close even when the window cannot be destroyed", async () => {
    const output = await pw.openProjection(B);
    bridge.answers.set("plugin:window|destroy", () => {
      throw "já não existe";
    });
    await expect(output.close()).resolves.toBeUndefined();
  });
});

describe("destroyLeftoverProjection", () => {
  it("destroys a window projection left by an earlier load", async () => {
    labels.push("projection");
    await pw.destroyLeftoverProjection();
    expect(bridge.calls.filter((c) => c.command === "plugin:window|destroy").map((c) => c.args)).toEqual([{ label: "projection" }]);
  });

  it("does nothing without one", async () => {
    await pw.destroyLeftoverProjection();
    expect(commands()).toEqual(["plugin:window|get_all_windows"]);
  });

  it.each(["plugin:window|get_all_windows", "plugin:window|destroy"])("ignores a failure of %s", async (command) => {
    labels.push("projection");
    bridge.answers.set(command, () => {
      throw "falhou";
    });
    await expect(pw.destroyLeftoverProjection()).resolves.toBeUndefined();
  });
});

describe("closeProjectionAtPageHide", () => {
  it("closes the current output when the page is hidden", async () => {
    const output = await pw.openProjection(B);
    let current: typeof output | null = null;
    pw.closeProjectionAtPageHide(() => current);
    window.dispatchEvent(new Event("pagehide"));
    current = output;
    window.dispatchEvent(new Event("pagehide"));
    await eventually(() => expect(screenMessages()).toContain("Projeção em B fechada"));
    expect(commands().filter((c) => c === "plugin:window|destroy")).toHaveLength(1);
  });
});

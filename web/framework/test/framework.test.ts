import { beforeEach, describe, expect, it } from "vitest";
import { invoke } from "../core";
import { emitTo, listen } from "../event";
import { getCurrentWindow, availableMonitors } from "../window";
import { PhysicalPosition, LogicalSize } from "../dpi";
import { WebviewWindow } from "../webview-window";
import { installBridge, type FakeBridge } from "./fake-bridge";

let bridge: FakeBridge;
const tick = () => new Promise((r) => setTimeout(r, 0));

describe("without the host", () => {
  it("rejects calls instead of throwing when the bridge is missing", async () => {
    Object.defineProperty(window, "__FW_IPC__", { value: undefined, configurable: true });
    await expect(invoke("portable_data_dir")).rejects.toThrow(/call bridge/);
  });
});

describe("with the host", () => {
  beforeEach(() => {
    bridge = installBridge("main");
  });

  it("passes the host's rejection value through unchanged", async () => {
    bridge.answers.set("cover_projection", () => {
      throw "não há janela de projeção";
    });
    await expect(invoke("cover_projection")).rejects.toBe("não há janela de projeção");
  });

  it("listens with the handler's id and delivers only its own event", async () => {
    const got: unknown[] = [];
    const stop = await listen<number>("proj-ready", (e) => got.push(e.payload));
    const listenCall = bridge.calls.find((c) => c.command === "plugin:event|listen");
    expect(listenCall?.args.event).toBe("proj-ready");
    bridge.fire("proj", 1);
    bridge.fire("proj-ready", 2);
    stop();
    stop();
    bridge.fire("proj-ready", 3);
    expect(got).toEqual([2]);
    expect(bridge.calls.filter((c) => c.command === "plugin:event|unlisten")).toHaveLength(1);
    expect(bridge.handlerCount).toBe(0);
  });

  it("drops the handler when the host refuses the listen", async () => {
    bridge.answers.set("plugin:event|listen", () => {
      throw "Command plugin:event|listen not allowed by ACL";
    });
    await expect(listen("x", () => {})).rejects.toBe("Command plugin:event|listen not allowed by ACL");
    expect(bridge.handlerCount).toBe(0);
  });

  it("emits to a label with a null payload by default", async () => {
    await emitTo("main", "proj-ready");
    expect(bridge.calls.at(-1)).toEqual({
      command: "plugin:event|emit_to",
      args: { target: "main", event: "proj-ready", payload: null },
    });
  });

  it("addresses window commands by the window's label and wire form", async () => {
    const w = getCurrentWindow();
    await w.setPosition(new PhysicalPosition(1920, 0));
    await w.setSize(new LogicalSize(1280, 720));
    expect(bridge.calls.slice(-2)).toEqual([
      { command: "plugin:window|set_position", args: { label: "main", value: { type: "Physical", x: 1920, y: 0 } } },
      { command: "plugin:window|set_size", args: { label: "main", value: { type: "Logical", width: 1280, height: 720 } } },
    ]);
  });

  it("destroys the window after a close request unless the handler prevents it", async () => {
    const w = getCurrentWindow();
    let prevent = true;
    await w.onCloseRequested((e) => {
      if (prevent) e.preventDefault();
    });
    bridge.fire("fw://close-requested", null);
    await tick();
    expect(bridge.calls.some((c) => c.command === "plugin:window|destroy")).toBe(false);
    prevent = false;
    bridge.fire("fw://close-requested", null);
    await tick();
    expect(bridge.calls.filter((c) => c.command === "plugin:window|destroy")).toHaveLength(1);
  });

  it("turns monitors into physical positions and sizes", async () => {
    bridge.answers.set("plugin:window|available_monitors", () => [
      { name: "B", position: { x: 1920, y: 0 }, size: { width: 3840, height: 2160 }, scaleFactor: 1.5 },
    ]);
    const [m] = await availableMonitors();
    expect(m.position).toBeInstanceOf(PhysicalPosition);
    expect([m.name, m.position.x, m.size.width, m.scaleFactor]).toEqual(["B", 1920, 3840, 1.5]);
  });

  it("creates a web-view window with its label among the options", async () => {
    const w = await WebviewWindow.create("projection", { url: "projection.html", visible: false });
    expect(w.label).toBe("projection");
    expect(bridge.calls.at(-1)).toEqual({
      command: "plugin:webview|create_webview_window",
      args: { options: { label: "projection", url: "projection.html", visible: false } },
    });
  });
});

import { beforeAll, describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";

let bridge: FakeBridge;

beforeAll(async () => {
  document.body.innerHTML = '<div class="scr" id="scr"><div class="ptx" id="tx"></div><div class="test" id="grid"></div></div>';
  // jsdom has no layout: the size watcher and the font set are stand-ins.
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  Object.defineProperty(document, "fonts", { value: Object.assign(new EventTarget(), { ready: Promise.resolve() }), configurable: true });
  bridge = installBridge("projection");
  await import("../projection-page");
});

const emitsTo = (event: string) =>
  bridge.calls.filter((c) => c.command === "plugin:event|emit_to" && c.args.event === event).map((c) => c.args);

describe("the projection page", () => {
  it("registers its proj listener before it says it is ready, and says so once to main", () => {
    const listenAt = bridge.calls.findIndex((c) => c.command === "plugin:event|listen" && c.args.event === "proj");
    const readyAt = bridge.calls.findIndex((c) => c.command === "plugin:event|emit_to" && c.args.event === "proj-ready");
    expect(listenAt).toBeGreaterThanOrEqual(0);
    expect(readyAt).toBeGreaterThan(listenAt);
    expect(emitsTo("proj-ready")).toEqual([{ target: "main", event: "proj-ready", payload: null }]);
  });

  it("uses no framework command other than the event ones", () => {
    expect(bridge.calls.every((c) => c.command.startsWith("plugin:event|"))).toBe(true);
  });

  it("draws the grid into its grid layer", () => {
    expect(document.querySelector("#grid > svg.grid")).not.toBeNull();
  });

  it("draws what a proj payload says", () => {
    bridge.fire("proj", {
      html: '<div><span class="ln">Olá</span></div>',
      black: false,
      area: { l: 1, r: 2, t: 40, b: 3, v: "center", s: 1 },
      test: true,
    });
    const scr = document.getElementById("scr")!;
    expect(document.getElementById("tx")!.textContent).toBe("Olá");
    expect(scr.style.getPropertyValue("--at")).toBe("40%");
    expect(scr.classList.contains("test")).toBe(true);
  });

  it("reports an uncaught error to main with proj-log", () => {
    window.dispatchEvent(new ErrorEvent("error", { error: new Error("boom"), message: "boom" }));
    expect(emitsTo("proj-log").at(-1)?.payload).toMatchObject({ k: "error", m: "Erro de programa: boom" });
  });

  it("reports the event's message when an uncaught error carries no error object", () => {
    window.dispatchEvent(new ErrorEvent("error", { message: "Script error." }));
    expect(emitsTo("proj-log").at(-1)?.payload).toMatchObject({ m: "Erro de programa: Script error.", d: "Script error." });
  });

  it("reports an unhandled rejection with its reason", () => {
    const event = Object.assign(new Event("unhandledrejection"), { reason: new Error("perdido") });
    window.dispatchEvent(event);
    expect(emitsTo("proj-log").at(-1)?.payload).toMatchObject({ k: "error", m: "Operação que falhou sem aviso: perdido" });
  });

  it("releases its proj listener when the page is hidden", () => {
    window.dispatchEvent(new Event("pagehide"));
    expect(bridge.calls.some((c) => c.command === "plugin:event|unlisten" && c.args.event === "proj")).toBe(true);
    expect(bridge.handlerCount).toBe(0);
  });
});

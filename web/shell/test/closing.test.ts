// The close gate and the drafts written on the way out.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";
import { eventually } from "../../test-support/eventually";
import * as closing from "../closing";
import { installPageHideRunner } from "../page-hide";

let bridge: FakeBridge;

/** An answer that the test settles by hand. */
function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

beforeEach(() => {
  localStorage.clear();
  bridge = installBridge("main");
  installPageHideRunner();
});

afterEach(() => {
  window.dispatchEvent(new Event("pagehide"));
});

const destroys = () => bridge.calls.filter((c) => c.command === "plugin:window|destroy").map((c) => c.args.label);
const requestClose = () => bridge.fire("fw://close-requested", null);
/** Lets every pending reply and continuation run. */
const flush = () => new Promise((r) => setTimeout(r, 0));

describe("hookCloseRequested", () => {
  it.each([
    ["true destroys the window", true, ["main"]],
    ["false keeps it open", false, []],
  ])("a decision of %s", async (_case, answer, expected) => {
    await closing.hookCloseRequested(async () => answer);
    requestClose();
    await flush();
    expect(destroys()).toEqual(expected);
  });

  it("does nothing outside the desktop program", async () => {
    delete (window as { __FW_IPC__?: unknown }).__FW_IPC__;
    // With the bridge gone, any attempt to listen would reject.
    await expect(closing.hookCloseRequested(async () => true)).resolves.toBeUndefined();
  });

  it("destroys only once the decision has answered, at each request", async () => {
    const answers = [deferred<boolean>(), deferred<boolean>()];
    const decide = vi.fn().mockReturnValueOnce(answers[0]!.promise).mockReturnValueOnce(answers[1]!.promise);
    await closing.hookCloseRequested(decide);
    requestClose();
    await flush();
    expect(decide).toHaveBeenCalledTimes(1);
    expect(destroys()).toEqual([]);
    answers[0]!.resolve(false);
    await flush();
    expect(destroys()).toEqual([]);
    requestClose();
    answers[1]!.resolve(true);
    await eventually(() => expect(destroys()).toEqual(["main"]));
  });

  it("hides the page before it destroys the window, which the engine may take down without a pagehide", async () => {
    const seen: unknown[][] = [];
    const onHide = () => seen.push(destroys());
    window.addEventListener("pagehide", onHide);
    await closing.hookCloseRequested(async () => true);
    requestClose();
    await eventually(() => expect(destroys()).toEqual(["main"]));
    window.removeEventListener("pagehide", onHide);
    expect(seen).toEqual([[]]);
    // The gate's own listener went with the page hide.
    expect(bridge.calls.some((c) => c.command === "plugin:event|unlisten" && c.args.event === "fw://close-requested")).toBe(true);
  });

  it("ignores a failure to destroy the window", async () => {
    bridge.answers.set("plugin:window|destroy", () => {
      throw "já destruída";
    });
    await closing.hookCloseRequested(async () => true);
    requestClose();
    await eventually(() => expect(destroys()).toEqual(["main"]));
    // An unhandled rejection here would fail the run.
    await flush();
  });

  it("stops taking close requests when the page is hidden", async () => {
    const decide = vi.fn(async () => true);
    await closing.hookCloseRequested(decide);
    window.dispatchEvent(new Event("pagehide"));
    expect(bridge.calls.some((c) => c.command === "plugin:event|unlisten" && c.args.event === "fw://close-requested")).toBe(true);
    requestClose();
    await flush();
    expect(decide).not.toHaveBeenCalled();
  });
});

describe("before unload", () => {
  it("writes empty drafts and does not ask to confirm leaving", () => {
    closing.installBeforeUnload();
    localStorage.setItem("sulmeta.drafts", JSON.stringify([{ name: "antigo" }]));
    const event = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(event);
    expect(localStorage.getItem("sulmeta.drafts")).toBe("[]");
    expect(event.defaultPrevented).toBe(false);
  });
});

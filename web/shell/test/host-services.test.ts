// The services that ask the host: the portable folder's cached answer and the window title.
import { describe, expect, it, vi } from "vitest";
import { eventually } from "../../test-support/eventually";
import { createActivityLog } from "../activity-log";
import { installPageHideRunner } from "../page-hide";
import { createPortableDataDir } from "../portable-dir";
import { bridgeProjectionLog } from "../projection-log-bridge";
import { createWindowTitle } from "../window-title";

const host = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  setTitle: vi.fn<(title: string) => Promise<void>>(),
  listen: vi.fn<(event: string, handler: (e: { payload: unknown }) => void) => Promise<() => void>>(),
}));

vi.mock("../../framework/window", () => ({ getCurrentWindow: () => ({ setTitle: host.setTitle }) }));
vi.mock("../../framework/event", () => ({ listen: host.listen }));
vi.mock("../../framework/fs", () => ({}));
vi.mock("../../framework/dialog", () => ({}));
vi.mock("../../framework/webview-window", () => ({}));

/** A host answer that the test settles by hand. */
function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** New services over a new stand-in host, with a log of their own for the forwarded records. */
function freshServices() {
  // A stand-in for the host's call bridge: its presence tells the page it runs in the program.
  (window as { __FW_IPC__?: unknown }).__FW_IPC__ = { invoke: host.invoke, registerHandler: () => 1, unregisterHandler: () => {} };
  host.invoke.mockReset();
  host.setTitle.mockReset();
  host.listen.mockReset();
  // The page's start-up installs this before anything registers clean-up for the page hide.
  installPageHideRunner();
  const log = createActivityLog();
  return {
    portableDataDir: createPortableDataDir(),
    setWindowTitle: createWindowTitle(),
    bridgeProjectionLog: () => bridgeProjectionLog(log),
    logEntries: log.store.logEntries,
  };
}

describe("portableDataDir", () => {
  it.each([
    ["a folder", "/srv/Vadrel Sulmeta - dados", "/srv/Vadrel Sulmeta - dados"],
    ["null", null, null],
    ["an empty text", "", null],
  ])("keeps the host's answer %s and asks no more", async (_case, reply, expected) => {
    const { portableDataDir } = freshServices();
    host.invoke.mockResolvedValue(reply);
    await expect(portableDataDir()).resolves.toBe(expected);
    await expect(portableDataDir()).resolves.toBe(expected);
    expect(host.invoke).toHaveBeenCalledTimes(1);
    expect(host.invoke).toHaveBeenCalledWith("portable_data_dir", {});
  });

  it("asks once per caller until the first answer, and a failure is replaced by later answers", async () => {
    const { portableDataDir } = freshServices();
    const replies = [deferred<unknown>(), deferred<unknown>(), deferred<unknown>()];
    replies.forEach((r) => host.invoke.mockReturnValueOnce(r.promise));
    const calls = [portableDataDir(), portableDataDir(), portableDataDir()];
    await eventually(() => expect(host.invoke).toHaveBeenCalledTimes(3));

    replies[0]!.reject("falhou");
    await expect(calls[0]).resolves.toBeNull();
    await expect(portableDataDir()).resolves.toBeNull();

    replies[1]!.resolve("/p");
    await expect(calls[1]).resolves.toBe("/p");
    await expect(portableDataDir()).resolves.toBe("/p");

    replies[2]!.resolve(null);
    await expect(calls[2]).resolves.toBeNull();
    await expect(portableDataDir()).resolves.toBeNull();
    expect(host.invoke).toHaveBeenCalledTimes(3);
  });
});

describe("setWindowTitle", () => {
  it("requests a title once however often it is set", async () => {
    const { setWindowTitle } = freshServices();
    host.setTitle.mockResolvedValue();
    await setWindowTitle("Vadrel Pralvedor");
    await setWindowTitle("Vadrel Pralvedor");
    await setWindowTitle("Outro");
    await setWindowTitle("Vadrel Pralvedor");
    expect(host.setTitle.mock.calls).toEqual([["Vadrel Pralvedor"], ["Outro"], ["Vadrel Pralvedor"]]);
  });

  it("does not request the same text again after a failed request", async () => {
    const { setWindowTitle } = freshServices();
    host.setTitle.mockRejectedValue("janela desconhecida");
    await expect(setWindowTitle("Vadrel Pralvedor")).resolves.toBeUndefined();
    await setWindowTitle("Vadrel Pralvedor");
    expect(host.setTitle).toHaveBeenCalledTimes(1);
  });
});

describe("the projection window's log records", () => {
  it("are logged in category screen with the source Projeção, until the subscription ends", async () => {
    const m = freshServices();
    const stop = vi.fn();
    let deliver: (e: { payload: unknown }) => void = () => {};
    host.listen.mockImplementation(async (event, handler) => {
      expect(event).toBe("proj-log");
      deliver = handler;
      return stop;
    });
    await expect(m.bridgeProjectionLog()).resolves.toBe(stop);
    deliver({ payload: { k: "warn", m: "Fonte em falta", d: "atkinson" } });
    expect(m.logEntries()).toEqual([expect.objectContaining({ k: "warn", c: "screen", m: "Fonte em falta", d: "atkinson", src: "Projeção" })]);
  });

  it("stop arriving once the page is hidden", async () => {
    const m = freshServices();
    const stop = vi.fn();
    host.listen.mockResolvedValue(stop);
    await m.bridgeProjectionLog();
    expect(stop).not.toHaveBeenCalled();
    window.dispatchEvent(new Event("pagehide"));
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it("log their own subscription failure", async () => {
    const m = freshServices();
    vi.spyOn(console, "error").mockImplementation(() => {});
    host.listen.mockRejectedValue("evento recusado");
    await expect(m.bridgeProjectionLog()).resolves.toBeNull();
    expect(m.logEntries()).toEqual([
      expect.objectContaining({ k: "error", c: "app", m: "Registo da janela de projeção: evento recusado" }),
    ]);
  });
});

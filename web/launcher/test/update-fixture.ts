// A new launcher, manual check and update check over a stand-in host for each test, with a
// portable folder question and a log of their own.
import { vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";
import { createActivityLog } from "../../shell/activity-log";
import { createPortableDataDir } from "../../shell/portable-dir";
import { createLauncher } from "../launcher";
import * as launcherPanel from "../launcher-panel";
import { createManualCheck } from "../manual-check";
import * as releaseNotes from "../release-notes";
import * as updateCheck from "../update-check";

/** The check's command name on the bridge. */
export const CHECK = "plugin:updater|check";

/** An offered release as the host's updater reports it, with this build's platform entry. */
export function offered(version = "1.3.0", body: string | null = null, rawJson?: Record<string, unknown>) {
  return {
    currentVersion: "1.2.0",
    version,
    date: "2026-12-01T10:00:00Z",
    body,
    rawJson: rawJson ?? {
      version,
      platforms: {
        "linux-x86_64-portable": { url: "https://updates.example/v/vadrel-pralvedor", signature: "dW50cnVzdGVkIGNvbW1lbnQ6" },
      },
    },
  };
}

type Added = [string, EventListenerOrEventListenerObject, boolean | AddEventListenerOptions | undefined];
const added: Added[] = [];

/** Takes away the window listeners that the last fresh launcher installed (a launcher left open). */
export function disposeWindowListeners(): void {
  for (const [type, listener, options] of added.splice(0)) window.removeEventListener(type, listener, options);
}

/** A host answer that the test settles by hand. */
export function deferred<T = unknown>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/**
 * Makes the launcher, the manual check and the update check anew over a new stand-in bridge
 * that answers `portable_data_dir` with `portableDir` (the test sets the check's answer), beside
 * the modules' own constants and pure helpers.
 */
export async function freshUpdateModules(portableDir: string | null = null) {
  disposeWindowListeners();
  const addListener = window.addEventListener.bind(window);
  vi.spyOn(window, "addEventListener").mockImplementation(((type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions) => {
    added.push([type, listener, options]);
    addListener(type, listener, options);
  }) as typeof window.addEventListener);
  document.body.replaceChildren();
  localStorage.clear();
  const bridge: FakeBridge = installBridge("main");
  bridge.answers.set("portable_data_dir", () => portableDir);
  // `fail` writes to the console; keep the test output quiet.
  vi.spyOn(console, "error").mockImplementation(() => {});
  // Loaded now, so the page's own on-demand loads answer from the cache within fake time.
  await import("../../framework/core");
  await import("../../framework/updater");
  const log = createActivityLog();
  const services: updateCheck.UpdateServices = { portableDataDir: createPortableDataDir(), log: log.makeLogger("update") };
  return {
    bridge,
    ...updateCheck,
    ...releaseNotes,
    ...launcherPanel,
    // After the modules' own: these are this test's, not the page's.
    ...updateCheck.createUpdates(services),
    ...createLauncher(services),
    ...createManualCheck(services),
    logEntries: log.store.logEntries,
  };
}

/** The entries of category "update" as [level, message, detail]. */
export function updateEntries(entries: readonly { k: string; c: string; m: string; d?: string }[]) {
  return entries.filter((e) => e.c === "update").map((e) => [e.k, e.m, e.d]);
}

/** The calls the page made to a host command. */
export function callsTo(bridge: FakeBridge, command: string) {
  return bridge.calls.filter((c) => c.command === command).map((c) => c.args);
}

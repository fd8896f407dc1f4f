// Fresh launcher and shell modules over a stand-in host for each test: the page-wide flags
// are fixed when their module loads, so the bridge is in place before the import.
import { vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";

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

/** Takes away the window listeners that the last fresh modules installed (a launcher left open). */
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
 * Loads the modules anew over a new stand-in bridge that answers `portable_data_dir` with
 * `portableDir` and the check with `check` (a value, or a function of the call's arguments).
 */
export async function freshUpdateModules(portableDir: string | null = null) {
  vi.resetModules();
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
  return {
    bridge,
    ...(await import("../update-check")),
    ...(await import("../release-notes")),
    ...(await import("../manual-check")),
    ...(await import("../launcher")),
    ...(await import("../launcher-panel")),
    logEntries: (await import("../../shell/activity-log")).logEntries,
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

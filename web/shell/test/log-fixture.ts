// A new activity log for each test, with the window listeners and console outputs
// it installs taken away again afterwards, so one test's log never writes during another.
import { vi } from "vitest";
import { createActivityLog } from "../activity-log";

type Added = [string, EventListenerOrEventListenerObject, boolean | AddEventListenerOptions | undefined];

const added: Added[] = [];
const originalConsole = { error: console.error, warn: console.warn };

/** The console outputs that the log wraps: spies, so tests see what reached the console. */
export const consoleOut = { error: vi.fn(), warn: vi.fn() };

/** A new log (fresh state, its session starting now), with its store's functions beside its own. */
export async function freshLog() {
  const addListener = window.addEventListener.bind(window);
  vi.spyOn(window, "addEventListener").mockImplementation(((type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions) => {
    added.push([type, listener, options]);
    addListener(type, listener, options);
  }) as typeof window.addEventListener);
  consoleOut.error.mockReset();
  consoleOut.warn.mockReset();
  console.error = consoleOut.error;
  console.warn = consoleOut.warn;
  const log = createActivityLog();
  return { ...log, ...log.store };
}

/** Removes what `freshLog`'s log installed. */
export function disposeLog(): void {
  for (const [type, listener, options] of added.splice(0)) window.removeEventListener(type, listener, options);
  console.error = originalConsole.error;
  console.warn = originalConsole.warn;
  vi.restoreAllMocks();
}

/** The log record as stored, or null. */
export function storedLog(): { v: number; items: Record<string, unknown>[] } | null {
  const raw = localStorage.getItem("sulmeta.log");
  return raw === null ? null : JSON.parse(raw);
}

/** Counts the writes of the log key from now on. */
export function countLogWrites(): { count: () => number } {
  const setItem = Storage.prototype.setItem;
  let n = 0;
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
    if (key === "sulmeta.log") n += 1;
    setItem.call(this, key, value);
  });
  return { count: () => n };
}

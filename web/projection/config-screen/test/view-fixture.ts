// What the presentation view needs from a page that jsdom does not give: a size watcher,
// a font set, the status bar's logo, and loaded settings.
import { vi } from "vitest";
import { logEntries, type LogEntry } from "../../../shell/activity-log";
import { routeFlashToPresentation } from "../../../shell/flash";
import type { ProjectionOutput } from "../projection-window";
import type { ProjectionPayload } from "../../screen-state";

/** Stubs the layout-only browser parts and puts the page skeleton the view copies from. */
export function prepareViewPage(): void {
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  const fonts = Object.assign(new EventTarget(), { ready: Promise.resolve() });
  Object.defineProperty(document, "fonts", { value: fonts, configurable: true });
  document.body.innerHTML = '<footer id="status"><svg id="sLogo" viewBox="0 0 17 16"></svg><span id="msg"></span></footer>';
  localStorage.clear();
  // An earlier test's view, gone with the old page, no longer takes the flash messages.
  routeFlashToPresentation(null);
}

/** The log entries written from now on (the log of the test file's page keeps the earlier ones). */
export function logFromNow(): () => readonly LogEntry[] {
  const mark = logEntries().length;
  return () => logEntries().slice(mark);
}

/** A projection output that records what it is sent. */
export function fakeOutput(name = "B"): ProjectionOutput & { sent: ProjectionPayload[]; closed: number } {
  const output = {
    name,
    mon: { name, position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 },
    sent: [] as ProjectionPayload[],
    closed: 0,
    send(payload: ProjectionPayload) {
      output.sent.push(payload);
    },
    async close() {
      output.closed++;
    },
  };
  return output;
}

/** The texts written to the stored settings while `run` runs, in order. */
export async function settingsWrites(run: () => unknown): Promise<string[]> {
  const writes: string[] = [];
  const setItem = Storage.prototype.setItem;
  const spy = vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
    if (key === "sulmeta.settings") writes.push(value);
    setItem.call(this, key, value);
  });
  try {
    await run();
  } finally {
    spy.mockRestore();
  }
  return writes;
}

/** Presses a key as the window would receive it. */
export function press(key: string, target: EventTarget = document.activeElement ?? document.body, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

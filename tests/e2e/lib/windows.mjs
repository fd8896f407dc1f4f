// Finding the program's top-level windows on the display.
import { waitFor } from "./wait.mjs";

/** The main window's title for the whole run. */
export const MAIN_TITLE = "Vadrel Pralvedor";

function exactly(text) {
  return `^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`;
}

/** Ids of the mapped, viewable windows of process `pid` titled exactly `title`. */
export function visibleWindows(x, { pid, title = MAIN_TITLE }) {
  return x.search({ pid, name: exactly(title), onlyVisible: true });
}

/** Waits until process `pid` shows a window titled exactly `title`; resolves with its id. */
export async function waitForVisibleWindow(x, { pid, title = MAIN_TITLE, timeout = 15_000, interval = 50 }) {
  const ids = await waitFor(`a visible window "${title}" of pid ${pid}`, async () => {
    const found = await visibleWindows(x, { pid, title });
    return found.length > 0 && found;
  }, { timeout, interval });
  if (ids.length > 1) throw new Error(`${ids.length} visible windows titled "${title}"`);
  return ids[0];
}

/**
 * Waits until the main page has put its native menu bar on the window and resolves with the
 * bar's height: the window's client height on the X screen less the page's height.
 */
export function waitForMenuBar(x, windowId, page, { timeout = 10_000 } = {}) {
  return waitFor("the menu bar above the page", async () => {
    const [{ height }, inner] = await Promise.all([x.geometry(windowId), page.evaluate("innerHeight * devicePixelRatio")]);
    return height > inner && height - inner;
  }, { timeout });
}

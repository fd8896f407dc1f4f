// Finding the program's top-level windows on the display.
import { sleep, waitFor } from "./wait.mjs";

/** The main window's title for the whole run. */
export const MAIN_TITLE = "Vadrel Pralvedor";

/** The projection window's title. */
export const PROJECTION_TITLE = "Vadrel Sulmeta · Projeção";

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
 * Waits until process `pid` shows one window titled exactly `title` that covers `rect`
 * ({x, y, width, height}) exactly, as a full-screen window covers its monitor; resolves with its id.
 */
export function waitForWindowOver(x, rect, { pid, title = PROJECTION_TITLE, timeout = 15_000 }) {
  const want = JSON.stringify({ x: rect.x, y: rect.y, width: rect.width, height: rect.height });
  let seen;
  return waitFor(`the window "${title}" over ${want}`, async () => {
    const ids = await visibleWindows(x, { pid, title });
    seen = ids.length === 1 ? await x.geometry(ids[0]) : `${ids.length} windows`;
    return JSON.stringify(seen) === want && ids[0];
  }, { timeout }).catch((error) => {
    throw new Error(`${error.message}; last seen: ${JSON.stringify(seen)}`);
  });
}

/**
 * Waits for one visible window of process `pid` other than its main and projection windows
 * and the windows `except` names (a dialog already open, when the one it opens is awaited):
 * a dialog of the toolkit's. Resolves with its id and title.
 */
export function waitForDialogWindow(x, { pid, what = "the dialog", except = [], timeout = 10_000 }) {
  return waitFor(what, async () => {
    for (const id of await x.search({ pid, onlyVisible: true })) {
      if (except.includes(id)) continue;
      const name = await x.wmName(id).catch(() => "");
      if (name && name !== MAIN_TITLE && !name.startsWith("Vadrel Sulmeta")) return { id, name };
    }
    return false;
  }, { timeout });
}

/**
 * Waits until the main page has put its native menu bar on the window and resolves with the
 * bar's height: the window's client height on the X screen less the page's height.
 */
export function waitForMenuBar(x, windowId, page, { timeout = 10_000 } = {}) {
  // The window's height on the X screen changes before the page's does: a reading taken
  // while the window grows counts the growth as bar. A reading counts once the window and
  // the page both read as they did the time before.
  let previous;
  return waitFor("the menu bar above the page", async () => {
    const { height } = await x.geometry(windowId);
    const inner = await page.evaluate("innerHeight * devicePixelRatio");
    const same = previous && previous.height === height && previous.inner === inner;
    previous = { height, inner };
    return same && height > inner && height - inner;
  }, { timeout });
}

/** Makes `windowId` the active window and waits until it stays so. */
export async function focusAndHold(x, windowId) {
  await waitFor("the window to keep the focus", async () => {
    if ((await x.activeWindow()) !== windowId) await x.activate(windowId);
    await sleep(200);
    return (await x.activeWindow()) === windowId;
  }, { timeout: 5_000 });
}

/**
 * The window manager's close (Alt+F4) of the focused window `windowId`, whose page is the
 * DevTools session `page` (when it still has a live one) of the program handle `program`.
 * The window manager acts on the key only while its key binding is grabbed; otherwise the key
 * reaches the page as plain keystrokes and no close request is sent. The page counts the
 * F4 presses it receives itself: one that reached the page is pressed again. Resolves once
 * the window manager has taken a press (the page is gone or the program has ended); rejects
 * when neither happens in `timeout` ms, i.e. the close request was taken and then lost.
 */
export async function closeThroughWindowManager(x, windowId, { page, program, timeout = 30_000 } = {}) {
  if (!page) {
    await focusAndHold(x, windowId);
    await x.key("alt+F4");
    return;
  }
  let ended = false;
  program?.exited.then(() => (ended = true), () => (ended = true));
  await page.evaluate(`window.__e2eF4Presses = 0;
    window.addEventListener("keydown", (e) => { if (e.key === "F4" && !e.repeat) window.__e2eF4Presses++; }, true);
    true`);
  const deadline = performance.now() + timeout;
  for (let pressed = 1; ; pressed++) {
    await focusAndHold(x, windowId);
    await x.key("alt+F4");
    const outcome = await waitFor("the window manager to take Alt+F4 (or the page to receive it as keystrokes)", async () => {
      if (ended) return "taken";
      let seen;
      try {
        seen = await page.evaluate(`window.__e2eF4Presses`, { timeout: 2_000 });
      } catch {
        // The page is going away: its window is being destroyed.
        return "taken";
      }
      return seen >= pressed ? "reached the page" : false;
    }, { timeout: Math.max(1_000, deadline - performance.now()) });
    if (outcome === "taken") return;
  }
}

/**
 * Where the page's client area starts on the X screen, in the screen's pixels. The window
 * manager's frame makes the window's reported geometry unreliable for this, so real pointer
 * moves tell it: the pointer's place on the screen less its place in the page, which the page
 * measures in its own pixels (the screen's divided by its devicePixelRatio). An origin counts
 * once two moves to places 10 pixels apart give it within a pixel (the page rounds the
 * pointer's place to its own pixels), so a late event of an earlier move is not taken for
 * the last move's.
 */
export async function clientOrigin(display, page, windowId) {
  const win = await display.x.geometry(windowId);
  await page.evaluate(`window.__pointerAt = null;
    if (!window.__pointerWatched) addEventListener("pointermove",
      (e) => { window.__pointerAt = { x: e.clientX, y: e.clientY, ratio: devicePixelRatio }; }, { capture: true });
    window.__pointerWatched = true; true`);
  let previous;
  let moves = 0;
  return waitFor("the page's client origin on the screen", async () => {
    const odd = moves++ % 2;
    const at = { x: win.x + 200 + odd * 10, y: win.y + 300 + odd * 10 };
    await display.x.mouseMove(at.x, at.y);
    await sleep(50);
    const seen = await page.evaluate("window.__pointerAt");
    if (!seen) return false;
    const origin = { x: Math.round(at.x - seen.x * seen.ratio), y: Math.round(at.y - seen.y * seen.ratio) };
    const same = previous && Math.abs(previous.x - origin.x) <= 1 && Math.abs(previous.y - origin.y) <= 1;
    previous = origin;
    return same && origin;
  }, { timeout: 10_000 });
}

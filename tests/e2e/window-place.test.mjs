// The main window shows itself as soon as its page has restored its place, and reopens
// where it was left: moved and resized, or maximized, across restarts with the same home.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  PROJECTION_TITLE,
  CdpSession,
  closeThroughWindowManager,
  ensureProjection,
  homeEnvironment,
  hostPlace,
  invoke,
  invokeOk,
  launchProgram,
  MONITORS,
  settledPlace,
  sleep,
  startDisplay,
  storedPlace,
  visibleWindows,
  waitFor,
  waitForMenuBar,
  waitForVisibleWindow,
} from "./lib/index.mjs";

/** The title bar point a hand would grab: left of the buttons, inside the frame's top bar. */
async function titleBarPoint(x, windowId) {
  const frame = await x.geometry(await x.frameOf(windowId));
  return { x: frame.x + 200, y: frame.y + 10 };
}

// xdotool's synced move waits for motion, so it hangs when the pointer is already there:
// each gesture ends by moving the pointer off the point it used.
const leavePoint = (x, point) => x.mouseMove(point.x, point.y + 300);

async function dragTitleBar(x, windowId, dx, dy) {
  const start = await titleBarPoint(x, windowId);
  await x.mouseMove(start.x, start.y);
  await x.mouseDown();
  for (const fraction of [0.2, 0.4, 0.6, 0.8, 1]) {
    await x.mouseMove(start.x + Math.round(dx * fraction), start.y + Math.round(dy * fraction));
    await sleep(40);
  }
  await x.mouseUp();
  await leavePoint(x, { x: start.x + dx, y: start.y + dy });
}

async function doubleClickTitleBar(x, windowId) {
  const point = await titleBarPoint(x, windowId);
  await x.mouseMove(point.x, point.y);
  await x.doubleClick();
  await leavePoint(x, point);
}

async function isMaximizedOnScreen(x, windowId) {
  const state = await x.netWmState(windowId);
  return state.includes("MAXIMIZED_VERT") && state.includes("MAXIMIZED_HORZ");
}

async function clientGeometry(x, windowId) {
  const { x: left, y: top, width, height } = await x.geometry(windowId);
  return { x: left, y: top, width, height };
}

// Put into the page before its own scripts: the restore's first position request goes right
// after a show request, as when the host's delayed show lands while the restore is under way
// on a busy machine, before the window manager has framed the window.
const SHOW_JUST_BEFORE_RESTORE = `(() => {
  const define = Object.defineProperty;
  Object.defineProperty = function (target, key, descriptor) {
    if (target === window && key === "__FW_IPC__") {
      Object.defineProperty = define;
      const ipc = descriptor.value;
      let shown = false;
      const invoke = (command, args) => {
        if (!shown && command === "plugin:window|set_position" && args && args.label === "main") {
          shown = true;
          window.__shownBeforeRestore = true;
          void ipc.invoke("plugin:window|show", { label: "main" });
        }
        return ipc.invoke(command, args);
      };
      descriptor = { ...descriptor, value: Object.freeze({ ...ipc, invoke }) };
      window.__restoreHooked = true;
    }
    return define.call(this, target, key, descriptor);
  };
})();`;

/** The place of the window manager's frame around a client window. */
async function framePlace(x, windowId) {
  const { x: left, y: top } = await x.geometry(await x.frameOf(windowId));
  return { x: left, y: top };
}

describe("main window place", { timeout: 180_000 }, () => {
  let display;
  let home;
  let program;
  let page;
  let bar;

  before(async () => {
    display = await startDisplay();
    home = await mkdtemp(join(tmpdir(), "vadrel-place-"));
  });

  after(async () => {
    page?.close();
    await program?.stop();
    await display?.stop();
    await rm(home, { recursive: true, force: true });
  });

  /** Starts the program on the shared home and waits for its window and page. */
  async function start() {
    program = await launchProgram({ display: display.display, env: homeEnvironment(home) });
    const windowId = await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
    page = await program.connect("/index.html");
    // The page's menu bar is part of the window on the X screen, not of its inner size.
    bar = await waitForMenuBar(display.x, windowId, page);
    return windowId;
  }

  /** Waits for the program to end by itself; it must end with exit code 0 and leave nothing. */
  async function endsCleanly() {
    const { code, signal } = await program.waitExit(30_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, `stderr: ${program.stderr()}`);
    await waitFor("the engine helpers to end", () => program.groupMembers().length === 0, { timeout: 5_000 });
    page.close();
    page = undefined;
    await program.reap();
    program = undefined;
  }

  it("is shown by its page once its place is restored", async (t) => {
    const run = await launchProgram({ display: display.display });
    let session;
    try {
      await waitForVisibleWindow(display.x, { pid: run.pid, timeout: 20_000 });
      session = await run.connect("/index.html");
      // The page marks its own show once the host has done it.
      const shownAtEpoch = await waitFor("the page's own show of main", () => session.evaluate(`(() => {
        const [m] = performance.getEntriesByName("main-window:shown");
        return m ? performance.timeOrigin + m.startTime : null;
      })()`), { timeout: 15_000 });
      t.diagnostic(`shown by its page ${Math.round(shownAtEpoch - run.startedAtEpoch)} ms after the program started`);
      assert.equal(await session.evaluate(`performance.getEntriesByName("main-window:shown").length`), 1);
    } finally {
      session?.close();
      await run.stop();
    }
  });

  let leftAt;

  it("reopens where it was moved and resized to, after closing from the title bar with the projection open", async () => {
    let windowId = await start();
    await ensureProjection(page);
    await waitForVisibleWindow(display.x, { pid: program.pid, title: PROJECTION_TITLE });
    await sleep(500);
    const before = await hostPlace(page);

    // Onto the second monitor by a drag of the title bar, then a smaller size.
    await dragTitleBar(display.x, windowId, 1_900, 60);
    await display.x.requestSize(windowId, 1_200, 800);
    const place = await settledPlace(page, "the place after the move and resize to be stored");
    assert.equal(place.max, false);
    assert.ok(place.x >= 1_920, `not moved onto the second monitor: ${JSON.stringify(place)} (from ${JSON.stringify(before)})`);
    assert.deepEqual({ w: place.w, h: place.h }, { w: 1_200, h: 800 - bar });
    leftAt = await clientGeometry(display.x, windowId);

    // The window manager's close, as the title bar's button gives it.
    await closeThroughWindowManager(display.x, windowId, { page, program });
    await endsCleanly();

    windowId = await start();
    assert.deepEqual(await clientGeometry(display.x, windowId), leftAt);
    assert.deepEqual(await hostPlace(page), place);
    assert.equal(await isMaximizedOnScreen(display.x, windowId), false);
    assert.equal(await page.evaluate(`localStorage.getItem("sulmeta.drafts")`), "[]");
  });

  it("reopens maximized when closed maximized, and un-maximizes to where it was", async () => {
    assert.ok(leftAt, "needs the place of the previous test");
    let windowId = (await visibleWindows(display.x, { pid: program.pid }))[0];
    const normal = await storedPlace(page);

    await doubleClickTitleBar(display.x, windowId);
    await waitFor("main to be maximized", () => isMaximizedOnScreen(display.x, windowId), { timeout: 5_000 });
    // The stored place stays the normal one, marked maximized.
    await waitFor("the maximized state to be stored", async () => (await storedPlace(page)).max === true, {
      timeout: 5_000,
    });
    assert.deepEqual(await storedPlace(page), { ...normal, max: true });

    // The page's own close request, as the menu's "Sair" makes it.
    page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});
    await endsCleanly();

    windowId = await start();
    assert.equal(await isMaximizedOnScreen(display.x, windowId), true);
    assert.equal((await hostPlace(page)).max, true);

    await doubleClickTitleBar(display.x, windowId);
    await waitFor("main back at its normal place", async () =>
      JSON.stringify(await clientGeometry(display.x, windowId)) === JSON.stringify(leftAt), { timeout: 5_000 });
    await settledPlace(page, "the normal place to be stored again");
    assert.deepEqual(await storedPlace(page), normal);
  });

  it("opens at its configured size on the remaining monitor when the stored one is gone", async () => {
    const onB = await storedPlace(page);
    assert.ok(onB.x >= MONITORS.B.x, `needs a place on monitor B: ${JSON.stringify(onB)}`);
    page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});
    await endsCleanly();

    await display.unplugB();
    try {
      const windowId = await start();
      const { x: left, width, height } = await clientGeometry(display.x, windowId);
      assert.deepEqual({ width, height }, { width: 1_440, height: 900 + bar });
      assert.ok(left + width <= MONITORS.A.width, `not on monitor A: x ${left}, width ${width}`);
      assert.equal(await isMaximizedOnScreen(display.x, windowId), false);
    } finally {
      await display.plugB();
    }
  });

  it("reopens with its frame where it was left when it is shown just before the restore places it", async () => {
    // A place on monitor B, left by the previous run.
    const left = { x: 2_100, y: 150, w: 1_200, h: 700, max: false };
    if (!program) await start();
    await page.evaluate(`localStorage.setItem("sulmeta.window", ${JSON.stringify(JSON.stringify(left))}); true`);
    page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});
    await endsCleanly();

    program = await launchProgram({ display: display.display, env: homeEnvironment(home) });
    // The window is created hidden with its page; the page starts again with the show put
    // just before its restore, while the window has still not been shown.
    const target = await program.waitForPage("/index.html", { timeout: 20_000, interval: 10 });
    const early = await CdpSession.connect(target.webSocketDebuggerUrl);
    try {
      await early.send("Page.enable");
      await early.send("Page.addScriptToEvaluateOnNewDocument", { source: SHOW_JUST_BEFORE_RESTORE });
      await early.send("Page.reload", { ignoreCache: true });
      // A reload sent while the first load had not yet committed may be lost: the page is
      // loaded again until its document carries the change.
      await waitFor("a page start with the show just before the restore", async () => {
        const state = await early.evaluate(
          `({ hooked: window.__restoreHooked === true, loaded: document.readyState === "complete" })`,
          { timeout: 2_000 });
        if (state.loaded && !state.hooked) await early.send("Page.reload", { ignoreCache: true });
        return state.hooked;
      }, { timeout: 20_000, interval: 100 });
    } finally {
      early.close();
    }
    const windowId = await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
    page = await program.connect("/index.html");
    await waitFor("the restore to have placed the window right after showing it", () =>
      page.evaluate("window.__shownBeforeRestore === true"), { timeout: 10_000 });
    bar = await waitForMenuBar(display.x, windowId, page);

    // The frame's corner is the stored corner, and the place the page stores again is the
    // one it restored.
    await waitFor("the frame at the stored corner", async () =>
      JSON.stringify(await framePlace(display.x, windowId)) === JSON.stringify({ x: left.x, y: left.y }), {
      timeout: 10_000,
    }).catch(async (error) => {
      error.message += `: frame at ${JSON.stringify(await framePlace(display.x, windowId))}`;
      throw error;
    });
    const { width, height } = await clientGeometry(display.x, windowId);
    assert.deepEqual({ width, height }, { width: left.w, height: left.h + bar });
    assert.deepEqual(await settledPlace(page, "the restored place to be what is stored"), left);
  });

  it("puts a shown window's frame at a requested position, whatever was asked just before", async () => {
    // A second window with a frame; "+" joins requests sent at once, without awaiting.
    const cases = [
      { steps: ["show+position"], at: { x: 300, y: 200 } },
      { steps: ["show+position+size"], at: { x: 2_200, y: 120 } },
      { steps: ["show", "position", "size"], at: { x: 400, y: 260 } },
      { steps: ["position", "show", "size"], at: { x: 2_050, y: 300 } },
    ];
    for (const [n, { steps, at }] of cases.entries()) {
      const label = `placed-${n}`;
      const title = `Placed ${n}`;
      await invokeOk(page, "plugin:webview|create_webview_window", {
        options: { label, url: "projection.html", title, decorations: true, visible: false, width: 800, height: 600 },
      });
      const request = {
        show: ["show", {}],
        position: ["set_position", { value: { type: "Physical", ...at } }],
        size: ["set_size", { value: { type: "Physical", width: 700, height: 500 } }],
      };
      try {
        for (const step of steps) {
          const calls = step.split("+").map((name) => {
            const [op, args] = request[name];
            return `window.__FW_IPC__.invoke(${JSON.stringify(`plugin:window|${op}`)}, ${JSON.stringify({ label, ...args })})`;
          });
          await page.evaluate(`Promise.all([${calls.join(", ")}]).then(() => true)`);
        }
        const windowId = await waitForVisibleWindow(display.x, { pid: program.pid, title });
        const sized = steps.some((step) => step.includes("size"));
        const want = JSON.stringify({ frame: { x: at.x, y: at.y }, host: { x: at.x, y: at.y }, ...(sized && { w: 700 }) });
        let seen;
        await waitFor(`${steps.join(", ")}: the frame at ${at.x}, ${at.y}`, async () => {
          const [frame, host, size] = await Promise.all([
            framePlace(display.x, windowId),
            invokeOk(page, "plugin:window|outer_position", { label }),
            invokeOk(page, "plugin:window|inner_size", { label }),
          ]);
          seen = JSON.stringify({ frame, host, ...(sized && { w: size.width }) });
          return seen === want;
        }, { timeout: 10_000 }).catch((error) => {
          error.message += `: ${seen}`;
          throw error;
        });
      } finally {
        await invoke(page, "plugin:window|destroy", { label });
      }
    }
  });
});

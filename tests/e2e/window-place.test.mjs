// The main window shows itself as soon as its page has restored its place, and reopens
// where it was left: moved and resized, or maximized, across restarts with the same home;
// maximized also under the other window managers, which frame a maximized window otherwise.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  PROJECTION_TITLE,
  CdpSession,
  closeThroughWindowManager,
  homeEnvironment,
  hostPlace,
  invoke,
  invokeOk,
  launchProgram,
  MONITORS,
  placeOnDisk,
  settledPlace,
  startDisplay,
  storageReport,
  storedPlace,
  visibleWindows,
  waitFor,
  waitForMenuBar,
  waitForPageProjection,
  waitForVisibleWindow,
  waitForWindowOver,
  WINDOW_MANAGERS,
} from "./lib/index.mjs";

/**
 * The title bar point a hand would grab: left of the buttons, halfway down the top bar the
 * window manager draws (mutter's frame window reaches beyond it, with borders it does not draw).
 */
async function titleBarPoint(x, windowId) {
  const [client, frame] = await Promise.all([x.screenPosition(windowId), x.frameExtents(windowId)]);
  assert.ok(frame, "the window manager has not framed the window");
  return { x: client.x - frame.left + 200, y: client.y - frame.top + Math.round(frame.top / 2) };
}

// xdotool's synced move waits for motion, so it hangs when the pointer is already there:
// each gesture ends by moving the pointer off the point it used.
const leavePoint = (x, point) => x.mouseMove(point.x, point.y + 300);

async function dragTitleBar(x, windowId, dx, dy) {
  const start = await titleBarPoint(x, windowId);
  await x.mouseMove(start.x, start.y);
  await x.mouseDown();
  const from = (await x.screenPosition(windowId)).x;
  for (const [step, fraction] of [0.2, 0.4, 0.6, 0.8, 1].entries()) {
    await x.mouseMove(start.x + Math.round(dx * fraction), start.y + Math.round(dy * fraction));
    // A window manager starts the move on the first motion and moves the window on the next
    // ones: from the second step on, each waits until the window is under way.
    if (step === 0) continue;
    await waitFor("the window to follow the drag", async () =>
      Math.sign((await x.screenPosition(windowId)).x - from) === Math.sign(dx), { timeout: 5_000, interval: 20 });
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

/**
 * Double-clicks the title bar until the window manager has maximized the window, or
 * un-maximized it: a double-click whose clicks a busy machine takes apart, or that mutter
 * gets just after the window moved, is two plain clicks, which change nothing.
 */
async function maximizeFromTitleBar(x, windowId, maximized) {
  const what = maximized ? "maximized" : "un-maximized";
  await waitFor(`main ${what} from its title bar`, async () => {
    await doubleClickTitleBar(x, windowId);
    await waitFor(`the double-click to leave main ${what}`, async () =>
      (await isMaximizedOnScreen(x, windowId)) === maximized, { timeout: 3_000 });
    return true;
  }, { timeout: 15_000, interval: 0 });
}

async function clientGeometry(x, windowId) {
  const { x: left, y: top, width, height } = await x.geometry(windowId);
  return { x: left, y: top, width, height };
}

/**
 * A script put into the page before its own scripts: the page's call bridge, with its invoke
 * replaced by the one `wrap` returns; `wrap` is the source of a function of the bridge.
 */
const withPageInvoke = (wrap) => `(() => {
  const define = Object.defineProperty;
  Object.defineProperty = function (target, key, descriptor) {
    if (target === window && key === "__FW_IPC__") {
      Object.defineProperty = define;
      const ipc = descriptor.value;
      const invoke = (${wrap})(ipc);
      descriptor = { ...descriptor, value: Object.freeze({ ...ipc, invoke }) };
      window.__restoreHooked = true;
    }
    return define.call(this, target, key, descriptor);
  };
})();`;

// The restore's first position request goes right after a show request, as when the host's
// delayed show lands while the restore is under way on a busy machine, before the window
// manager has framed the window.
const SHOW_JUST_BEFORE_RESTORE = withPageInvoke(`(ipc) => {
  let shown = false;
  return (command, args) => {
    if (!shown && command === "plugin:window|set_position" && args && args.label === "main") {
      shown = true;
      window.__shownBeforeRestore = true;
      void ipc.invoke("plugin:window|show", { label: "main" });
    }
    return ipc.invoke(command, args);
  };
}`);

// The page's restore held until the window is shown: the order of a slow start, where the
// host's own delayed show comes before the page has placed the window.
const RESTORE_AFTER_HOST_SHOW = withPageInvoke(`(ipc) => {
  let held;
  const shown = async () => {
    while (!(await ipc.invoke("plugin:window|is_visible", { label: "main" })))
      await new Promise((resolve) => setTimeout(resolve, 50));
    window.__heldTillShown = true;
  };
  return (command, args) => {
    if (command !== "plugin:window|available_monitors") return ipc.invoke(command, args);
    held ??= shown();
    return held.then(() => ipc.invoke(command, args));
  };
}`);

/** The place of the window manager's frame around a client window. */
async function framePlace(x, windowId) {
  const { x: left, y: top } = await x.geometry(await x.frameOf(windowId));
  return { x: left, y: top };
}

/**
 * Starts the program on the run's home with `hook` run before the page's own code: the page
 * is loaded again with it before the window has been shown.
 */
async function startWithPageHook(run, hook) {
  run.program = await launchProgram({ display: run.display.display, env: homeEnvironment(run.home) });
  const target = await run.program.waitForPage("/index.html", { timeout: 20_000, interval: 10 });
  const early = await CdpSession.connect(target.webSocketDebuggerUrl);
  try {
    await early.send("Page.enable");
    await early.send("Page.addScriptToEvaluateOnNewDocument", { source: hook });
    await early.send("Page.reload", { ignoreCache: true });
    // A reload sent while the first load had not yet committed may be lost: the page is
    // loaded again until its document carries the change.
    await waitFor("a page start with the hook", async () => {
      const state = await early.evaluate(
        `({ hooked: window.__restoreHooked === true, loaded: document.readyState === "complete" })`,
        { timeout: 2_000 });
      if (state.loaded && !state.hooked) await early.send("Page.reload", { ignoreCache: true });
      return state.hooked;
    }, { timeout: 20_000, interval: 100 });
  } finally {
    early.close();
  }
}

/**
 * Stores `left`, closes the program and starts it again with `hook` in its page; waits for
 * the page's `sign` that the hook did its part, and for the menu bar. Returns the window.
 */
async function reopenWithPageHook(run, left, hook, { what, sign }) {
  const store = `localStorage.setItem("sulmeta.window", ${JSON.stringify(JSON.stringify(left))});`;
  await run.page.evaluate(`${store} true`);
  run.closeFromPage();
  await run.endsCleanly();
  // Stored again before the page's own code reads it: the page, just started, may still have
  // stored its own place after the line above, before it closed.
  await startWithPageHook(run, `${store}\n${hook}`);
  const windowId = await waitForVisibleWindow(run.display.x, { pid: run.program.pid, timeout: 20_000 });
  run.page = await run.program.connect("/index.html");
  await waitFor(what, () => run.page.evaluate(sign), { timeout: 10_000 });
  run.bar = await waitForMenuBar(run.display.x, windowId, run.page);
  return windowId;
}

/** Waits for the window's frame at the corner of `left`; its client area is then left's size. */
async function frameAndSizeAre(run, windowId, left) {
  const { x } = run.display;
  await waitFor("the frame at the stored corner", async () =>
    JSON.stringify(await framePlace(x, windowId)) === JSON.stringify({ x: left.x, y: left.y }), {
    timeout: 10_000,
  }).catch(async (error) => {
    error.message += `: frame at ${JSON.stringify(await framePlace(x, windowId))}`;
    throw error;
  });
  const { width, height } = await clientGeometry(x, windowId);
  assert.deepEqual({ width, height }, { width: left.w, height: left.h + run.bar });
}

/**
 * The program started again and again on one display, under `windowManager`, with one home,
 * so that each start finds the place the one before left.
 */
function programOnHome(windowManager) {
  const run = { display: undefined, home: undefined, program: undefined, page: undefined, bar: undefined };

  run.setUp = async () => {
    run.display = await startDisplay({ windowManager });
    run.home = await mkdtemp(join(tmpdir(), `vadrel-place-${windowManager}-`));
  };

  run.tearDown = async () => {
    run.page?.close();
    await run.program?.stop();
    await run.display?.stop();
    if (run.home) await rm(run.home, { recursive: true, force: true });
  };

  /** Starts the program on the shared home and waits for its window and page. */
  run.start = async () => {
    run.program = await launchProgram({ display: run.display.display, env: homeEnvironment(run.home) });
    const windowId = await waitForVisibleWindow(run.display.x, { pid: run.program.pid, timeout: 20_000 });
    run.page = await run.program.connect("/index.html");
    // The page's menu bar is part of the window on the X screen, not of its inner size.
    run.bar = await waitForMenuBar(run.display.x, windowId, run.page);
    return windowId;
  };

  /** The page's own close request, as the menu's "Sair" makes it. */
  run.closeFromPage = () =>
    run.page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});

  /** Waits for the program to end by itself; it must end with exit code 0 and leave nothing. */
  run.endsCleanly = async () => {
    const { program } = run;
    const { code, signal } = await program.waitExit(30_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, `stderr: ${program.stderr()}`);
    await waitFor("the engine helpers to end", () => program.groupMembers().length === 0, { timeout: 5_000 });
    run.page.close();
    run.page = undefined;
    await program.reap();
    run.program = undefined;
  };
  return run;
}

/** Waits until the one projection window covers a whole monitor. */
function projectionOverAMonitor(run) {
  const { x } = run.display;
  const covers = ({ x: left, y: top, width, height }, m) =>
    left === m.x && top === m.y && width === m.width && height === m.height;
  return waitFor("the projection over a monitor", async () => {
    const ids = await visibleWindows(x, { pid: run.program.pid, title: PROJECTION_TITLE });
    if (ids.length !== 1) return false;
    const rect = await x.geometry(ids[0]);
    return Object.values(MONITORS).some((m) => covers(rect, m));
  }, { timeout: 15_000 });
}

/**
 * Maximized from the title bar and closed, the window reopens maximized; un-maximized from
 * the title bar, it is back where it was left (`leftAt`, its client area on the screen) and
 * its stored place is the one it had before.
 */
async function reopensMaximizedAndComesBack(run, leftAt) {
  const { x } = run.display;
  let windowId = (await visibleWindows(x, { pid: run.program.pid }))[0];
  const normal = await storedPlace(run.page);

  await maximizeFromTitleBar(x, windowId, true);
  // The stored place stays the normal one, marked maximized.
  await waitFor("the maximized state to be stored", async () => (await storedPlace(run.page)).max === true, {
    timeout: 5_000,
  });
  assert.deepEqual(await storedPlace(run.page), { ...normal, max: true });

  run.closeFromPage();
  await run.endsCleanly();
  // For a red run's message: a place lost at quit, or one lost at start.
  const onDisk = await placeOnDisk(run.home, { ...normal, max: true });

  windowId = await run.start();
  const found = await storedPlace(run.page);
  // The projection opens on the other monitor meanwhile; mutter, busy putting it there, drops
  // a click on the main window's title bar.
  await projectionOverAMonitor(run);
  await waitFor("main to reopen maximized", () => isMaximizedOnScreen(x, windowId), { timeout: 5_000 }).catch(async (error) => {
    error.message += ` (on disk after quit: ${onDisk}, stored at start: ${JSON.stringify(found)};` +
      ` ${await storageReport(run.page, run.home)})`;
    throw error;
  });
  await waitFor("the host to report main maximized", async () => (await hostPlace(run.page)).max === true, {
    timeout: 5_000,
  });

  await maximizeFromTitleBar(x, windowId, false);
  let seen;
  await waitFor("main back at its normal place", async () => {
    seen = await clientGeometry(x, windowId);
    return JSON.stringify(seen) === JSON.stringify(leftAt);
  }, { timeout: 5_000 }).catch((error) => {
    error.message += `: at ${JSON.stringify(seen)}, left at ${JSON.stringify(leftAt)}`;
    throw error;
  });
  await settledPlace(run.page, "the normal place to be stored again");
  assert.deepEqual(await storedPlace(run.page), normal);
}

describe("main window place", { timeout: 180_000 }, () => {
  const run = programOnHome(WINDOW_MANAGERS[0]);

  before(() => run.setUp());
  after(() => run.tearDown());

  it("is shown by its page once its place is restored", async (t) => {
    const other = await launchProgram({ display: run.display.display });
    let session;
    try {
      await waitForVisibleWindow(run.display.x, { pid: other.pid, timeout: 20_000 });
      session = await other.connect("/index.html");
      // The page marks its own show once the host has done it.
      const shownAtEpoch = await waitFor("the page's own show of main", () => session.evaluate(`(() => {
        const [m] = performance.getEntriesByName("main-window:shown");
        return m ? performance.timeOrigin + m.startTime : null;
      })()`), { timeout: 15_000 });
      t.diagnostic(`shown by its page ${Math.round(shownAtEpoch - other.startedAtEpoch)} ms after the program started`);
      assert.equal(await session.evaluate(`performance.getEntriesByName("main-window:shown").length`), 1);
    } finally {
      session?.close();
      await other.stop();
    }
  });

  let leftAt;

  it("reopens where it was moved and resized to, after closing from the title bar with the projection open", async () => {
    const { x } = run.display;
    let windowId = await run.start();
    await waitForPageProjection(run.page);
    await waitForWindowOver(x, MONITORS.B, { pid: run.program.pid });
    const before = await settledPlace(run.page, "the place before the move to be stored");

    // Onto the second monitor by a drag of the title bar, then a smaller size.
    await dragTitleBar(x, windowId, 1_900, 60);
    await x.requestSize(windowId, 1_200, 800);
    const place = await settledPlace(run.page, "the place after the move and resize to be stored");
    assert.equal(place.max, false);
    assert.ok(place.x >= 1_920, `not moved onto the second monitor: ${JSON.stringify(place)} (from ${JSON.stringify(before)})`);
    assert.deepEqual({ w: place.w, h: place.h }, { w: 1_200, h: 800 - run.bar });
    leftAt = await clientGeometry(x, windowId);

    // The window manager's close, as the title bar's button gives it.
    await closeThroughWindowManager(x, windowId, { page: run.page, program: run.program });
    await run.endsCleanly();

    windowId = await run.start();
    assert.deepEqual(await clientGeometry(x, windowId), leftAt);
    assert.deepEqual(await hostPlace(run.page), place);
    assert.equal(await isMaximizedOnScreen(x, windowId), false);
    assert.equal(await run.page.evaluate(`localStorage.getItem("sulmeta.drafts")`), "[]");
  });

  it("reopens maximized when closed maximized, and un-maximizes to where it was", async () => {
    assert.ok(leftAt, "needs the place of the previous test");
    await reopensMaximizedAndComesBack(run, leftAt);
  });

  it("opens at its configured size on the remaining monitor when the stored one is gone", async () => {
    const onB = await storedPlace(run.page);
    assert.ok(onB.x >= MONITORS.B.x, `needs a place on monitor B: ${JSON.stringify(onB)}`);
    run.closeFromPage();
    await run.endsCleanly();

    await run.display.unplugB();
    try {
      const windowId = await run.start();
      const { x: left, width, height } = await clientGeometry(run.display.x, windowId);
      assert.deepEqual({ width, height }, { width: 1_440, height: 900 + run.bar });
      assert.ok(left + width <= MONITORS.A.width, `not on monitor A: x ${left}, width ${width}`);
      assert.equal(await isMaximizedOnScreen(run.display.x, windowId), false);
    } finally {
      await run.display.plugB();
    }
  });

  it("reopens with its frame where it was left when it is shown just before the restore places it", async () => {
    // A place on monitor B, left by the previous run.
    const left = { x: 2_100, y: 150, w: 1_200, h: 700, max: false };
    if (!run.program) await run.start();
    // The window is created hidden with its page; the page starts again with the show put
    // just before its restore, while the window has still not been shown.
    const windowId = await reopenWithPageHook(run, left, SHOW_JUST_BEFORE_RESTORE, {
      what: "the restore to have placed the window right after showing it",
      sign: "window.__shownBeforeRestore === true",
    });
    // The frame's corner is the stored corner, and the place the page stores again is the
    // one it restored.
    await frameAndSizeAre(run, windowId, left);
    assert.deepEqual(await settledPlace(run.page, "the restored place to be what is stored"), left);
  });

  it("reopens where it was left when the host has shown it before the page restores it", async () => {
    const { x } = run.display;
    if (!run.program) await run.start();
    for (const left of [
      { x: 2_100, y: 150, w: 1_200, h: 700, max: false },
      { x: 2_050, y: 180, w: 1_100, h: 650, max: true },
    ]) {
      const windowId = await reopenWithPageHook(run, left, RESTORE_AFTER_HOST_SHOW, {
        what: "the restore to go on once the host has shown the window",
        sign: "window.__heldTillShown === true",
      });
      if (left.max) await waitFor("main maximized", () => isMaximizedOnScreen(x, windowId), { timeout: 10_000 });
      else await frameAndSizeAre(run, windowId, left);
      assert.deepEqual(await storedPlace(run.page), left);
    }
  });

  it("puts a shown window's frame at a requested position, whatever was asked just before", async () => {
    if (!run.program) await run.start();
    // A second window with a frame; "+" joins requests sent at once, without awaiting. All
    // three at once again at other points: openbox now and then takes the point of the
    // first requests for the client's corner, and the host's request that mends it must
    // not look to openbox like no move.
    const cases = [
      { steps: ["show+position"], at: { x: 300, y: 200 } },
      ...[120, 140, 160, 180, 200].map((y, n) => ({ steps: ["show+position+size"], at: { x: 2_200 - n * 30, y } })),
      { steps: ["show", "position", "size"], at: { x: 400, y: 260 } },
      { steps: ["position", "show", "size"], at: { x: 2_050, y: 300 } },
      { steps: ["show+size", "position"], at: { x: 2_100, y: 240 } },
    ];
    for (const [n, { steps, at }] of cases.entries()) {
      const label = `placed-${n}`;
      const title = `Placed ${n}`;
      const { page } = run;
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
        const windowId = await waitForVisibleWindow(run.display.x, { pid: run.program.pid, title });
        const sized = steps.some((step) => step.includes("size"));
        const want = JSON.stringify({ frame: { x: at.x, y: at.y }, host: { x: at.x, y: at.y }, ...(sized && { w: 700 }) });
        let seen;
        await waitFor(`${steps.join(", ")}: the frame at ${at.x}, ${at.y}`, async () => {
          const [frame, host, size] = await Promise.all([
            framePlace(run.display.x, windowId),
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

// The other window managers frame a maximized window otherwise (xfwm4 takes its borders off,
// mutter keeps them), and each has to give it back where it was.
for (const windowManager of WINDOW_MANAGERS.slice(1)) {
  describe(`main window place under ${windowManager}`, { timeout: 120_000 }, () => {
    const run = programOnHome(windowManager);

    before(() => run.setUp());
    after(() => run.tearDown());

    it("reopens maximized when closed maximized, and un-maximizes to where it was", async () => {
      const { x } = run.display;
      const windowId = await run.start();
      await projectionOverAMonitor(run);
      // A client's own requests, which every window manager carries out for a normal window.
      await x.move(windowId, 2_100, 150);
      await x.requestSize(windowId, 1_200, 800);
      await waitFor("the place on B to be stored", async () => {
        const place = await settledPlace(run.page, "the stored place to follow the window");
        return place.x >= MONITORS.B.x && place.w === 1_200;
      }, { timeout: 15_000 });
      // The main window on the projection's monitor takes the projection into itself.
      await waitFor("no projection window", async () =>
        (await visibleWindows(x, { pid: run.program.pid, title: PROJECTION_TITLE })).length === 0);
      await reopensMaximizedAndComesBack(run, await clientGeometry(x, windowId));
    });
  });
}

// Start-up: the main window appears with its title, its size, and a floor on its size.
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { MAIN_TITLE, launchProgram, sleep, startDisplay, waitFor, waitForMenuBar, waitForVisibleWindow } from "./lib/index.mjs";

const MIN = { width: 900, height: 560 };

describe("start-up", { timeout: 90_000 }, () => {
  let display;
  let program;
  let windowId;
  // The native menu bar above the page: sizes on the X screen hold it besides the inner size.
  let bar;

  before(async () => {
    display = await startDisplay();
    program = await launchProgram({ display: display.display });
    windowId = await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
    const page = await program.connect("/index.html");
    try {
      bar = await waitForMenuBar(display.x, windowId, page);
    } finally {
      page.close();
    }
  });

  after(async () => {
    await program?.stop();
    await display?.stop();
  });

  it("shows the main window titled Vadrel Pralvedor", async () => {
    assert.equal(await display.x.wmName(windowId), MAIN_TITLE);
    const page = await program.connect("/index.html");
    try {
      assert.equal(await page.evaluate("location.href"), "vadrel://localhost/index.html");
    } finally {
      page.close();
    }
  });

  it("opens with an inner size of 1440 × 900, the menu bar above it", async () => {
    const { width, height } = await display.x.geometry(windowId);
    assert.deepEqual({ width, height }, { width: 1440, height: 900 + bar });
    assert.ok(bar >= 15 && bar <= 40, `menu bar of ${bar} px`);
    const page = await program.connect("/index.html");
    try {
      assert.deepEqual(await page.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), [1440, 900, 1]);
    } finally {
      page.close();
    }
  });

  it("asks the window manager for a minimum size of 900 × 560", async () => {
    assert.deepEqual(await display.x.minimumSize(windowId), { width: MIN.width, height: MIN.height + bar });
  });

  describe("refuses to become smaller than 900 × 560", () => {
    const size = async () => {
      const { width, height } = await display.x.geometry(windowId);
      return { width, height };
    };

    beforeEach(async () => {
      await display.x.requestSize(windowId, 1440, 900 + bar);
      await waitFor("the window back at 1440 × 900", async () => {
        const { width, height } = await size();
        return width === 1440 && height === 900 + bar;
      }, { timeout: 5_000 });
    });

    it("when a resize to 600 × 400 is requested", async () => {
      await display.x.requestSize(windowId, 600, 400);
      // The window manager either clamps the request to the minimum or drops it.
      const settled = await waitFor("the window to settle", async () => {
        const first = await size();
        await sleep(300);
        const second = await size();
        return first.width === second.width && first.height === second.height && second;
      }, { timeout: 5_000 });
      assert.ok(settled.width >= MIN.width && settled.height >= MIN.height + bar, `got ${JSON.stringify(settled)}`);
    });

    it("when its frame's corner is dragged far up and left", async () => {
      const frame = await display.x.geometry(await display.x.frameOf(windowId));
      const corner = { x: frame.x + frame.width - 2, y: frame.y + frame.height - 2 };
      await display.x.mouseMove(corner.x, corner.y);
      await display.x.mouseDown();
      // Several steps, as a hand would move; the last one is far past the minimum.
      for (const fraction of [0.25, 0.5, 0.75, 1]) {
        await display.x.mouseMove(corner.x - Math.round(1200 * fraction), corner.y - Math.round(800 * fraction));
        await sleep(50);
      }
      await display.x.mouseUp();
      // The drag does shrink the window, down to the floor and no further.
      const shrunk = await waitFor("the drag to take effect", async () => {
        const now = await size();
        return now.width < 1440 && now;
      }, { timeout: 5_000 });
      // The window manager applies the last step when it gets to it: wait for the floor.
      const floor = { width: MIN.width, height: MIN.height + bar };
      let last = shrunk;
      await waitFor("the drag to end at the minimum size", async () => {
        last = await size();
        return last.width <= floor.width && last.height <= floor.height;
      }, { timeout: 10_000 });
      assert.deepEqual(last, floor, `after the drag: ${JSON.stringify(shrunk)}`);
    });
  });
});

// Where the windows land under the window managers people run: the projection full screen on
// its monitor at start, from "Projetar em", after the screen swap and when its monitor comes
// back, the main window in view beside it, and the main window's place across a restart.
// Each window manager places a newly mapped window by its own rules and fills the monitor a
// window happens to be on; the program has to end up where it asked all the same.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  MONITORS,
  PROJECTION_TITLE,
  PROJECT_HERE,
  PROJECT_ON_B_FROM_HERE,
  SWAP,
  WINDOW_MANAGERS,
  inside,
  invokeOk,
  mainFrame,
  placeOnDisk,
  programOnDesktop,
  settledPlace,
  storageReport,
  storedPlace,
  visibleWindows,
  waitFor,
} from "./lib/index.mjs";

for (const windowManager of WINDOW_MANAGERS) {
  describe(`under ${windowManager}`, { timeout: 300_000 }, () => {
    const run = programOnDesktop({ windowManager });

    before(async () => {
      await run.setUp();
      await run.start();
    });
    after(() => run.tearDown());

    it("opens the projection full screen on B at start, the main window in view on A", async () => {
      await run.projectionCovers(MONITORS.B, MONITORS.A);
      assert.match(await run.header(), /^a projetar em B/);
    });

    it("moves the projection into this window and back onto B from Projetar em", async () => {
      await run.projectOn(PROJECT_HERE, { swapAvailable: true });
      await waitFor("the projection in this window", async () => (await run.header()).startsWith("neste ecrã"));
      await run.noProjection();

      await run.projectOn(PROJECT_ON_B_FROM_HERE, { swapAvailable: false });
      await waitFor("the projection on B", async () => (await run.header()).startsWith("a projetar em B"));
      await run.projectionCovers(MONITORS.B, MONITORS.A);
    });

    it("swaps the screens and back: the main window and the projection change monitors", async () => {
      for (const [mainOn, projectionOn] of [[MONITORS.B, MONITORS.A], [MONITORS.A, MONITORS.B]]) {
        await run.swapIs(true);
        await run.menu.chooseAt(SWAP);
        await waitFor(`the projection on ${projectionOn.name}`, async () =>
          (await run.header()).startsWith(`a projetar em ${projectionOn.name}`), { timeout: 10_000 });
        await run.projectionCovers(projectionOn, mainOn);
        // The frame, as the host knows it, is centred on the monitor the main window went to.
        const frame = await mainFrame(run.page);
        const off = {
          x: frame.x + frame.width / 2 - (mainOn.x + mainOn.width / 2),
          y: frame.y + frame.height / 2 - (mainOn.y + mainOn.height / 2),
        };
        assert.ok(Math.abs(off.x) <= 1 && Math.abs(off.y) <= 1, `frame ${JSON.stringify(frame)} not centred on ${mainOn.name}`);
      }
    });

    it("closes the projection when B is unplugged and opens it over B again when B comes back", async () => {
      await run.unplugAndPlugB();
      await run.projectionCovers(MONITORS.B, MONITORS.A);
    });

    it("reopens the main window where it was moved and resized to, and the projection on the other monitor", async () => {
      // A client's own requests, which every window manager carries out for a normal window.
      await run.display.x.move(run.mainWindow, 2_100, 150);
      await run.display.x.requestSize(run.mainWindow, 1_200, 800);
      let place;
      await waitFor("the place on B to be stored", async () => {
        place = await settledPlace(run.page, "the stored place to follow the window");
        return place.x >= MONITORS.B.x && place.w === 1_200;
      }, { timeout: 15_000 });
      const leftAt = await run.mainRect();
      assert.ok(inside(leftAt, MONITORS.B), JSON.stringify(leftAt));
      // The main window on the projection's monitor takes the projection back into itself.
      await run.noProjection();

      await run.quit();
      // What reached the disk at quit, and what the restarted page found stored before its
      // own tracking can store anything: a red run then tells a place lost at quit from one lost at start.
      const onDisk = await placeOnDisk(run.home, place);
      await run.start();
      const found = await storedPlace(run.page);
      await run.projectionCovers(MONITORS.A, MONITORS.B).catch(async (error) => {
        error.message += ` (on disk after quit: ${onDisk}, stored at start: ${JSON.stringify(found)}, left: ${JSON.stringify(place)};` +
          ` ${await storageReport(run.page, run.home)})`;
        throw error;
      });
      await waitFor("the window where it was left", async () =>
        JSON.stringify(await run.mainRect()) === JSON.stringify(leftAt), { timeout: 10_000 }).catch(async (error) => {
        error.message += `: ${JSON.stringify(await run.mainRect())}, left at ${JSON.stringify(leftAt)}` +
          ` (on disk after quit: ${onDisk}, stored at start: ${JSON.stringify(found)}; ${await storageReport(run.page, run.home)})`;
        throw error;
      });
      assert.deepEqual(await settledPlace(run.page, "the restored place to be stored"), place);
    });
  });
}

// A monitor that the system lists but the window manager does not: here B is a part of Xvfb's
// one output, named only in RandR's monitor list (as a wide output split with
// `xrandr --setmonitor`), and xfwm4 keeps every window on the monitors GTK lists, which are
// the outputs'.
describe("under xfwm4, with B split off the one output", { timeout: 180_000 }, () => {
  const run = programOnDesktop({ windowManager: "xfwm4", server: "xvfb" });

  before(async () => {
    await run.setUp();
    await run.start();
  });
  after(() => run.tearDown());

  it("opens the projection over B, not over the main window", async () => {
    await run.projectionCovers(MONITORS.B, MONITORS.A, { pastTheManager: true });
  });

  it("opens it over B again from Projetar em", async () => {
    await run.projectOn(PROJECT_HERE, { swapAvailable: true });
    await waitFor("the projection in this window", async () => (await run.header()).startsWith("neste ecrã"));
    await run.noProjection();
    await run.projectOn(PROJECT_ON_B_FROM_HERE, { swapAvailable: false });
    await run.projectionCovers(MONITORS.B, MONITORS.A, { pastTheManager: true });
  });
});

// A busy xfwm4 takes in late that the projection window was hidden to be placed past it:
// it then takes the window out of its frame and unmaps it, even when the program has mapped
// it again meanwhile. The manager is held from the moment it shows the window full screen
// until the program has hidden it, and let go on once the program is done with its turn.
describe("under xfwm4, with B split off the one output, when xfwm4 lets the projection go late", { timeout: 180_000 }, () => {
  const run = programOnDesktop({ windowManager: "xfwm4", server: "xvfb" });
  const leftLine = "window: the window manager keeps a full-screen window off B; placed there past it";
  const timesLeft = () => run.program.stderr().split(leftLine).length - 1;
  let held = false;
  const hold = (on) => {
    run.display.signalWindowManager(on ? "SIGSTOP" : "SIGCONT");
    held = on;
  };

  before(async () => {
    await run.setUp();
    await run.start();
    await run.projectionCovers(MONITORS.B, MONITORS.A, { pastTheManager: true });
  });
  after(async () => {
    if (held) hold(false);
    await run.tearDown();
  });

  it("still opens the projection over B", async () => {
    // The manager's full screen lasts until the program's next look, a few tenths of a
    // second; a try whose hold came after the program had already moved on is made again.
    for (let attempt = 1; ; attempt++) {
      await run.projectOn(PROJECT_HERE, { swapAvailable: true });
      await run.noProjection();
      const before = timesLeft();
      await run.projectOn(PROJECT_ON_B_FROM_HERE, { swapAvailable: false });
      const id = await waitFor("xfwm4 to show the projection full screen", async () => {
        const [found] = await visibleWindows(run.display.x, { pid: run.program.pid, title: PROJECTION_TITLE });
        return found && !(await run.display.x.overridesRedirect(found)) &&
          (await run.display.x.netWmState(found)).includes("FULLSCREEN") && found;
      }, { interval: 10 });
      hold(true);
      if (timesLeft() === before && !(await run.display.x.overridesRedirect(id))) {
        await waitFor("the program to take the projection from xfwm4", () => timesLeft() > before);
        await waitFor("the projection hidden from xfwm4", () => run.display.x.overridesRedirect(id));
        // A call on the program's own thread returns after the program's turn that hid it.
        await invokeOk(run.page, "plugin:window|outer_position", { label: "projection" });
        hold(false);
        break;
      }
      hold(false);
      assert.ok(attempt < 5, "xfwm4 was never held while it showed the projection full screen");
    }
    await run.projectionCovers(MONITORS.B, MONITORS.A, { pastTheManager: true });
  });
});

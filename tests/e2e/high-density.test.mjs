// A high-density main monitor (4K) beside a Full HD projector, scaled as desktops scale them:
// one factor for all monitors from the resources' Xft.dpi (125 % and 150 %, as GNOME and Xfce
// set it), or a factor per monitor. The toolkit keeps each monitor's corner at its device
// pixels and scales only the sizes, so its logical desktop has a gap where the main monitor
// ends; the projection must still cover the projector exactly, at start, after the screen
// swap and when the projector comes back, and the main window reopen where it was left, in
// device pixels.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  HIGH_DENSITY_MONITORS,
  SWAP,
  inside,
  programOnDesktop,
  settledPlace,
  waitFor,
} from "./lib/index.mjs";

const { A, B } = HIGH_DENSITY_MONITORS;

const CASES = [
  { scaled: "at 125 % (Xft.dpi 120)", windowManager: "openbox", resources: ["Xft.dpi: 120"] },
  { scaled: "at 150 % (Xft.dpi 144)", windowManager: "xfwm4", resources: ["Xft.dpi: 144"] },
  { scaled: "with A at 125 % and B at 100 %", windowManager: "openbox", env: { QT_SCREEN_SCALE_FACTORS: "A=1.25;B=1" } },
];

for (const { scaled, windowManager, resources, env } of CASES) {
  describe(`a 4K main monitor beside a Full HD projector ${scaled}, under ${windowManager}`, { timeout: 240_000 }, () => {
    const run = programOnDesktop({ windowManager, server: "xorg", monitors: HIGH_DENSITY_MONITORS, resources, env });

    before(async () => {
      await run.setUp();
      await run.start();
    });
    after(() => run.tearDown());

    it("opens the projection over the projector exactly", async () => {
      await run.projectionCovers(B, A);
    });

    it("covers the other monitor exactly after each swap of the screens", async () => {
      for (const [mainOn, projectionOn] of [[B, A], [A, B]]) {
        await run.swapIs(true);
        await run.menu.chooseAt(SWAP);
        await waitFor(`the projection on ${projectionOn.name}`, async () =>
          (await run.header()).startsWith(`a projetar em ${projectionOn.name}`), { timeout: 10_000 });
        await run.projectionCovers(projectionOn, mainOn);
      }
    });

    it("covers the projector exactly again when it is unplugged and plugged back", async () => {
      await run.unplugAndPlugB();
      await run.projectionCovers(B, A);
    });

    it("reopens the main window on the projector where it was left, in device pixels", async () => {
      // Past the gap the toolkit's logical desktop has after A, where a place measured at
      // the wrong monitor's corner or scale lands elsewhere; wider than the window's least
      // width at 150 % (900 × 1.5).
      await run.display.x.move(run.mainWindow, B.x + 180, 60);
      await run.display.x.requestSize(run.mainWindow, 1_500, 900);
      let place;
      let seen;
      await waitFor("the place on B to be stored", async () => {
        place = await settledPlace(run.page, "the stored place to follow the window");
        seen = { place, window: await run.mainRect() };
        return place.x >= B.x && place.w === 1_500;
      }, { timeout: 15_000 }).catch((error) => {
        error.message += `: ${JSON.stringify(seen)}`;
        throw error;
      });
      const leftAt = await run.mainRect();
      assert.ok(inside(leftAt, B), JSON.stringify(leftAt));
      assert.equal(leftAt.width, 1_500, `the stored size is the window's in device pixels: ${JSON.stringify(leftAt)}`);
      await run.noProjection();

      await run.quit();
      await run.start();
      await run.projectionCovers(A, B);
      await waitFor("the window where it was left", async () =>
        JSON.stringify(await run.mainRect()) === JSON.stringify(leftAt), { timeout: 10_000 }).catch(async (error) => {
        error.message += `: ${JSON.stringify(await run.mainRect())}, left at ${JSON.stringify(leftAt)}`;
        throw error;
      });
      assert.deepEqual(await settledPlace(run.page, "the restored place to be stored"), place);
    });
  });
}

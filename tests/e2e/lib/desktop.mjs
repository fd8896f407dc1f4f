// The program on a desktop of its own under one window manager: its main window, page and
// native menu on a home that outlives a restart, and the checks of where its windows are.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { invokeOk } from "./bridge.mjs";
import { startDisplay } from "./display.mjs";
import { nativeMenu, projectionLines, screensLines } from "./menu.mjs";
import { waitForConfigScreen } from "./page.mjs";
import { homeEnvironment } from "./place.mjs";
import { launchProgram } from "./program.mjs";
import { waitFor } from "./wait.mjs";
import { PROJECTION_TITLE, visibleWindows, waitForVisibleWindow } from "./windows.mjs";

// Keys on the menu bar once its first menu is open (see nativeMenu's choose). In "Projeção",
// Down skips "Trocar os ecrãs" while it is unavailable (no projection window); in "Projetar
// em", Right opens on its first enabled entry, B (A is the main window's).
export const PROJECT_HERE = ["Right", "Down", "Down", "Down", "Right", "Down", "Return"]; // "Esta janela (sem 2.º ecrã)"
export const PROJECT_ON_B_FROM_HERE = ["Right", "Down", "Down", "Right", "Return"];
export const SWAP = { right: 1, down: 2 };
export const QUIT = { down: 4 };

/** The main window's frame as the host reports it. */
export async function mainFrame(page) {
  const call = (op) => invokeOk(page, `plugin:window|${op}`, { label: "main" });
  const [position, size] = await Promise.all([call("outer_position"), call("outer_size")]);
  return { ...position, ...size };
}

export const covers = (rect, monitor) =>
  rect.x === monitor.x && rect.y === monitor.y && rect.width === monitor.width && rect.height === monitor.height;
export const inside = (rect, monitor) =>
  rect.x >= monitor.x && rect.y >= monitor.y &&
  rect.x + rect.width <= monitor.x + monitor.width && rect.y + rect.height <= monitor.y + monitor.height;

/**
 * One running program on a display under one window manager, with its main window, page and
 * menu, on a home that outlives a restart. `server`, `monitors` and `resources` go to
 * startDisplay; `env` adds to the program's environment.
 */
export function programOnDesktop({ windowManager, server, monitors, resources, env = {} }) {
  const run = { display: undefined, program: undefined, page: undefined, mainWindow: undefined, menu: undefined };
  let home;
  let shots;

  run.setUp = async () => {
    run.display = await startDisplay({ windowManager, server, monitors, resources });
    home = await mkdtemp(join(tmpdir(), `vadrel-wm-${windowManager}-`));
    run.home = home;
    shots = await mkdtemp(join(tmpdir(), `vadrel-wm-shots-${windowManager}-`));
    // The pointer rests on A, where the technician works.
    await run.display.x.mouseMove(400, 400);
  };

  run.start = async () => {
    run.program = await launchProgram({ display: run.display.display, env: { ...homeEnvironment(home), ...env } });
    run.mainWindow = await waitForVisibleWindow(run.display.x, { pid: run.program.pid, timeout: 20_000 });
    run.page = await run.program.connect("/index.html");
    run.menu = nativeMenu(run.display, run.page, run.mainWindow, shots);
    await waitForConfigScreen(run.page);
    await waitFor("the screens submenu to list both monitors", async () => (await screensLines(run.page)).length === 4, {
      timeout: 10_000,
    });
  };

  run.header = () => run.page.evaluate(`document.querySelector(".pout").textContent`);

  /**
   * Chooses an entry of "Projetar em" with `keys` once the host's menu has the availability
   * the keys count on: Down skips "Trocar os ecrãs" only once the page has made it
   * unavailable, a moment after the projection has closed (and available again a moment
   * after it has opened).
   */
  run.projectOn = async (keys, { swapAvailable }) => {
    await run.swapIs(swapAvailable);
    await run.menu.choose(keys);
  };

  /** Waits until the host's menu has "Trocar os ecrãs" available, or unavailable. */
  run.swapIs = (available) => {
    const swap = `Trocar os ecrãs (controlador ⇄ projeção)${available ? "" : " (off)"}`;
    return waitFor(`"Trocar os ecrãs" ${available ? "available" : "unavailable"} in the menu`, async () =>
      (await projectionLines(run.page))[3] === swap);
  };

  /** The main window's client area on the X screen. */
  run.mainRect = () => run.display.x.geometry(run.mainWindow);

  /**
   * Waits until the one projection window covers `monitor` exactly and the main window is
   * in view beside it (mapped, on `mainOn`, clear of the projection); resolves with the
   * projection's window id. The projection stays the window manager's own unless
   * `pastTheManager`.
   */
  run.projectionCovers = async (monitor, mainOn, { pastTheManager = false } = {}) => {
    let seen;
    try {
      return await waitFor(`the projection over ${monitor.name} and the main window on ${mainOn.name}`, async () => {
        const ids = await visibleWindows(run.display.x, { pid: run.program.pid, title: PROJECTION_TITLE });
        const projection = ids.length === 1 ? await run.display.x.geometry(ids[0]) : null;
        const main = await run.mainRect();
        seen = { projections: ids.length, projection, main };
        seen.pastTheManager = projection && (await run.display.x.overridesRedirect(ids[0]));
        return projection && covers(projection, monitor) && inside(main, mainOn) &&
          seen.pastTheManager === pastTheManager && (await run.display.x.isViewable(run.mainWindow)) && ids[0];
      }, { timeout: 15_000 });
    } catch (error) {
      const file = join(shots, `projection-not-on-${monitor.name}.png`);
      await run.display.screenshot(file).catch(() => {});
      error.message += `: ${JSON.stringify(seen)} (screenshot ${file})`;
      throw error;
    }
  };

  run.noProjection = () =>
    waitFor("no projection window", async () =>
      (await visibleWindows(run.display.x, { pid: run.program.pid, title: PROJECTION_TITLE })).length === 0);

  /**
   * Unplugs B and waits until the projection has come into the main window, then plugs B back
   * and waits until the page projects on B again.
   */
  run.unplugAndPlugB = async () => {
    await run.display.unplugB();
    await waitFor("the projection in this window", async () => (await run.header()).startsWith("neste ecrã"), {
      timeout: 10_000,
    });
    await run.noProjection();
    await run.display.plugB();
    await waitFor("the projection back on B", async () => (await run.header()).startsWith("a projetar em B"), {
      timeout: 15_000,
    });
  };

  /** Ends the program through the menu's "Sair"; it must end with exit code 0. */
  run.quit = async () => {
    await run.menu.chooseAt(QUIT);
    const { code, signal } = await run.program.waitExit(30_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, `stderr: ${run.program.stderr()}`);
    run.page.close();
    await run.program.reap();
    run.program = undefined;
  };

  run.tearDown = async () => {
    run.page?.close();
    await run.program?.stop();
    await run.display?.stop();
    if (home) await rm(home, { recursive: true, force: true });
    if (shots) await rm(shots, { recursive: true, force: true });
  };
  return run;
}

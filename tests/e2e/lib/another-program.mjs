// Another program on the display, for the tests of who has the focus: an xev window titled
// "another program". xev prints every event it selects with the X server time it carries;
// what a toolkit does with the user's input, the helper does for it.
import { startProcess } from "./processes.mjs";
import { waitFor } from "./wait.mjs";
import { runTool } from "./x11.mjs";

/** The other program's window title. */
export const ANOTHER_PROGRAM_TITLE = "another program";

/**
 * Starts the other program on `display` (a startDisplay handle), its window selecting the
 * xev event groups `events` (all of them when empty) and placed at `geometry` (X geometry,
 * e.g. "400x300+2400+200") when given. Resolves once its window is visible.
 */
export async function anotherProgram(display, { events = [], geometry } = {}) {
  const args = ["-name", ANOTHER_PROGRAM_TITLE, ...events.flatMap((group) => ["-event", group])];
  if (geometry) args.push("-geometry", geometry);
  const xev = startProcess("xev", args, { env: { ...process.env, DISPLAY: display.display } });
  const times = (kind) => [...xev.stdout().matchAll(new RegExp(`^${kind} event,[^]*?time (\\d+)`, "gm"))];
  try {
    let id;
    await waitFor("the other program's window", async () => {
      [id] = await display.x.search({ name: `^${ANOTHER_PROGRAM_TITLE}$`, onlyVisible: true });
      return id !== undefined;
    });
    return {
      id,
      stdout: xev.stdout,
      /** The X server time of the last event of this kind ("KeyPress", "PropertyNotify"…) it received. */
      lastTime(kind) {
        const all = times(kind);
        return all.length ? Number(all.at(-1)[1]) : undefined;
      },
      /**
       * The user's input: runs `act` (real input, e.g. a key press or click through xdotool),
       * waits for the event of `kind` ("KeyPress", "ButtonPress") it makes to reach the
       * window, and then does what every toolkit does on input: makes that event's time the
       * window's user time (_NET_WM_USER_TIME). Resolves with that time.
       */
      async input(kind, act) {
        const seen = times(kind).length;
        await act();
        await waitFor(`the ${kind} to reach the other program`, async () => times(kind).length > seen);
        const time = this.lastTime(kind);
        await runTool("xprop", ["-id", String(id), "-f", "_NET_WM_USER_TIME", "32c", "-set", "_NET_WM_USER_TIME", String(time)], {
          display: display.display,
        });
        return time;
      },
      stop: () => xev.stop(),
    };
  } catch (error) {
    await xev.stop();
    throw error;
  }
}

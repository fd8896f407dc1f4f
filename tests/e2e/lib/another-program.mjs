// Another program on the display, for the tests of who has the focus: an xev window titled
// "another program". xev prints every event it selects with the X server time it carries.
import { startProcess } from "./processes.mjs";
import { waitFor } from "./wait.mjs";

/** The other program's window title. */
export const ANOTHER_PROGRAM_TITLE = "another program";

/**
 * Starts the other program on `display` (a startDisplay handle), its window selecting the
 * xev event groups `events` (all of them when empty) and placed at `geometry` (X geometry,
 * e.g. "400x300+2400+200") when given. Resolves once its window is visible, with its `id`,
 * its output, the server time of the last event of a kind (`lastTime("KeyPress")`) and `stop`.
 */
export async function anotherProgram(display, { events = [], geometry } = {}) {
  const args = ["-name", ANOTHER_PROGRAM_TITLE, ...events.flatMap((group) => ["-event", group])];
  if (geometry) args.push("-geometry", geometry);
  const xev = startProcess("xev", args, { env: { ...process.env, DISPLAY: display.display } });
  try {
    let id;
    await waitFor("the other program's window", async () => {
      [id] = await display.x.search({ name: `^${ANOTHER_PROGRAM_TITLE}$`, onlyVisible: true });
      return id !== undefined;
    });
    return {
      id,
      stdout: xev.stdout,
      /** The X server time of the last event of this kind ("KeyPress", "PropertyNotify"…) xev printed. */
      lastTime(kind) {
        const times = [...xev.stdout().matchAll(new RegExp(`^${kind} event,[^]*?time (\\d+)`, "gm"))];
        return times.length ? Number(times.at(-1)[1]) : undefined;
      },
      stop: () => xev.stop(),
    };
  } catch (error) {
    await xev.stop();
    throw error;
  }
}

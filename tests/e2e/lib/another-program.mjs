// Another program on the display, for the tests of who has the focus: an xev window titled
// "another program". xev prints every event it selects with the X server time it carries;
// what a toolkit does with the user's input, the helper does for it. In a Wayland session,
// wev is a native Wayland program beside it.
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

/**
 * A native Wayland program in the Wayland session of `display` (a startDisplay handle of
 * session "wayland"): wev, which prints every event the compositor sends it, its window's
 * states among them. What Xwayland's tools cannot see of it, its window's "activated" state
 * tells: whether the compositor has given it the focus. Resolves once the window has been
 * configured.
 */
export async function anotherWaylandProgram(display) {
  const { XDG_RUNTIME_DIR, WAYLAND_DISPLAY } = display.sessionEnv;
  // wev prints through stdio, which buffers whole blocks into a pipe.
  const wev = startProcess("stdbuf", ["-oL", "wev"], { env: { ...process.env, XDG_RUNTIME_DIR, WAYLAND_DISPLAY } });
  // Each event starts a line with "[", its details follow on indented lines; a toplevel's
  // configure (size, then states) takes effect with the surface's configure after it.
  const activatedStates = () => {
    const events = wev.stdout().split(/^(?=\[)/m);
    return events.flatMap((event, i) =>
      /xdg_toplevel\] configure:/.test(event) && /xdg_surface\] configure:/.test(events[i + 1] ?? "")
        ? [/^\s+activated\b/m.test(event)]
        : []);
  };
  try {
    await waitFor("the Wayland program's window to be configured", () => activatedStates().length > 0);
    return {
      /** Whether the compositor's last configure of its window made it the active one. */
      activated: () => activatedStates().at(-1) === true,
      stdout: wev.stdout,
      stop: () => wev.stop(),
    };
  } catch (error) {
    await wev.stop();
    throw error;
  }
}

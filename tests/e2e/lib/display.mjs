// A private X display for one test file: two 1920 × 1080 monitors side by side, A (primary)
// on the left and B on the right, under a window manager, since placement, full screen,
// maximize, minimize, frames and focus are the window manager's. Monitor B can be unplugged
// and plugged back.
//
// Under openbox the display is Xvfb, whose one screen is split into the two monitors with
// `xrandr --setmonitor`. xfwm4 (through GTK's monitor list) and mutter know only monitors
// that hold a RandR output, and Xvfb has one output; their displays are Xorg with the dummy
// driver, whose outputs DUMMY0 and DUMMY1 are the monitors, named A and B.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startProcess } from "./processes.mjs";
import { waitFor, withTimeout } from "./wait.mjs";
import { runTool, x11 } from "./x11.mjs";

/** The two monitors, in physical pixels (xrandr's mm sizes give about 96 dpi). */
export const MONITORS = Object.freeze({
  A: Object.freeze({ name: "A", x: 0, y: 0, width: 1920, height: 1080 }),
  B: Object.freeze({ name: "B", x: 1920, y: 0, width: 1920, height: 1080 }),
});

/** The window managers the program is tested under (the first is every test's default). */
export const WINDOW_MANAGERS = Object.freeze(["openbox", "xfwm4", "mutter"]);

const XORG_CONFIG = join(dirname(fileURLToPath(import.meta.url)), "xorg-dummy.conf");

function monitorSpec({ x, y, width, height }) {
  return `${width}/508x${height}/286+${x}+${y}`;
}

async function readDisplayNumber(server, what) {
  const channel = server.child.stdio[3];
  let text = "";
  const number = new Promise((resolve, reject) => {
    channel.setEncoding("utf8");
    channel.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(Number(text.trim()));
    });
    server.exited.then(() => reject(new Error(`${what} ended: ${server.stderr().trim().slice(-2_000)}`)));
  });
  return withTimeout(number, 30_000, `${what} to choose a display number`);
}

/**
 * The dummy driver reports an output it has just been given a mode as disconnected until
 * the outputs are probed, and GTK leaves disconnected outputs out of its monitor list; a
 * plain query probes them, as a real monitor's plugging would.
 */
const probeOutputs = (xrandr) => xrandr("--query");

/** The X servers: how each starts, lays out A and B, and unplugs and plugs B. */
const SERVERS = {
  xvfb: {
    start: () =>
      startProcess("Xvfb", ["-displayfd", "3", "-screen", "0", "3840x1080x24", "-nolisten", "tcp", "-noreset"], {
        extraStdio: ["pipe"],
      }),
    async layOut(xrandr) {
      await xrandr("--setmonitor", "*A", monitorSpec(MONITORS.A), "screen");
      await xrandr("--setmonitor", "B", monitorSpec(MONITORS.B), "none");
    },
    unplugB: (xrandr) => xrandr("--delmonitor", "B"),
    plugB: (xrandr) => xrandr("--setmonitor", "B", monitorSpec(MONITORS.B), "none"),
  },
  xorg: {
    start: (workDir) =>
      startProcess("Xorg", [
        "-displayfd", "3", "-config", XORG_CONFIG, "-configdir", join(workDir, "no-config"),
        "-logfile", join(workDir, "xorg.log"), "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts",
      ], { extraStdio: ["pipe"], cwd: workDir }),
    async layOut(xrandr) {
      await xrandr("--addmode", "DUMMY1", "1920x1080");
      await xrandr("--output", "DUMMY1", "--mode", "1920x1080", "--pos", `${MONITORS.B.x}x${MONITORS.B.y}`);
      // The outputs' own monitors take the names the tests use.
      await xrandr("--setmonitor", "*A", "auto", "DUMMY0");
      await xrandr("--setmonitor", "B", "auto", "DUMMY1");
      await probeOutputs(xrandr);
    },
    async unplugB(xrandr) {
      await xrandr("--delmonitor", "B");
      await xrandr("--output", "DUMMY1", "--off");
    },
    async plugB(xrandr) {
      await xrandr("--output", "DUMMY1", "--mode", "1920x1080", "--pos", `${MONITORS.B.x}x${MONITORS.B.y}`);
      await xrandr("--setmonitor", "B", "auto", "DUMMY1");
      await probeOutputs(xrandr);
    },
    // Both outputs in one call, as a display settings tool applies a layout; monitor B
    // follows its output.
    mirrorB: (xrandr) => placeOutputs(xrandr, MONITORS.A),
    extendB: (xrandr) => placeOutputs(xrandr, MONITORS.B),
  },
};

/** DUMMY0 on A's place and DUMMY1 at `b`, in one xrandr call, then probed. */
async function placeOutputs(xrandr, b) {
  await xrandr("--output", "DUMMY0", "--mode", "1920x1080", "--pos", `${MONITORS.A.x}x${MONITORS.A.y}`,
    "--output", "DUMMY1", "--mode", "1920x1080", "--pos", `${b.x}x${b.y}`);
  await probeOutputs(xrandr);
}

/**
 * The window managers: the server each runs on and its command. xfwm4 and mutter read their
 * settings over a session bus of their own; each starts with a home of its own, so that no
 * setting of an earlier run is read.
 */
const WINDOW_MANAGER_SETUPS = {
  openbox: { server: "xvfb", command: ["openbox", []] },
  xfwm4: { server: "xorg", command: ["dbus-run-session", ["--", "xfwm4", "--compositor=off"]] },
  mutter: { server: "xorg", command: ["dbus-run-session", ["--", "mutter", "--x11", "--sm-disable"]] },
};

/**
 * Starts an X server on a free display number (the server picks it: -displayfd), sets up
 * monitors A and B, and starts the window manager (`windowManager`, one of
 * WINDOW_MANAGERS). `server` ("xvfb" or "xorg") overrides the window manager's own: under
 * Xvfb, monitor B is a part of the one output that only RandR's monitor list names. With
 * `mirrored` (Xorg only), B is on A's place, showing the same part of the desktop, by the
 * time the display is handed over.
 * Resolves with the display handle.
 */
export async function startDisplay({ windowManager = "openbox", server: serverName, mirrored = false } = {}) {
  const setup = WINDOW_MANAGER_SETUPS[windowManager];
  if (!setup) throw new Error(`unknown window manager ${windowManager}`);
  const kind = serverName ?? setup.server;
  const server = SERVERS[kind];
  if (!server) throw new Error(`unknown X server ${kind}`);
  if (mirrored && !server.mirrorB) throw new Error(`${kind} cannot mirror B`);
  const workDir = await mkdtemp(join(tmpdir(), `vadrel-display-${windowManager}-${kind}-`));
  const xserver = server.start(workDir);
  let manager;
  const stopAll = async (limit) => {
    await manager?.stop(limit);
    await xserver.stop(limit);
    await rm(workDir, { recursive: true, force: true });
  };
  try {
    const display = `:${await readDisplayNumber(xserver, kind)}`;
    const xrandr = (...args) => runTool("xrandr", args, { display });
    await server.layOut(xrandr);

    const [command, args] = setup.command;
    const home = join(workDir, "home");
    manager = startProcess(command, args, {
      env: {
        ...process.env,
        DISPLAY: display,
        HOME: home,
        XDG_CONFIG_HOME: join(home, ".config"),
        XDG_CACHE_HOME: join(home, ".cache"),
        XDG_DATA_HOME: join(home, ".local/share"),
        GSETTINGS_BACKEND: "memory",
      },
      cwd: workDir,
    });
    await waitFor(`${windowManager} to manage the screen`, async () => {
      const out = await runTool("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { display });
      return /window id #/.test(out);
    }, { timeout: 20_000 });
    // After the manager has started: mutter lays the outputs out side by side as it starts, as
    // a desktop session applies its own layout before the user's.
    if (mirrored) await server.mirrorB(xrandr);

    return {
      display,
      windowManager,
      x: x11(display),
      /** Names of the monitors xrandr lists now, in its order. */
      async monitors() {
        const out = await xrandr("--listmonitors");
        return [...out.matchAll(/^\s*\d+: [+*]*(\S+)/gm)].map((match) => match[1]);
      },
      unplugB: () => server.unplugB(xrandr),
      plugB: () => server.plugB(xrandr),
      /** B onto A's place, mirroring it, and back beside it (Xorg only). */
      mirrorB: () => server.mirrorB(xrandr),
      extendB: () => server.extendB(xrandr),
      /** Saves the whole screen, both monitors, as a PNG. */
      screenshot: (file) => runTool("import", ["-window", "root", file], { display, timeout: 15_000 }),
      stop: () => stopAll(3_000),
    };
  } catch (error) {
    await stopAll(1_000);
    throw error;
  }
}

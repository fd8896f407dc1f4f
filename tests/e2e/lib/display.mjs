// A private X display for one test file: two 1920 × 1080 monitors side by side, A (primary)
// on the left and B on the right, under a window manager, since placement, full screen,
// maximize, minimize, frames and focus are the window manager's. Monitor B can be unplugged
// and plugged back. Another layout (HIGH_DENSITY_MONITORS: a 4K A beside a Full HD B) can be
// asked for instead.
//
// Under openbox the display is Xvfb, whose one screen is split into the two monitors with
// `xrandr --setmonitor`. xfwm4 (through GTK's monitor list) and mutter know only monitors
// that hold a RandR output, and Xvfb has one output; their displays are Xorg with the dummy
// driver, whose outputs DUMMY0 and DUMMY1 are the monitors, named A and B.
//
// A Wayland session is a display kind of its own: the compositor, headless with two virtual
// monitors, manages the windows of both kinds, and its Xwayland is the X display.
import { readFileSync } from "node:fs";
import { chmod, mkdir, mkdtemp, readdir, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { processTree, startProcess } from "./processes.mjs";
import { waitFor, withTimeout } from "./wait.mjs";
import { runTool, x11 } from "./x11.mjs";

/** The two monitors, in physical pixels (xrandr's mm sizes give about 96 dpi). */
export const MONITORS = Object.freeze({
  A: Object.freeze({ name: "A", x: 0, y: 0, width: 1920, height: 1080 }),
  B: Object.freeze({ name: "B", x: 1920, y: 0, width: 1920, height: 1080 }),
});

/**
 * A high-density main monitor beside a Full HD projector, in physical pixels: a 4K A
 * (primary) and B to its right, top edges aligned.
 */
export const HIGH_DENSITY_MONITORS = Object.freeze({
  A: Object.freeze({ name: "A", x: 0, y: 0, width: 3840, height: 2160 }),
  B: Object.freeze({ name: "B", x: 3840, y: 0, width: 1920, height: 1080 }),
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

const mode = ({ width, height }) => `${width}x${height}`;
const position = ({ x, y }) => `${x}x${y}`;

/**
 * The X servers: how each starts, lays out A and B (`monitors`, as MONITORS has them), and
 * unplugs and plugs B.
 */
const SERVERS = {
  xvfb: {
    start: (workDir, monitors) => {
      const right = Math.max(...Object.values(monitors).map((m) => m.x + m.width));
      const bottom = Math.max(...Object.values(monitors).map((m) => m.y + m.height));
      return startProcess("Xvfb", ["-displayfd", "3", "-screen", "0", `${right}x${bottom}x24`, "-nolisten", "tcp", "-noreset"], {
        extraStdio: ["pipe"],
      });
    },
    async layOut(xrandr, monitors) {
      await xrandr("--setmonitor", "*A", monitorSpec(monitors.A), "screen");
      await xrandr("--setmonitor", "B", monitorSpec(monitors.B), "none");
    },
    unplugB: (xrandr) => xrandr("--delmonitor", "B"),
    plugB: (xrandr, monitors) => xrandr("--setmonitor", "B", monitorSpec(monitors.B), "none"),
  },
  xorg: {
    start: (workDir) =>
      startProcess("Xorg", [
        "-displayfd", "3", "-config", XORG_CONFIG, "-configdir", join(workDir, "no-config"),
        "-logfile", join(workDir, "xorg.log"), "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts",
      ], { extraStdio: ["pipe"], cwd: workDir }),
    async layOut(xrandr, monitors) {
      if (mode(monitors.A) !== mode(MONITORS.A)) {
        await xrandr("--output", "DUMMY0", "--mode", mode(monitors.A), "--pos", position(monitors.A));
      }
      await xrandr("--addmode", "DUMMY1", mode(monitors.B));
      await xrandr("--output", "DUMMY1", "--mode", mode(monitors.B), "--pos", position(monitors.B));
      // The outputs' own monitors take the names the tests use.
      await xrandr("--setmonitor", "*A", "auto", "DUMMY0");
      await xrandr("--setmonitor", "B", "auto", "DUMMY1");
      await probeOutputs(xrandr);
    },
    async unplugB(xrandr) {
      await xrandr("--delmonitor", "B");
      await xrandr("--output", "DUMMY1", "--off");
    },
    async plugB(xrandr, monitors) {
      await xrandr("--output", "DUMMY1", "--mode", mode(monitors.B), "--pos", position(monitors.B));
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
 * `session` "wayland", `windowManager` is a Wayland compositor instead (one of
 * WAYLAND_COMPOSITORS), which starts the X display (see startWaylandSession). With
 * `mirrored` (Xorg only), B is on A's place, showing the same part of the desktop, by the
 * time the display is handed over. `monitors` lays A and B out otherwise than MONITORS
 * (HIGH_DENSITY_MONITORS); the handle's `layout` is the one in use. `resources` (X resource
 * lines, such as "Xft.dpi: 120") are merged into the display's resource database before the
 * window manager starts, as a desktop session sets them before its programs start.
 * Resolves with the display handle.
 */
export async function startDisplay({
  windowManager = "openbox",
  server: serverName,
  session = "x11",
  mirrored = false,
  monitors: layout = MONITORS,
  resources = [],
} = {}) {
  if (session === "wayland") return startWaylandSession(windowManager);
  const setup = WINDOW_MANAGER_SETUPS[windowManager];
  if (!setup) throw new Error(`unknown window manager ${windowManager}`);
  const kind = serverName ?? setup.server;
  const server = SERVERS[kind];
  if (!server) throw new Error(`unknown X server ${kind}`);
  if (mirrored && !server.mirrorB) throw new Error(`${kind} cannot mirror B`);
  const workDir = await mkdtemp(join(tmpdir(), `vadrel-display-${windowManager}-${kind}-`));
  const xserver = server.start(workDir, layout);
  let manager;
  const stopAll = async (limit) => {
    await manager?.stop(limit);
    await xserver.stop(limit);
    await rm(workDir, { recursive: true, force: true });
  };
  try {
    const display = `:${await readDisplayNumber(xserver, kind)}`;
    const xrandr = (...args) => runTool("xrandr", args, { display });
    await server.layOut(xrandr, layout);
    if (resources.length > 0) {
      const file = join(workDir, "resources");
      await writeFile(file, resources.join("\n") + "\n");
      await runTool("xrdb", ["-merge", file], { display });
    }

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
      layout,
      x: x11(display),
      /** Names of the monitors xrandr lists now, in its order. */
      async monitors() {
        const out = await xrandr("--listmonitors");
        return [...out.matchAll(/^\s*\d+: [+*]*(\S+)/gm)].map((match) => match[1]);
      },
      /**
       * Sends `signal` to the window manager and its helpers: "SIGSTOP" holds it, as a busy
       * machine holds it back; "SIGCONT" lets it go on with what came meanwhile.
       */
      signalWindowManager(signal) {
        for (const pid of processTree(manager.pid)) process.kill(pid, signal);
      },
      unplugB: () => server.unplugB(xrandr, layout),
      plugB: () => server.plugB(xrandr, layout),
      /** B onto A's place, mirroring it, and back beside it (Xorg only). */
      mirrorB: () => server.mirrorB(xrandr),
      extendB: () => server.extendB(xrandr),
      /**
       * Saves the whole screen, both monitors, as a PNG; with `window`, only the screen's area
       * under that window, with whatever shows over it.
       */
      screenshot: (file, { window } = {}) =>
        runTool("import", window === undefined ? ["-window", "root", file] : ["-window", String(window), "-screen", file], {
          display,
          timeout: 15_000,
        }),
      stop: () => stopAll(3_000),
    };
  } catch (error) {
    await stopAll(1_000);
    throw error;
  }
}

/**
 * Wayland compositors for a Wayland session. Each manages X11 windows too, on the Xwayland it
 * starts, names that X display in its log and writes the display's authority file into the
 * session's runtime folder. Monitors A and B are its virtual ones, side by side as MONITORS
 * has them; Xwayland names them XWAYLAND0 and XWAYLAND1.
 */
export const WAYLAND_COMPOSITORS = Object.freeze(["mutter"]);

const COMPOSITOR_SETUPS = {
  mutter: {
    command: (socket) => ["dbus-run-session", ["--", "mutter", "--wayland", "--headless", "--virtual-monitor",
      `${MONITORS.A.width}x${MONITORS.A.height}`, "--virtual-monitor", `${MONITORS.B.width}x${MONITORS.B.height}`,
      "--wayland-display", socket]],
    desktop: "GNOME",
    xDisplay: /Using public X11 display (:\d+)/,
    xauthority: /^\.mutter-Xwaylandauth\./,
  },
};

const X11_SOCKETS = "/tmp/.X11-unix";

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    // ended meanwhile
    return undefined;
  }
}

/**
 * Mutter starts Xwayland only when the X sockets' folder is open to everyone with the sticky
 * bit, as a system makes it at boot; a folder that mutter made itself earlier keeps the mode
 * of its process's umask.
 */
async function openX11Sockets() {
  await mkdir(X11_SOCKETS, { recursive: true });
  const { mode, uid } = await stat(X11_SOCKETS);
  if ((mode & 0o1777) === 0o1777) return;
  if (uid !== process.getuid?.()) throw new Error(`${X11_SOCKETS} has mode ${(mode & 0o7777).toString(8)}, not 1777`);
  await chmod(X11_SOCKETS, 0o1777);
}

/**
 * Starts a Wayland session of `compositor` with a runtime folder and a home of its own and
 * waits until it manages the X screen of its Xwayland. The handle has what startDisplay's has
 * (monitor B cannot be unplugged), and `sessionEnv`: what a program started in the session
 * finds in its environment besides DISPLAY.
 */
async function startWaylandSession(compositor) {
  const setup = COMPOSITOR_SETUPS[compositor];
  if (!setup) throw new Error(`unknown Wayland compositor ${compositor}`);
  await openX11Sockets();
  const workDir = await mkdtemp(join(tmpdir(), `vadrel-display-${compositor}-wayland-`));
  const runtimeDir = join(workDir, "runtime");
  const home = join(workDir, "home");
  await mkdir(runtimeDir, { mode: 0o700 });
  const socket = "wayland-e2e";
  const [command, args] = setup.command(socket);
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_RUNTIME_DIR: runtimeDir,
    GSETTINGS_BACKEND: "memory",
  };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const server = startProcess(command, args, { env, cwd: workDir });
  const stopAll = async (limit) => {
    // The compositor first, alone: ended together with its Xwayland, it leaves the lock files
    // of its X displays behind.
    const own = processTree(server.pid).find((pid) => commandName(pid) === compositor);
    if (own !== undefined) {
      try {
        process.kill(own, "SIGTERM");
        await withTimeout(server.exited, limit, `${compositor} to end`);
      } catch {
        // gone already, or slow: the group's end below takes it
      }
    }
    await server.stop(limit);
    await rm(workDir, { recursive: true, force: true });
  };
  let ended = false;
  server.exited.then(() => (ended = true), () => (ended = true));
  const running = (what) => {
    if (ended) throw new Error(`${compositor} ended while waiting for ${what}: ${server.stderr().trim().slice(-2_000)}`);
  };
  try {
    const display = await waitFor(`${compositor} to name its X display`, () => {
      running("its X display");
      return setup.xDisplay.exec(server.stderr())?.[1];
    }, { timeout: 30_000 });
    const xauthority = join(runtimeDir, await waitFor("the X display's authority file", async () => {
      running("the authority file");
      return (await readdir(runtimeDir)).find((name) => setup.xauthority.test(name));
    }, { timeout: 30_000 }));
    await waitFor(`${compositor} to manage the X screen`, async () => {
      running("the X screen");
      const out = await runTool("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { display, xauthority });
      return /window id #/.test(out);
    }, { timeout: 20_000 });

    const x = x11(display, { xauthority });
    const unplugged = () => Promise.reject(new Error(`monitor B is one of ${compositor}'s own: it stays plugged`));
    return {
      display,
      windowManager: compositor,
      x,
      sessionEnv: Object.freeze({
        XDG_RUNTIME_DIR: runtimeDir,
        WAYLAND_DISPLAY: socket,
        XDG_SESSION_TYPE: "wayland",
        XDG_CURRENT_DESKTOP: setup.desktop,
        XAUTHORITY: xauthority,
      }),
      /** Names of the monitors Xwayland lists now, in its order. */
      async monitors() {
        const out = await runTool("xrandr", ["--listmonitors"], { display, xauthority });
        return [...out.matchAll(/^\s*\d+: [+*]*(\S+)/gm)].map((match) => match[1]);
      },
      unplugB: unplugged,
      plugB: unplugged,
      /** Saves the X screen as a PNG: the X11 windows only, not the Wayland programs' windows. */
      screenshot: (file) => runTool("import", ["-window", "root", file], { display, xauthority, timeout: 15_000 }),
      stop: () => stopAll(3_000),
    };
  } catch (error) {
    await stopAll(1_000);
    throw error;
  }
}

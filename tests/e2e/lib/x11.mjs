// X11 look-ups and real input through xdotool, xprop and xwininfo on one display.
import { execFile } from "node:child_process";

/**
 * Runs an X tool on `display` and resolves with its standard output; `xauthority` names the
 * authority file of a display that asks for one. Rejects with the tool's exit code and
 * standard error, or when it runs longer than `timeout` ms.
 */
export function runTool(tool, args, { display, xauthority, timeout = 5_000, allowFailure = false } = {}) {
  const env = display ? { ...process.env, DISPLAY: display } : { ...process.env };
  if (xauthority) env.XAUTHORITY = xauthority;
  return new Promise((resolve, reject) => {
    execFile(tool, args, { env, timeout, killSignal: "SIGKILL" }, (error, stdout, stderr) => {
      if (error && !(allowFailure && typeof error.code === "number")) {
        const why = error.killed ? `killed after ${timeout} ms` : `exit ${error.code}`;
        reject(new Error(`${tool} ${args.join(" ")}: ${why}: ${String(stderr).trim()}`));
        return;
      }
      resolve(String(stdout));
    });
  });
}

/** The X11 helpers bound to one display (":N"), with its authority file when it asks for one. */
export function x11(display, { xauthority } = {}) {
  const tool = (name, args, options) => runTool(name, args, { display, xauthority, ...options });
  const xdotool = (...args) => tool("xdotool", args);

  return {
    display,

    /**
     * Window ids matching every given condition: `name` (a regular expression on the
     * title), `pid`, `onlyVisible` (mapped and viewable). None found is an empty list.
     */
    async search({ name, pid, onlyVisible = false } = {}) {
      const args = ["search", "--all"];
      if (onlyVisible) args.push("--onlyvisible");
      if (pid !== undefined) args.push("--pid", String(pid));
      args.push("--name", name ?? ".*");
      // xdotool exits with 1 when nothing matches.
      const out = await tool("xdotool", args, { allowFailure: true });
      return out.split("\n").filter(Boolean).map(Number);
    },

    /** Position (root coordinates) and size of a window. */
    async geometry(id) {
      const out = await xdotool("getwindowgeometry", String(id));
      const position = /Position:\s*(-?\d+),(-?\d+)/.exec(out);
      const size = /Geometry:\s*(\d+)x(\d+)/.exec(out);
      if (!position || !size) throw new Error(`unexpected xdotool output: ${out}`);
      return { x: +position[1], y: +position[2], width: +size[1], height: +size[2] };
    },

    /** Whether the window is mapped and viewable. */
    async isViewable(id) {
      const out = await tool("xwininfo", ["-id", String(id)]);
      return /Map State:\s*IsViewable/.test(out);
    },

    /** Whether the window is kept out of the window manager's hands (override-redirect). */
    async overridesRedirect(id) {
      const out = await tool("xwininfo", ["-id", String(id)]);
      return /Override Redirect State:\s*yes/.test(out);
    },

    /** The window's WM_NAME, decoded from xprop's quoted form. */
    async wmName(id) {
      const out = await tool("xprop", ["-id", String(id), "WM_NAME"]);
      const match = /WM_NAME\([^)]*\) = (".*")\s*$/m.exec(out);
      if (!match) throw new Error(`no WM_NAME on ${id}: ${out.trim()}`);
      return JSON.parse(match[1]);
    },

    /**
     * The window's _NET_WM_NAME, the UTF-8 title that window managers show, read as bytes so
     * that the locale xprop runs in does not matter.
     */
    async netWmName(id) {
      const out = await tool("xprop", ["-id", String(id), "-f", "_NET_WM_NAME", "8c", "_NET_WM_NAME"]);
      const match = /_NET_WM_NAME\([^)]*\) = ([\d, ]+)\s*$/m.exec(out);
      if (!match) throw new Error(`no _NET_WM_NAME on ${id}: ${out.trim()}`);
      return Buffer.from(match[1].split(",").map(Number)).toString("utf8");
    },

    /** The atoms of _NET_WM_STATE, without the prefix (FULLSCREEN, HIDDEN, SKIP_TASKBAR…). */
    async netWmState(id) {
      const out = await tool("xprop", ["-id", String(id), "_NET_WM_STATE"]);
      const list = /=\s*(.*)$/m.exec(out);
      if (!list) return [];
      return list[1].split(",").map((atom) => atom.trim().replace(/^_NET_WM_STATE_/, "")).filter(Boolean);
    },

    /** The minimum size the window asks its window manager for, or null when it sets none. */
    async minimumSize(id) {
      const out = await tool("xprop", ["-id", String(id), "WM_NORMAL_HINTS"]);
      const match = /minimum size:\s*(\d+) by (\d+)/.exec(out);
      return match ? { width: +match[1], height: +match[2] } : null;
    },

    /** The window manager's frame around a client window, as the client's ancestors show it. */
    async frameOf(id) {
      const out = await tool("xwininfo", ["-id", String(id), "-tree"]);
      const parent = /Parent window id:\s*(0x[0-9a-f]+)/i.exec(out);
      const root = /Root window id:\s*(0x[0-9a-f]+)/i.exec(out);
      if (!parent || !root) throw new Error(`unexpected xwininfo output: ${out}`);
      if (parent[1] === root[1]) return id;
      return this.frameOf(Number(parent[1]));
    },

    /** A window's top-left corner on the screen, however deep it lies in the window manager's frames. */
    async screenPosition(id) {
      const out = await tool("xwininfo", ["-id", String(id)]);
      const x = /Absolute upper-left X:\s*(-?\d+)/.exec(out);
      const y = /Absolute upper-left Y:\s*(-?\d+)/.exec(out);
      if (!x || !y) throw new Error(`unexpected xwininfo output: ${out}`);
      return { x: +x[1], y: +y[1] };
    },

    /**
     * The frame the window manager draws around a client window (_NET_FRAME_EXTENTS: left,
     * right, top, bottom), or null when it has set none. Unlike the frame window's own
     * geometry, it leaves out borders that are not drawn (mutter's invisible resize borders).
     */
    async frameExtents(id) {
      const out = await tool("xprop", ["-id", String(id), "_NET_FRAME_EXTENTS"]);
      const match = /=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(out);
      return match ? { left: +match[1], right: +match[2], top: +match[3], bottom: +match[4] } : null;
    },

    /** The window that has the window manager's focus, or null. */
    async activeWindow() {
      const out = await tool("xdotool", ["getactivewindow"], { allowFailure: true });
      return out.trim() ? Number(out.trim()) : null;
    },
    activate: (id) => xdotool("windowactivate", "--sync", String(id)),
    minimize: (id) => xdotool("windowminimize", "--sync", String(id)),
    /** Asks for a new place as a client would; the window manager may refuse part of it. */
    move: (id, x, y) => xdotool("windowmove", String(id), String(x), String(y)),
    /** Asks for a new size as a client would; the window manager may refuse part of it. */
    requestSize: (id, width, height) => xdotool("windowsize", String(id), String(width), String(height)),
    /** Presses a key combination (xdotool names, e.g. "alt+F4") on the focused window. */
    key: (keys) => xdotool("key", "--clearmodifiers", keys),
    mouseMove: (x, y) => xdotool("mousemove", "--sync", String(x), String(y)),
    /**
     * The window the pointer is over, or null: a client window, or (depending on the window
     * manager) the frame around one (see frameOf).
     */
    async windowUnderPointer() {
      const window = /window:(\d+)/.exec(await xdotool("getmouselocation"));
      return window ? Number(window[1]) : null;
    },
    mouseDown: (button = 1) => xdotool("mousedown", String(button)),
    mouseUp: (button = 1) => xdotool("mouseup", String(button)),
    click: (button = 1) => xdotool("click", String(button)),
    /** Two clicks from one xdotool run, 60 ms apart, so a busy machine cannot part them. */
    doubleClick: (button = 1) => xdotool("click", "--repeat", "2", "--delay", "60", String(button)),
  };
}

// A private X display for one test file: Xvfb with one 3840 × 1080 screen split into two
// 1920 × 1080 monitors side by side, and openbox, since maximize, minimize and frames need a
// window manager. Monitor B can be unplugged and plugged back.
import { startProcess } from "./processes.mjs";
import { waitFor, withTimeout } from "./wait.mjs";
import { runTool, x11 } from "./x11.mjs";

/** The two virtual monitors, in physical pixels (xrandr's mm sizes give about 96 dpi). */
export const MONITORS = Object.freeze({
  A: Object.freeze({ name: "A", x: 0, y: 0, width: 1920, height: 1080 }),
  B: Object.freeze({ name: "B", x: 1920, y: 0, width: 1920, height: 1080 }),
});

function monitorSpec({ x, y, width, height }) {
  return `${width}/508x${height}/286+${x}+${y}`;
}

async function readDisplayNumber(xvfb) {
  const channel = xvfb.child.stdio[3];
  let text = "";
  const number = new Promise((resolve, reject) => {
    channel.setEncoding("utf8");
    channel.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(Number(text.trim()));
    });
    xvfb.exited.then(() => reject(new Error(`Xvfb ended: ${xvfb.stderr().trim()}`)));
  });
  return withTimeout(number, 10_000, "Xvfb to choose a display number");
}

/**
 * Starts Xvfb on a free display number (Xvfb picks it: -displayfd), sets up monitors A and
 * B, and starts openbox. Resolves with the display handle.
 */
export async function startDisplay() {
  const xvfb = startProcess(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "3840x1080x24", "-nolisten", "tcp", "-noreset"],
    { extraStdio: ["pipe"] },
  );
  let windowManager;
  try {
    const display = `:${await readDisplayNumber(xvfb)}`;
    const xrandr = (...args) => runTool("xrandr", args, { display });
    await xrandr("--setmonitor", `*A`, monitorSpec(MONITORS.A), "screen");
    await xrandr("--setmonitor", "B", monitorSpec(MONITORS.B), "none");

    windowManager = startProcess("openbox", [], { env: { ...process.env, DISPLAY: display } });
    await waitFor("openbox to manage the screen", async () => {
      const out = await runTool("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { display });
      return /window id #/.test(out);
    }, { timeout: 10_000 });

    return {
      display,
      x: x11(display),
      /** Names of the monitors xrandr lists now, in its order. */
      async monitors() {
        const out = await xrandr("--listmonitors");
        return [...out.matchAll(/^\s*\d+: [+*]*(\S+)/gm)].map((match) => match[1]);
      },
      unplugB: () => xrandr("--delmonitor", "B"),
      plugB: () => xrandr("--setmonitor", "B", monitorSpec(MONITORS.B), "none"),
      /** Saves the whole screen, both monitors, as a PNG. */
      screenshot: (file) => runTool("import", ["-window", "root", file], { display, timeout: 15_000 }),
      async stop() {
        await windowManager.stop(3_000);
        await xvfb.stop(3_000);
      },
    };
  } catch (error) {
    await windowManager?.stop(1_000);
    await xvfb.stop(1_000);
    throw error;
  }
}

// The browser a technician would use instead, on the same pages: Debian's Chromium with a
// fresh profile, software rendering, the main page in a window on monitor A and the
// projection page in a full-screen window on monitor B of the same display.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { CdpSession, MONITORS, freePort, sleep, startProcess, waitFor, waitForTarget } from "../tests/e2e/lib/index.mjs";
import { treeMemory } from "./memory.mjs";

export const CHROMIUM = "/usr/bin/chromium";

const FLAGS = [
  "--disable-gpu",
  "--no-first-run",
  "--no-default-browser-check",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--password-store=basic",
];

/** The epoch time at which the page's first load ended (its navigation entry's load end). */
export function loadEndEpoch(session) {
  return waitFor("the first page load", () => session.evaluate(`(() => {
    const [nav] = performance.getEntriesByType("navigation");
    return nav && nav.loadEventEnd > 0 ? performance.timeOrigin + nav.loadEventEnd : 0;
  })()`), { timeout: 30_000 });
}

const pathIs = (pathname) => (url) => {
  try {
    return new URL(url).pathname === pathname;
  } catch {
    return false;
  }
};

/**
 * Starts Chromium on `display` with the main page at `origin`, opens the projection page in
 * a second window on monitor B once the first has loaded, waits `settle` ms and reads the
 * memory of the whole process tree. Resolves with { loaded, memory }.
 */
export async function chromiumRun({ display, origin, settle = 2_000 }) {
  const home = await mkdtemp(join(tmpdir(), "vadrel-peer-"));
  const port = await freePort();
  const args = [
    ...FLAGS,
    ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
    `--user-data-dir=${join(home, "profile")}`,
    `--remote-debugging-port=${port}`,
    `--window-position=${MONITORS.A.x},${MONITORS.A.y}`,
    "--window-size=1440,900",
    `${origin}/index.html`,
  ];
  const env = { ...process.env, HOME: home, DISPLAY: display };
  for (const key of Object.keys(env)) if (/^(XDG_|QT_|QTWEBENGINE_)/.test(key)) delete env[key];
  const startedAtEpoch = Date.now();
  const browser = startProcess(CHROMIUM, args, { env, cwd: home });
  browser.exited.catch(() => {});
  try {
    const target = await waitForTarget(port, pathIs("/index.html"), { what: "Chromium's main page", timeout: 30_000 });
    const main = await CdpSession.connect(target.webSocketDebuggerUrl);
    let loaded;
    try {
      loaded = (await loadEndEpoch(main)) - startedAtEpoch;
    } finally {
      main.close();
    }

    const version = await (await fetch(`http://127.0.0.1:${port}/json/version`)).json();
    const control = await CdpSession.connect(version.webSocketDebuggerUrl);
    try {
      const { targetId } = await control.send("Target.createTarget", { url: `${origin}/projection.html`, newWindow: true });
      const { windowId } = await control.send("Browser.getWindowForTarget", { targetId });
      const { x, y, width, height } = MONITORS.B;
      await control.send("Browser.setWindowBounds", { windowId, bounds: { left: x, top: y, width, height } });
      await control.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "fullscreen" } });
    } finally {
      control.close();
    }
    const projectionTarget = await waitForTarget(port, pathIs("/projection.html"), { what: "Chromium's projection page" });
    const projection = await CdpSession.connect(projectionTarget.webSocketDebuggerUrl);
    try {
      await loadEndEpoch(projection);
    } finally {
      projection.close();
    }
    await sleep(settle);
    return { loaded, memory: treeMemory(browser.pid) };
  } finally {
    await browser.stop();
    await rm(home, { recursive: true, force: true });
  }
}

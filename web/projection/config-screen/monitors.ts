// The monitors there are, which of them holds the main window, and moving the main window
// onto one, in physical pixels.

import { isDesktop } from "../../shell/flags";
import { frameworkModules } from "../../shell/framework-modules";
import { monitorRect, placeWindow, type MonitorInfo, type Rect } from "../../shell/monitor-rect";

/** Same monitor: both present, same name and same position; size and scale do not count. */
export function sameMonitor(a: MonitorInfo | null | undefined, b: MonitorInfo | null | undefined): boolean {
  if (!a || !b) return false;
  return (a.name ?? null) === (b.name ?? null) && a.position.x === b.position.x && a.position.y === b.position.y;
}

/**
 * The monitors other than `here`: none with fewer than two monitors; all of them when the
 * main window's monitor is unknown.
 */
export function otherMonitorsOf(all: readonly MonitorInfo[], here: MonitorInfo | null): MonitorInfo[] {
  if (all.length < 2) return [];
  if (!here) return [...all];
  return all.filter((m) => !sameMonitor(m, here));
}

/** Every connected monitor and the main window's monitor (null when unknown). */
export async function listMonitors(): Promise<{ all: MonitorInfo[]; here: MonitorInfo | null }> {
  if (!isDesktop()) return { all: [], here: null };
  const { window } = await frameworkModules();
  const [all, here] = await Promise.all([window.availableMonitors(), window.getCurrentWindow().currentMonitor()]);
  return { all, here };
}

/** The monitors that do not hold the main window. */
export async function otherMonitors(): Promise<MonitorInfo[]> {
  const { all, here } = await listMonitors();
  return otherMonitorsOf(all, here);
}

/** The first monitor that does not hold the main window, or null. */
export async function firstOtherMonitor(): Promise<MonitorInfo | null> {
  return (await otherMonitors())[0] ?? null;
}

/** The main window's monitor, or null. */
export async function mainWindowMonitor(): Promise<MonitorInfo | null> {
  return (await listMonitors()).here;
}

/**
 * Where the main window goes on a monitor: at most 95 % of its width and 90 % of its
 * height, centred.
 */
export function centredOn(monitor: Rect, size: { width: number; height: number }): Rect {
  const w = Math.min(size.width, monitor.w * 0.95);
  const h = Math.min(size.height, monitor.h * 0.9);
  return { x: monitor.x + (monitor.w - w) / 2, y: monitor.y + (monitor.h - h) / 2, w, h };
}

/**
 * Moves the main window onto a monitor, its frame centred and no larger than fits; then
 * focuses it.
 */
export async function moveMainWindowTo(monitor: MonitorInfo): Promise<void> {
  if (!isDesktop()) return;
  const { window } = await frameworkModules();
  const main = window.getCurrentWindow();
  // The outer size is the whole frame, while a new size is the page's area: the frame's
  // extra (title bar, borders, menu bar) comes off before the size is set.
  const [outer, inner] = await Promise.all([main.outerSize(), main.innerSize()]);
  const frame = centredOn(monitorRect(monitor), outer);
  await placeWindow(main, {
    ...frame,
    w: frame.w - (outer.width - inner.width),
    h: frame.h - (outer.height - inner.height),
  });
  try {
    await main.setFocus();
  } catch {
    // Focus is a courtesy; the move has happened.
  }
}

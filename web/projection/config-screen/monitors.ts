// Monitors as the framework reports them, and placing windows on them in physical pixels.

import { isDesktop } from "../../shell/flags";
import { frameworkModules } from "../../shell/framework-modules";
import type { Window } from "../../framework/window";

/** A monitor: name (may be empty or missing), top-left corner and size in physical pixels, scale. */
export interface MonitorInfo {
  name?: string | null;
  position: { x: number; y: number };
  size: { width: number; height: number };
  scaleFactor: number;
}

/** A rectangle in physical pixels. */
export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Same monitor: both present, same name and same position; size and scale do not count. */
export function sameMonitor(a: MonitorInfo | null | undefined, b: MonitorInfo | null | undefined): boolean {
  if (!a || !b) return false;
  return (a.name ?? null) === (b.name ?? null) && a.position.x === b.position.x && a.position.y === b.position.y;
}

/** The monitor's rectangle in physical pixels. */
export function monitorRect(m: MonitorInfo): Rect {
  return { x: m.position.x, y: m.position.y, w: m.size.width, h: m.size.height };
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
  if (!isDesktop) return { all: [], here: null };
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

/** Sets a window's position, then its size, in whole physical pixels; failures are passed on. */
export async function placeWindow(win: Window, rect: Rect): Promise<void> {
  const { PhysicalPosition, PhysicalSize } = await import("../../framework/dpi");
  await win.setPosition(new PhysicalPosition(Math.round(rect.x), Math.round(rect.y)));
  await win.setSize(new PhysicalSize(Math.round(rect.w), Math.round(rect.h)));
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
  if (!isDesktop) return;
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

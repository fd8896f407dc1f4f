// Monitors as the framework reports them, their rectangles, and placing a window on a
// rectangle, all in physical pixels: what the main window's geometry and the configuration
// screen's monitors, screens menu, projection window and configuration file work with.

import type { Window } from "../framework/window";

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

/** The monitor's rectangle in physical pixels. */
export function monitorRect(m: MonitorInfo): Rect {
  return { x: m.position.x, y: m.position.y, w: m.size.width, h: m.size.height };
}

/** Sets a window's position, then its size, in whole physical pixels; failures are passed on. */
export async function placeWindow(win: Window, rect: Rect): Promise<void> {
  const { PhysicalPosition, PhysicalSize } = await import("../framework/dpi");
  await win.setPosition(new PhysicalPosition(Math.round(rect.x), Math.round(rect.y)));
  await win.setSize(new PhysicalSize(Math.round(rect.w), Math.round(rect.h)));
}

// The main window reopens where it was left: its place, size and maximized state are
// stored whenever they settle, and restored before the window is first shown.
import { isDesktop } from "./flags";
import { frameworkModules } from "./framework-modules";
import { monitorRect, placeWindow, type MonitorInfo, type Rect } from "./monitor-rect";
import { onPageHide } from "./page-hide";
import { pageStore } from "./page-store";

/** The main window's place, in physical pixels: outer top-left corner, inner size. */
export interface WindowGeometry {
  x: number;
  y: number;
  w: number;
  h: number;
  /** Maximized; x, y, w and h are then the last place stored while it was not. */
  max: boolean;
}

/** Storage key of the geometry (under the page store's prefix). */
export const GEOMETRY_KEY = "window";

/** A drag sends many moves; only the state this long after the last one is read. */
export const SETTLE_MS = 400;

/** How far right of and below the outer corner the point lies that must be on a monitor. */
const ANCHOR = { dx: 60, dy: 15 } as const;

async function mainWindow() {
  const { window } = await frameworkModules();
  return window.getCurrentWindow();
}

/** The main window's geometry now, or null while it is minimized or full screen. */
export async function readWindowGeometry(): Promise<WindowGeometry | null> {
  if (!isDesktop()) return null;
  const main = await mainWindow();
  const [minimized, fullscreen] = await Promise.all([main.isMinimized(), main.isFullscreen()]);
  if (minimized || fullscreen) return null;
  const [position, size, max] = await Promise.all([main.outerPosition(), main.innerSize(), main.isMaximized()]);
  return { x: position.x, y: position.y, w: size.width, h: size.height, max };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** A stored value with a numeric corner and a positive size. */
function hasPlace(value: unknown): value is Record<string, unknown> & Omit<WindowGeometry, "max"> {
  if (!isRecord(value)) return false;
  const { x, y, w, h } = value;
  return isNumber(x) && isNumber(y) && isNumber(w) && isNumber(h) && w > 0 && h > 0;
}

/** The first rectangle that holds the point; right and bottom edges are outside. */
export function rectContaining(rects: readonly Rect[], x: number, y: number): Rect | null {
  return rects.find((r) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) ?? null;
}

/**
 * Where a stored geometry puts the window on these monitors: its stored corner, its size
 * no larger than the anchor's monitor, and whether to maximize. Null when the value is no
 * usable geometry or its anchor point lies on no monitor.
 */
export function restoredPlace(stored: unknown, monitors: readonly Rect[]): { rect: Rect; max: boolean } | null {
  if (!hasPlace(stored)) return null;
  const { x, y, w, h } = stored;
  const monitor = rectContaining(monitors, x + ANCHOR.dx, y + ANCHOR.dy);
  if (!monitor) return null;
  // Only the size is limited: a window partly off its monitor stays where it was put.
  return { rect: { x, y, w: Math.min(w, monitor.w), h: Math.min(h, monitor.h) }, max: stored.max === true };
}

/** Places the main window from a stored geometry; does nothing when it fits no monitor. */
export async function restoreWindowGeometry(stored: unknown): Promise<void> {
  if (!isDesktop()) return;
  // Nothing usable stored: the monitors are not even asked for.
  if (!hasPlace(stored)) return;
  const { window } = await frameworkModules();
  const monitors: MonitorInfo[] = await window.availableMonitors();
  const place = restoredPlace(stored, monitors.map(monitorRect));
  if (!place) return;
  const main = window.getCurrentWindow();
  await placeWindow(main, place.rect);
  if (place.max) await main.maximize();
}

/** Shows the page's own window; a failure is ignored. */
export async function showMainWindow(): Promise<void> {
  if (!isDesktop()) return;
  try {
    await (await mainWindow()).show();
    // For tests in the real program: the page, not the host's delayed show, showed it.
    performance.mark("main-window:shown");
  } catch {
    // The host shows the window on its own a few seconds after creating it.
  }
}

/**
 * Calls `store` with the window's geometry each time it has settled after moves and
 * resizes. The listeners end with the page; a failed reading is dropped.
 */
export async function trackWindowGeometry(store: (geometry: WindowGeometry) => void): Promise<void> {
  if (!isDesktop()) return;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const settled = (): void => {
    timer = undefined;
    readWindowGeometry()
      .then((geometry) => {
        if (geometry) store(geometry);
      })
      .catch(() => {});
  };
  const changed = (): void => {
    clearTimeout(timer);
    timer = setTimeout(settled, SETTLE_MS);
  };
  const main = await mainWindow();
  onPageHide(await main.onMoved(changed));
  onPageHide(await main.onResized(changed));
}

/**
 * What to store for a reading: the reading itself when not maximized; when maximized, the
 * stored normal place marked as maximized, or null when none is stored.
 */
export function geometryToStore(reading: WindowGeometry, stored: unknown): WindowGeometry | null {
  if (!reading.max) return reading;
  if (!isRecord(stored)) return null;
  return { ...(stored as unknown as WindowGeometry), max: true };
}

/** Stores a settled reading under the geometry key, by the rule of geometryToStore. */
export function storeWindowGeometry(reading: WindowGeometry): void {
  pageStore.set(GEOMETRY_KEY, geometryToStore(reading, pageStore.get(GEOMETRY_KEY, null)));
}

/**
 * Start-up: restores the stored place, then shows the window and tracks it, also when the
 * restore failed. Tracking starts after the restore, so its own moves are not stored.
 */
export async function restoreAndShowWindow(): Promise<void> {
  try {
    await restoreWindowGeometry(pageStore.get(GEOMETRY_KEY, null));
  } catch (error) {
    console.error("Sítio da janela:", error);
  }
  void showMainWindow();
  await trackWindowGeometry(storeWindowGeometry);
}

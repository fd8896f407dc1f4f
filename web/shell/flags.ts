// Page-wide values.
import type {} from "../framework/core";

/**
 * True when the desktop framework's call bridge is present: the page runs in the program.
 * The same test as the framework's own, made here so that the main page loads none of the
 * framework's modules before it needs them. Asked at each use, not at import: the host
 * puts the bridge in place before the page's scripts run, so the answer never changes.
 */
export function isDesktop(): boolean {
  return typeof window.__FW_IPC__ === "object" && window.__FW_IPC__ !== null;
}

/** Version of this edition. */
export const appVersion = "1.2.0";

/** Name of this edition. */
export const appName = "Vadrel Pralvedor";

/** The platform this build runs on, as named in the log's start entry and the launcher. */
export const platformPlace = "Linux";

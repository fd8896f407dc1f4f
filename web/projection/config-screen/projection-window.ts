// The frameless full-screen window on the second monitor that shows the projection page,
// and the handle through which the presentation view drives it.

import type { WebviewWindowOptions } from "../../framework/webview-window";
import { failureText } from "../../shell/error-text";
import { isDesktop } from "../../shell/flags";
import { frameworkModules } from "../../shell/framework-modules";
import { screenLog } from "../../shell/loggers";
import { portableDataDir } from "../../shell/portable-dir";
import { monitorRect, placeWindow, type MonitorInfo } from "../../shell/monitor-rect";
import type { ProjectionPayload } from "../screen-state";

/** Label of the projection window. */
export const PROJECTION_LABEL = "projection";

/** Name of a monitor that reports none. */
export const UNNAMED_MONITOR = "segundo ecrã";

/** The handle of one open projection window. */
export interface ProjectionOutput {
  /** The monitor's name, or "segundo ecrã". */
  name: string;
  /** The monitor the window was opened on. */
  mon: MonitorInfo;
  /** Remembers the payload as the last one and, unless closed, emits it as `proj`. */
  send(payload: ProjectionPayload): void;
  /** Closes once; later calls resolve at once. */
  close(): Promise<void>;
}

/** The handle's name for a monitor. */
export function outputName(monitor: MonitorInfo): string {
  return monitor.name ? monitor.name : UNNAMED_MONITOR;
}

/**
 * The creation options for a monitor: its rectangle in logical units (the window is then
 * placed in physical pixels), hidden, frameless, unfocused, outside the task bar.
 */
export function projectionWindowOptions(monitor: MonitorInfo, dataDirectory: string | null): WebviewWindowOptions {
  const scale = monitor.scaleFactor || 1;
  const options: WebviewWindowOptions = {};
  if (dataDirectory) options.dataDirectory = dataDirectory;
  return {
    ...options,
    url: "projection.html",
    title: "Vadrel Sulmeta · Projeção",
    x: monitor.position.x / scale,
    y: monitor.position.y / scale,
    width: monitor.size.width / scale,
    height: monitor.size.height / scale,
    decorations: false,
    resizable: false,
    focus: false,
    skipTaskbar: true,
    visible: false,
    backgroundColor: "#000000",
  };
}

async function destroyExisting(): Promise<void> {
  try {
    const { window } = await frameworkModules();
    const old = await window.getWindowByLabel(PROJECTION_LABEL);
    if (old) await old.destroy();
  } catch {
    // A window that cannot be found or destroyed is replaced by the creation anyway.
  }
}

/** Destroys a projection window left by an earlier load of the page; every failure is ignored. */
export async function destroyLeftoverProjection(): Promise<void> {
  if (!isDesktop()) return;
  await destroyExisting();
}

/** Opens the projection window full screen on a monitor; fails with the reason as its message. */
export async function openProjection(monitor: MonitorInfo): Promise<ProjectionOutput> {
  await destroyExisting();
  const events = await import("../../framework/event");
  const name = outputName(monitor);
  let last: ProjectionPayload | null = null;
  let closed = false;

  const send = (payload: ProjectionPayload): void => {
    last = payload;
    if (closed) return;
    // Delivery is not awaited; a lost payload is repeated on `proj-ready`.
    events.emitTo(PROJECTION_LABEL, "proj", payload).catch(() => {});
  };
  const stopReady = await events.listen("proj-ready", () => {
    if (last) send(last);
  });

  const { webviewWindow } = await frameworkModules();
  let win;
  try {
    const options = projectionWindowOptions(monitor, await portableDataDir());
    win = await webviewWindow.WebviewWindow.create(PROJECTION_LABEL, options);
  } catch (error) {
    stopReady();
    throw new Error(failureText(error));
  }
  try {
    await win.setFocusable(false).catch(() => {});
    // The logical creation geometry depends on the host's idea of the scale; this does not.
    await placeWindow(win, monitorRect(monitor));
    await win.show();
  } catch (error) {
    // This handle is never returned, so its listener would only resend into the void.
    stopReady();
    throw error;
  }
  await win.setFullscreen(true).catch(() => {});
  screenLog.info(`Projeção aberta em ${name} (${monitor.size.width}×${monitor.size.height})`);

  const target = win;
  return {
    name,
    mon: monitor,
    send,
    async close() {
      if (closed) return;
      closed = true;
      stopReady();
      screenLog.info(`Projeção em ${name} fechada`);
      await target.destroy().catch(() => {});
    },
  };
}

/** When the page is hidden (closed or reloaded), closes the current projection output without waiting. */
export function closeProjectionAtPageHide(current: () => ProjectionOutput | null): void {
  window.addEventListener("pagehide", () => {
    current()
      ?.close()
      .catch(() => {});
  });
}

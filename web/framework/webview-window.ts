/** Windows with a web view of their own, created by a page. */
import { invoke } from "./core";
import { Window } from "./window";

/** Options of a new web-view window; x/y/width/height in logical units. */
export interface WebviewWindowOptions {
  url?: string;
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  title?: string;
  decorations?: boolean;
  resizable?: boolean;
  focus?: boolean;
  skipTaskbar?: boolean;
  visible?: boolean;
  backgroundColor?: string;
  dataDirectory?: string;
  alwaysOnTop?: boolean;
  fullscreen?: boolean;
}

/** A window with its web view; the label addresses both. */
export class WebviewWindow extends Window {
  /**
   * Creates the window and its web view; resolves once the host has built it, rejects
   * with the host's text when it could not.
   */
  static async create(label: string, options: WebviewWindowOptions = {}): Promise<WebviewWindow> {
    await invoke("plugin:webview|create_webview_window", { options: { label, ...options } });
    return new WebviewWindow(label);
  }
}

/** The window of this page as a web-view window. */
export function getCurrentWebviewWindow(): WebviewWindow {
  const label = (window as unknown as { __FW_WINDOW_LABEL__?: string }).__FW_WINDOW_LABEL__;
  if (!label) throw new Error("this page does not run in a window of the desktop host");
  return new WebviewWindow(label);
}

/** The web-view window with this label, or null. */
export async function getWebviewWindowByLabel(label: string): Promise<WebviewWindow | null> {
  const labels = await invoke<string[]>("plugin:window|get_all_windows");
  return labels.includes(label) ? new WebviewWindow(label) : null;
}

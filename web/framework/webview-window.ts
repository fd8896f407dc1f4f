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

/** The web views of the program (one per window here). */
import { invoke } from "./core";

/** Labels of every web view. */
export function getAllWebviews(): Promise<string[]> {
  return invoke<string[]>("plugin:webview|get_all_webviews");
}

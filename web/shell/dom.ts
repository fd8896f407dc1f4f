// Small DOM helpers shared by every screen of the main page.

const HTML_ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** The text with `&`, `<`, `>` and `"` escaped for markup; the apostrophe stays. */
export function escapeHtml(text: string): string {
  return String(text).replace(/[&<>"]/g, (c) => HTML_ESCAPES[c] ?? c);
}

/** The first element of the main page that matches `selector`, or null. */
export function domQuery<T extends Element = HTMLElement>(selector: string): T | null {
  return document.querySelector<T>(selector);
}

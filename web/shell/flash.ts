// Short notices where the technician is looking: the presentation footer while that view
// is open, otherwise the status bar.

/** How long a flash message stays. */
export const FLASH_MS = 3500;

let statusMessageTimer: ReturnType<typeof setTimeout> | undefined;
let presentationMessage: ((text: string) => void) | null = null;

/**
 * Routes flash messages to the presentation view's footer while it is open (`show`), or
 * back to the status bar (null). The view keeps its own timer for its footer.
 */
export function routeFlashToPresentation(show: ((text: string) => void) | null): void {
  presentationMessage = show;
}

/** Shows a short message for 3,500 ms; a new one replaces it and restarts the time. */
export function flash(text: string): void {
  if (presentationMessage) {
    presentationMessage(text);
    return;
  }
  const msg = document.getElementById("msg");
  if (msg) msg.textContent = text;
  if (statusMessageTimer !== undefined) clearTimeout(statusMessageTimer);
  statusMessageTimer = setTimeout(() => {
    statusMessageTimer = undefined;
    const el = document.getElementById("msg");
    if (el) el.textContent = "";
  }, FLASH_MS);
}

// The main window's native title.
import { isDesktop } from "./flags";
import { frameworkModules } from "./framework-modules";

/**
 * A setter of the main window's title. A text equal to the last one it requested is not
 * sent again, also when that request failed.
 */
export function createWindowTitle(): (text: string) => Promise<void> {
  let lastTitle: string | undefined;
  return async (text) => {
    if (!isDesktop() || text === lastTitle) return;
    lastTitle = text;
    try {
      const { window } = await frameworkModules();
      await window.getCurrentWindow().setTitle(text);
    } catch {
      // The title is cosmetic; the recorded text stays so it is not retried.
    }
  };
}

/** Sets the main window's title; the page's one setter, so it knows the last text sent. */
export const setWindowTitle: (text: string) => Promise<void> = createWindowTitle();

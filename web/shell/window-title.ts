// The main window's native title.
import { isDesktop } from "./flags";
import { frameworkModules } from "./framework-modules";

let lastTitle: string | undefined;

/**
 * Sets the main window's title. A text equal to the last one requested is not sent again,
 * also when that request failed.
 */
export async function setWindowTitle(text: string): Promise<void> {
  if (!isDesktop() || text === lastTitle) return;
  lastTitle = text;
  try {
    const { window } = await frameworkModules();
    await window.getCurrentWindow().setTitle(text);
  } catch {
    // The title is cosmetic; the recorded text stays so it is not retried.
  }
}

// The main window closes through one gate: the page cancels every close request, decides,
// and destroys the window itself when the answer is yes.
import { isDesktop } from "./flags";
import { frameworkModules } from "./framework-modules";
import { hidePageNow, onPageHide } from "./page-hide";
import { pageStore } from "./page-store";

/** Writes the list of unsaved documents; this edition has none, so it is always empty. */
export function saveDrafts(): void {
  pageStore.set("drafts", []);
}

/**
 * Takes over the main window's close requests: each one is cancelled at once, then
 * `decide` answers, and on true the page is hidden and the window destroyed (which raises
 * no new request).
 * The listener ends with the page. Resolves once the host has registered it.
 */
export async function hookCloseRequested(decide: () => Promise<boolean>): Promise<void> {
  if (!isDesktop()) return;
  const { window } = await frameworkModules();
  const main = window.getCurrentWindow();
  onPageHide(
    await main.onCloseRequested(async (event) => {
      event.preventDefault();
      if (!(await decide())) return;
      hidePageNow();
      await main.destroy().catch(() => {});
    }),
  );
}

/** Writes the drafts when the page is about to unload; never asks to confirm leaving. */
export function installBeforeUnload(): void {
  window.addEventListener("beforeunload", () => saveDrafts());
}

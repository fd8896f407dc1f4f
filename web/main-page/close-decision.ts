// The main window's close decision, which the start-up hands to the shell's close gate: it
// is the one part of closing that asks the configuration screen.
import { confirmProfileChanges } from "../projection/config-screen/active-profile";
import { saveDrafts } from "../shell/closing";

/**
 * Whether the window may close: the drafts are written first; then, while the presentation
 * view is open, a refused confirmation of unsaved profile changes keeps it open (in this
 * edition it is never refused, since every change is already stored). `presenting` is the
 * configuration screen's store's.
 */
export function closeDecision(presenting: () => boolean): () => Promise<boolean> {
  return async () => {
    saveDrafts();
    if (presenting() && !confirmProfileChanges()) return false;
    return true;
  };
}

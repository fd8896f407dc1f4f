// Clean-up that must run once when the page goes away for good (window destroyed or
// page reloaded): framework listeners would otherwise outlive their document.

type CleanUp = () => unknown;

/** Functions to run at the next page hide, in the order they were added. */
export const pageHideList: CleanUp[] = [];

/**
 * Adds `value` to the page-hide list when it is a function; anything else is ignored.
 * Returns `value` unchanged, so a listener's removal function can be registered in the
 * expression that receives it.
 */
export function onPageHide<T>(value: T): T {
  if (typeof value === "function") pageHideList.push(value as CleanUp);
  return value;
}

/** Runs and empties the page-hide list; one failing function does not stop the rest. */
export function runPageHideList(): void {
  const due = pageHideList.splice(0, pageHideList.length);
  for (const cleanUp of due) {
    try {
      const result = cleanUp();
      // A clean-up that answers with a promise may fail later; that failure is dropped too.
      if (result instanceof Promise) result.catch(() => {});
    } catch {
      // The others still run.
    }
  }
}

/**
 * Installs the runner of the page-hide list on `pagehide`. Installed first at start-up, so
 * it runs before every other `pagehide` listener; later calls do nothing, since the window
 * keeps one listener per function.
 */
export function installPageHideRunner(): void {
  window.addEventListener("pagehide", runPageHideList);
}

/**
 * Hides the page now, for a window the page is about to destroy: the engine often takes
 * such a page down without a `pagehide`, so its listeners (this runner first, then the
 * closing entry and the projection's close) are run here, in their order. Each of them
 * does its work once, whichever `pagehide` comes first.
 */
export function hidePageNow(): void {
  window.dispatchEvent(new Event("pagehide"));
}

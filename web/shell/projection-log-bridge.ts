// Failures that the projection window forwards with `proj-log` go into this page's log.
import { appLog, logExternal, type ExternalLogRecord } from "./activity-log";
import { isDesktop } from "./flags";
import { onPageHide } from "./page-hide";

/**
 * Subscribes to `proj-log` until the page is hidden; resolves with the function that ends
 * the subscription, or null when there is no host or subscribing failed (that failure is logged).
 */
export async function bridgeProjectionLog(): Promise<(() => void) | null> {
  if (!isDesktop()) return null;
  try {
    const { listen } = await import("../framework/event");
    // A reloaded page subscribes anew; the old subscription must not outlive it.
    return onPageHide(await listen<ExternalLogRecord>("proj-log", (event) => logExternal("Projeção", event.payload)));
  } catch (err) {
    appLog.fail("Registo da janela de projeção", err);
    return null;
  }
}

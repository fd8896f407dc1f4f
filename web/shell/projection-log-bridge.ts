// Failures that the projection window forwards with `proj-log` go into this page's log.
import { pageLog, type ActivityLog, type ExternalLogRecord } from "./activity-log";
import { isDesktop } from "./flags";
import { onPageHide } from "./page-hide";

/**
 * Subscribes to `proj-log` until the page is hidden; resolves with the function that ends
 * the subscription, or null when there is no host or subscribing failed (that failure is logged).
 * The records and the failure go into `log`, the page's own unless told.
 */
export async function bridgeProjectionLog(log: ActivityLog = pageLog): Promise<(() => void) | null> {
  if (!isDesktop()) return null;
  try {
    const { listen } = await import("../framework/event");
    // A reloaded page subscribes anew; the old subscription must not outlive it.
    return onPageHide(await listen<ExternalLogRecord>("proj-log", (event) => log.logExternal("Projeção", event.payload)));
  } catch (err) {
    log.appLog.fail("Registo da janela de projeção", err);
    return null;
  }
}

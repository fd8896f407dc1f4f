// The launcher of this program: the panel with this copy's name, version and place, the
// portable update check, and the install of what it found.
import { appName, appVersion, platformPlace } from "../shell/flags";
import { portableDataDir } from "../shell/portable-dir";
import { showLauncher } from "./launcher-panel";
import { cleanNotes } from "./release-notes";
import { checkForUpdate, installUpdate, updateFailureReason, type UpdateCheckResult } from "./update-check";
import { updateLogger } from "./update-log";

/** Options of `launcher`; the start-up passes none. */
export type LauncherOptions = Record<string, never>;

let lastUpdateCheck: UpdateCheckResult | undefined;

/** The launcher's last check result, absent until its check has answered. */
export function launcherCheckResult(): UpdateCheckResult | undefined {
  return lastUpdateCheck;
}

/** Where this copy runs: the platform, marked portable when it has a portable data folder. */
async function wherePlace(): Promise<string> {
  try {
    return (await portableDataDir()) ? `${platformPlace}, portátil` : platformPlace;
  } catch {
    return platformPlace;
  }
}

/** Shows the launcher at start; resolves when it has been removed from the page. */
export function launcher(_options: LauncherOptions = {}): Promise<void> {
  return showLauncher({
    app: appName,
    version: appVersion,
    where: wherePlace(),
    logo: document.getElementById("sLogo"),
    find: async () => {
      const result = await checkForUpdate({ portable: true });
      lastUpdateCheck = result;
      if (!result.upd) return null;
      return { version: result.upd.version, notes: result.upd.body ? cleanNotes(result.upd.body) : "" };
    },
    install: async (report) => {
      const upd = lastUpdateCheck?.upd;
      // The install button is offered only once the check has found an update.
      if (!upd) throw new Error("no offered update to install");
      await installUpdate(upd, lastUpdateCheck!.portable, report);
    },
    why: updateFailureReason,
    log: (text, state) => (state === "ok" ? updateLogger.info(text) : updateLogger.warn(text)),
  });
}

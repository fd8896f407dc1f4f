// The launcher of this program: the panel with this copy's name, version and place, the
// portable update check, and the install of what it found.
import { appName, appVersion, platformPlace } from "../shell/flags";
import { showLauncher } from "./launcher-panel";
import { cleanNotes } from "./release-notes";
import { createUpdates, pageUpdateServices, updateFailureReason, type UpdateCheckResult, type UpdateServices } from "./update-check";

/** Options of `launcher`; the start-up passes none. */
export type LauncherOptions = Record<string, never>;

/** The launcher over one page's services. */
export interface Launcher {
  /** Shows the launcher at start; resolves when it has been removed from the page. */
  launcher(options?: LauncherOptions): Promise<void>;
  /** The launcher's last check result, absent until its check has answered. */
  launcherCheckResult(): UpdateCheckResult | undefined;
}

/** A launcher over `services`, with no check made yet. */
export function createLauncher(services: UpdateServices): Launcher {
  const { checkForUpdate, installUpdate } = createUpdates(services);
  let lastUpdateCheck: UpdateCheckResult | undefined;

  // Where this copy runs: the platform, marked portable when it has a portable data folder.
  const wherePlace = async (): Promise<string> => {
    try {
      return (await services.portableDataDir()) ? `${platformPlace}, portátil` : platformPlace;
    } catch {
      return platformPlace;
    }
  };

  const launcher = (_options: LauncherOptions = {}): Promise<void> =>
    showLauncher({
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
      log: (text, state) => (state === "ok" ? services.log.info(text) : services.log.warn(text)),
    });

  return { launcher, launcherCheckResult: () => lastUpdateCheck };
}

/** Shows the page's launcher at start; resolves when it has been removed from the page. */
export const launcher: (options?: LauncherOptions) => Promise<void> = createLauncher(pageUpdateServices).launcher;

// The release check and the install of an offered release, shared by the launcher and the
// manual check. Every copy updates itself as a portable copy: the host swaps the executable.
import type { Update } from "../framework/updater";
import type { Logger } from "../shell/activity-log";
import { portableDataDir } from "../shell/portable-dir";
import { updateLogger } from "./update-log";

export type { Update } from "../framework/updater";

/** The release manifest's platform entry this build installs from. */
export const portableTarget = "linux-x86_64-portable";

/** How long the host's updater waits for the release manifest by default, in ms. */
export const CHECK_TIMEOUT_MS = 10_000;

/** The failure of an install from a manifest without this build's platform entry. */
export const NO_PORTABLE_ENTRY = "esta versão não tem atualização para a versão portátil";

/** The progress line of the install while the host downloads, verifies and swaps. */
export const DOWNLOADING = "A descarregar a atualização…";

/** What a release check found. */
export interface UpdateCheckResult {
  /** The offered release, or null when no newer version is offered. */
  upd: Update | null;
  /** True when the check ran for the portable target. */
  portable: boolean;
}

/** Options of `checkForUpdate`. */
export interface CheckForUpdateOptions {
  portable?: boolean;
  /** In milliseconds. */
  timeout?: number;
}

/** What the check, the install and the launcher ask of the page: its portable folder and its log. */
export interface UpdateServices {
  portableDataDir: () => Promise<string | null>;
  /** The log's category "update". */
  log: Logger;
}

/** The page's own services, for the modules that the main page starts. */
export const pageUpdateServices: UpdateServices = { portableDataDir, log: updateLogger };

/** The release check and the install, over the page's services. */
export interface Updates {
  /**
   * Asks the host's updater for the release manifest. The check is portable when asked so or
   * when this copy has a portable data folder; rejects with the updater's failure.
   */
  checkForUpdate(options?: CheckForUpdateOptions): Promise<UpdateCheckResult>;
  /**
   * Installs the offered release: hands the platform entry's address and signature to the
   * host, which restarts the program on success, so this settles only on failure.
   */
  installUpdate(update: Update, portable: boolean, report: (text: string) => void): Promise<void>;
}

/** The check and the install over `services`; they keep nothing between calls. */
export function createUpdates(services: UpdateServices): Updates {
  return {
    checkForUpdate: async (options = {}) => {
      const timeout = options.timeout ?? CHECK_TIMEOUT_MS;
      const [updater, dir] = await Promise.all([import("../framework/updater"), services.portableDataDir()]);
      const portable = options.portable === true || dir !== null;
      const upd = await updater.check(portable ? { timeout, target: portableTarget } : { timeout });
      return { upd, portable };
    },
    installUpdate: async (update, portable, report) => {
      services.log.info(`A instalar a versão ${update.version}${portable ? " (portátil)" : ""}`);
      const platforms = (update.rawJson as { platforms?: unknown } | null)?.platforms;
      const entry =
        typeof platforms === "object" && platforms !== null
          ? (platforms as Record<string, unknown>)[portableTarget]
          : undefined;
      if (typeof entry !== "object" || entry === null) throw new Error(NO_PORTABLE_ENTRY);
      const { url, signature } = entry as { url?: unknown; signature?: unknown };
      report(DOWNLOADING);
      const { invoke } = await import("../framework/core");
      await invoke("portable_update", { url, signature });
    },
  };
}

/** A failure's message, or the failure itself as text when it has none. */
export function failureMessage(error: unknown): string {
  if (typeof error === "object" && error !== null && "message" in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(error);
}

/** True when the failed check says that the server has no information on new versions. */
export function serverHasNoInfo(error: unknown): boolean {
  return /valid release JSON|status code|404|403/i.test(failureMessage(error));
}

/** The launcher's reason for a failed check. */
export function updateFailureReason(error: unknown): string {
  return serverHasNoInfo(error)
    ? "o servidor de atualizações não tem informação sobre versões novas"
    : "sem ligação ao servidor de atualizações (sem internet?)";
}

// The update check started from the menu: its answers are dialogs, and an accepted update
// installs with its progress in a flash message.
import { confirmDialog, messageDialog } from "../shell/dialogs";
import { appName, appVersion } from "../shell/flags";
import { flash } from "../shell/flash";
import { cleanNotes } from "./release-notes";
import {
  createUpdates,
  failureMessage,
  pageUpdateServices,
  serverHasNoInfo,
  type UpdateCheckResult,
  type UpdateServices,
} from "./update-check";

/** The question asked when a newer version is offered. */
export function updateQuestion(version: string, body: string | null | undefined): string {
  let text = `Há uma versão nova do ${appName}: ${version} (tem a ${appVersion}).`;
  if (body) text += `\n\nNovidades:\n${cleanNotes(body)}`;
  return text;
}

/** The manual check over one page's services. */
export interface ManualCheck {
  /**
   * The manual update check (the menu passes quiet = false, the only kind this program
   * makes). A check already running makes a second request do nothing. Settles when the
   * check has ended; after an accepted install, only if the install failed.
   */
  checkUpdates(quiet?: boolean): Promise<void>;
  /** True while a manual check runs, its install included. */
  manualCheckRunning(): boolean;
}

/** A manual check over `services`, not running. */
export function createManualCheck(services: UpdateServices): ManualCheck {
  const { checkForUpdate, installUpdate } = createUpdates(services);
  let updateCheckRunning = false;

  async function reportFailedCheck(error: unknown): Promise<void> {
    if (serverHasNoInfo(error)) {
      services.log.warn("Atualizações: o servidor não tem informação sobre versões novas", error);
      await messageDialog(
        "Não foi possível ver se há atualizações: o servidor de atualizações não tem informação sobre versões novas neste momento.\n\nTente mais tarde.",
      );
    } else {
      services.log.warn("Atualizações: não foi possível ver se há versão nova (sem internet?)", error);
      await messageDialog(
        `Não foi possível ver se há atualizações.\n\nConfirme a ligação à internet e tente de novo.\n\n(${failureMessage(error)})`,
      );
    }
  }

  async function checkUpdates(_quiet = false): Promise<void> {
    if (updateCheckRunning) return;
    updateCheckRunning = true;
    try {
      let result: UpdateCheckResult;
      try {
        result = await checkForUpdate({ portable: true });
      } catch (error) {
        await reportFailedCheck(error);
        return;
      }
      const upd = result.upd;
      if (!upd) {
        await messageDialog(`Tem a versão mais recente do ${appName} (${appVersion}).`);
        return;
      }
      services.log.info(`Há uma versão nova: ${upd.version} (esta é a ${appVersion})`);
      const accepted = await confirmDialog(updateQuestion(upd.version, upd.body), {
        title: "Atualização disponível",
        okText: "Atualizar e reiniciar",
        cancelText: "Mais tarde",
      });
      if (!accepted) return;
      try {
        await installUpdate(upd, true, flash);
      } catch (error) {
        services.log.fail("Não foi possível instalar a atualização", error);
        await messageDialog(`Não foi possível instalar a atualização.\n\n${failureMessage(error)}`);
      }
    } finally {
      updateCheckRunning = false;
    }
  }

  return { checkUpdates, manualCheckRunning: () => updateCheckRunning };
}

/** The page's manual check, started from the menu. */
export const checkUpdates: (quiet?: boolean) => Promise<void> = createManualCheck(pageUpdateServices).checkUpdates;

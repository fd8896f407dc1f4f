// The status bar's application label and the activity log's error label.
import { pageLog, type LogStore } from "./activity-log";
import { appName, appVersion } from "./flags";

/** Suffix of the application label for a portable copy. */
export const portableSuffix = " · portátil";

const ERROR_LABEL_TIP = "Houve erros nesta sessão: clique para ver o registo";

/** Renders `sApp`: name and version, plus the portable suffix and its tooltip once the folder is known. */
export function appLabel(portableFolder: string | null = null): void {
  const el = document.getElementById("sApp");
  if (!el) return;
  el.textContent = `${appName} ${appVersion}${portableFolder ? portableSuffix : ""}`;
  if (portableFolder) {
    el.title = `Modo portátil: definições, rascunhos e recentes ficam em ${portableFolder}`;
  }
}

/** Renders `sLog` from this session's error count; empty while there is none. */
function renderErrorLabel(count: number): void {
  const el = document.getElementById("sLog");
  if (!el) return;
  if (count === 0) {
    el.textContent = "";
    el.removeAttribute("title");
    el.removeAttribute("data-tip");
    return;
  }
  el.textContent = `✖ ${count} ${count === 1 ? "erro" : "erros"} no registo`;
  el.title = ERROR_LABEL_TIP;
}

/** Fills the status bar at start and keeps the error label following `log`, the page's own unless told. */
export function startStatusBar(log: LogStore = pageLog.store): void {
  appLabel();
  renderErrorLabel(log.logErrorCount());
  log.onLogEntry(() => renderErrorLabel(log.logErrorCount()));
}

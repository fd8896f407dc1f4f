// The activity log of the main page: session start and end, per-category loggers, and
// records forwarded from the projection window.
import { classifyError } from "./error-classifier";
import { installCapture, withCaptureSuspended } from "./log-capture";
import { addLogEntry, endSession, loadLog, saveLog, type LogEntry } from "./log-store";

export { classifyError, errorText, type ErrorClass, type ErrorLevel } from "./error-classifier";
export { logEntries, logErrorCount, onLogEntry, type LogCategory, type LogEntry, type LogLevel } from "./log-store";

/** A logger bound to one category. */
export interface Logger {
  /** Adds an info entry; the detail may be any value. */
  info(message: unknown, detail?: unknown): void;
  /** Adds a warn entry; the detail may be any value. */
  warn(message: unknown, detail?: unknown): void;
  /** Classifies the error, logs it when its class has a level, and always writes it to the console. */
  fail(prefix: string, error: unknown): void;
}

/** A record sent by another window to be logged here (`k` level, `m` message, `d` detail). */
export interface ExternalLogRecord {
  k?: unknown;
  m?: unknown;
  d?: unknown;
}

/** Returns a logger bound to `category`. */
export function makeLogger(category: string): Logger {
  return {
    info: (message, detail) => void addLogEntry("info", message, detail, undefined, category),
    warn: (message, detail) => void addLogEntry("warn", message, detail, undefined, category),
    fail: (prefix, error) => {
      const cls = classifyError(error, prefix);
      if (cls.level !== null) addLogEntry(cls.level, cls.msg ?? "", error, undefined, category);
      withCaptureSuspended(() => console.error(`${prefix}:`, error));
    },
  };
}

/** The logger of category "app". */
export const appLog: Logger = makeLogger("app");

/** Logs, in category "screen", a record that another window forwarded; `source` names that window. */
export function logExternal(source: string, record: ExternalLogRecord | null | undefined): void {
  if (!record || record.m === undefined || record.m === null || record.m === "") return;
  const level = record.k === "warn" || record.k === "info" ? record.k : "error";
  addLogEntry(level, record.m, record.d, source, "screen");
}

/** Starts the session: loads the stored log, installs the capture, and writes the start entry. */
export function startLog(app: string, version: string, place: string): LogEntry {
  loadLog();
  installCapture();
  let ended = false;
  window.addEventListener("pagehide", () => {
    // Once: a page that destroys its own window hides itself first, and the engine may
    // still send its own pagehide after that.
    if (ended) return;
    ended = true;
    const end = addLogEntry("info", `${app} fechado`, undefined, undefined, "app");
    end.x = "end";
    saveLog();
    endSession();
  });
  const message = (`${app} ${version} aberto` + (place ? ` (${place})` : "")).trim();
  const start = addLogEntry("info", message, undefined, undefined, "app");
  start.x = "start";
  start.ver = [version, place].filter((p) => p).join(" · ");
  return start;
}

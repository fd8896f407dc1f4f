// The activity log of the main page: session start and end, per-category loggers, and
// records forwarded from the projection window.
import { classifyError } from "./error-classifier";
import { createLogCapture } from "./log-capture";
import { createLogStore, type LogEntry, type LogStore } from "./log-store";

export { classifyError, type ErrorClass, type ErrorLevel } from "./error-classifier";
export type { LogCategory, LogEntry, LogLevel, LogStore } from "./log-store";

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

/** One session's activity log: its store, and the writers and start that go with it. */
export interface ActivityLog {
  readonly store: LogStore;
  /** Returns a logger bound to `category`. */
  makeLogger(category: string): Logger;
  /** The logger of category "app". */
  readonly appLog: Logger;
  /** Logs, in category "screen", a record that another window forwarded; `source` names that window. */
  logExternal(source: string, record: ExternalLogRecord | null | undefined): void;
  /** Starts the session: loads the stored log, installs the capture, and writes the start entry. */
  startLog(app: string, version: string, place: string): LogEntry;
}

/** A new session's log over `store`; it loads, captures and listens to nothing until started. */
export function createActivityLog(store: LogStore = createLogStore()): ActivityLog {
  const capture = createLogCapture(store);
  const makeLogger = (category: string): Logger => ({
    info: (message, detail) => void store.addLogEntry("info", message, detail, undefined, category),
    warn: (message, detail) => void store.addLogEntry("warn", message, detail, undefined, category),
    fail: (prefix, error) => {
      const cls = classifyError(error, prefix);
      if (cls.level !== null) store.addLogEntry(cls.level, cls.msg ?? "", error, undefined, category);
      capture.withCaptureSuspended(() => console.error(`${prefix}:`, error));
    },
  });

  const logExternal = (source: string, record: ExternalLogRecord | null | undefined): void => {
    if (!record || record.m === undefined || record.m === null || record.m === "") return;
    const level = record.k === "warn" || record.k === "info" ? record.k : "error";
    store.addLogEntry(level, record.m, record.d, source, "screen");
  };

  const startLog = (app: string, version: string, place: string): LogEntry => {
    store.loadLog();
    capture.installCapture();
    let ended = false;
    window.addEventListener("pagehide", () => {
      // Once: a page that destroys its own window hides itself first, and the engine may
      // still send its own pagehide after that.
      if (ended) return;
      ended = true;
      const end = store.addLogEntry("info", `${app} fechado`, undefined, undefined, "app");
      end.x = "end";
      store.saveLog();
      store.endSession();
    });
    const message = (`${app} ${version} aberto` + (place ? ` (${place})` : "")).trim();
    const start = store.addLogEntry("info", message, undefined, undefined, "app");
    start.x = "start";
    start.ver = [version, place].filter((p) => p).join(" · ");
    return start;
  };

  return { store, makeLogger, appLog: makeLogger("app"), logExternal, startLog };
}

/**
 * The page's own log: one session per load of the page, begun when this module loads. The
 * page's modules write to it through the exports below; a test makes a log of its own.
 */
export const pageLog: ActivityLog = createActivityLog();

/** The page log's writers and start, as described in `ActivityLog`. */
export const { makeLogger, appLog, logExternal, startLog } = pageLog;
/** The page log's entries, error count and entry listeners, as described in `LogStore`. */
export const { logEntries, logErrorCount, onLogEntry } = pageLog.store;

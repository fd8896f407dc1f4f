// The activity log's entries, their limits and their batched writes to local storage.
import { IGNORED_TEXTS } from "./error-classifier";
import { technicalText } from "./error-text";

/** Level of a log entry. */
export type LogLevel = "info" | "warn" | "error";

/** Category of a log entry; anything else is recorded as "app". */
export type LogCategory = "pres" | "screen" | "file" | "update" | "app";

/** One entry of the activity log, as stored (short keys, in this order). */
export interface LogEntry {
  t: number;
  s: number;
  k: LogLevel;
  c: LogCategory;
  m: string;
  d?: string;
  src?: string;
  x?: "start" | "end";
  ver?: string;
}

/** Storage key of the log (not through the settings store, which adds its own prefix). */
export const LOG_STORAGE_KEY = "sulmeta.log";
/** Most entries kept; a full storage keeps half of them. */
export const LOG_MAX_ENTRIES = 2000;
/** Stored entries older than this are dropped at the next start. */
export const LOG_MAX_AGE_MS = 14 * 24 * 60 * 60 * 1000;
/** Characters kept of an entry's detail. */
export const LOG_DETAIL_LIMIT = 4000;
/** Delay of the one pending save after an info or warn entry. */
export const LOG_SAVE_DELAY_MS = 1500;

const CATEGORIES: readonly LogCategory[] = ["pres", "screen", "file", "update", "app"];

/** One session's log: its entries in memory, their listeners and their batched writes. */
export interface LogStore {
  /** Marks the session's end: entries added from now on are saved at once. */
  endSession(): void;
  /** The entries in memory, oldest first. */
  logEntries(): readonly LogEntry[];
  /** The number of error entries added in this session (earlier sessions' entries do not count). */
  logErrorCount(): number;
  /** Calls `listener` with every new entry; returns the function that removes it. */
  onLogEntry(listener: (entry: LogEntry) => void): () => void;
  /** Writes the log now, cancelling a pending save; on a full storage keeps the newest half and tries once more. */
  saveLog(): void;
  /** Replaces the entries in memory with the stored ones that are recent enough and not noise. Writes nothing. */
  loadLog(now?: number): void;
  /** Adds one entry (every writer of the log ends here) and returns it. */
  addLogEntry(level: LogLevel, message: unknown, detail?: unknown, source?: string, category?: string): LogEntry;
}

function isIgnoredNoise(item: Record<string, unknown>): boolean {
  const text = `${String(item.m ?? "")}\n${item.d === undefined || item.d === null ? "" : String(item.d)}`.toLowerCase();
  return IGNORED_TEXTS.some((t) => text.includes(t.toLowerCase()));
}

/** A new session's log, started now and empty until it loads the stored one. */
export function createLogStore(): LogStore {
  // One session per load of the page; every entry it writes shares this start time.
  const sessionStart = Date.now();
  // Entries loaded from storage are kept as they are, with any other fields they carry.
  const entries: LogEntry[] = [];
  // A set: a listener subscribed twice still hears each entry once, in the order of subscription.
  const listeners = new Set<(entry: LogEntry) => void>();
  let errorCount = 0;
  let saveTimer: ReturnType<typeof setTimeout> | undefined;
  // Set once the session's end entry is written: the page is going away, so a batched save
  // would never come and later entries are written at once.
  let sessionEnded = false;

  const writeLog = (): void => {
    localStorage.setItem(LOG_STORAGE_KEY, JSON.stringify({ v: 1, items: entries }));
  };

  const saveLog = (): void => {
    if (saveTimer !== undefined) clearTimeout(saveTimer);
    saveTimer = undefined;
    try {
      writeLog();
    } catch {
      if (entries.length > LOG_MAX_ENTRIES / 2) entries.splice(0, entries.length - LOG_MAX_ENTRIES / 2);
      try {
        writeLog();
      } catch {
        // Kept in memory only; the next save writes it again.
      }
    }
  };

  const loadLog = (now: number = Date.now()): void => {
    entries.length = 0;
    let items: unknown[] = [];
    try {
      const record: unknown = JSON.parse(localStorage.getItem(LOG_STORAGE_KEY) ?? "null");
      if (record !== null && typeof record === "object" && Array.isArray((record as { items?: unknown }).items)) {
        items = (record as { items: unknown[] }).items;
      }
    } catch {
      items = [];
    }
    const oldest = now - LOG_MAX_AGE_MS;
    for (const item of items) {
      if (item === null || typeof item !== "object") continue;
      const rec = item as Record<string, unknown>;
      if (!(Number(rec.t) >= oldest) || isIgnoredNoise(rec)) continue;
      entries.push(item as LogEntry);
    }
    if (entries.length > LOG_MAX_ENTRIES) entries.splice(0, entries.length - LOG_MAX_ENTRIES);
  };

  const addLogEntry = (level: LogLevel, message: unknown, detail?: unknown, source?: string, category?: string): LogEntry => {
    const entry: LogEntry = {
      t: Date.now(),
      s: sessionStart,
      k: level,
      c: CATEGORIES.includes(category as LogCategory) ? (category as LogCategory) : "app",
      m: String(message),
    };
    const d = technicalText(detail);
    if (d) entry.d = d.slice(0, LOG_DETAIL_LIMIT);
    if (source) entry.src = source;

    entries.push(entry);
    if (entries.length > LOG_MAX_ENTRIES) entries.splice(0, entries.length - LOG_MAX_ENTRIES);

    if (level === "error") {
      errorCount += 1;
      saveLog();
    } else if (sessionEnded) {
      saveLog();
    } else if (saveTimer === undefined) {
      // A pending save is not postponed by later entries.
      saveTimer = setTimeout(saveLog, LOG_SAVE_DELAY_MS);
    }

    for (const listener of [...listeners]) {
      try {
        listener(entry);
      } catch {
        // A failing listener must not stop the others or the writer.
      }
    }
    return entry;
  };

  return {
    endSession: () => {
      sessionEnded = true;
    },
    logEntries: () => entries,
    logErrorCount: () => errorCount,
    onLogEntry: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    saveLog,
    loadLog,
    addLogEntry,
  };
}

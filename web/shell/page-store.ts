// The page's local storage, every key under the prefix "sulmeta.".

/** Prefix of every key this page stores. */
export const STORE_PREFIX = "sulmeta.";

/** Local storage under the prefix "sulmeta.", as JSON; never throws. */
export const pageStore = {
  /** The stored value parsed as JSON, or `fallback` when absent or unreadable. */
  get(key: string, fallback: unknown): unknown {
    try {
      const raw = localStorage.getItem(STORE_PREFIX + key);
      if (raw === null) return fallback;
      return JSON.parse(raw) as unknown;
    } catch {
      return fallback;
    }
  },
  /** Stores the compact JSON text of `value`; a full or unavailable storage drops the write. */
  set(key: string, value: unknown): void {
    try {
      localStorage.setItem(STORE_PREFIX + key, JSON.stringify(value));
    } catch {
      // Dropped silently: the caller keeps its value and writes it again next time.
    }
  },
};

// Waits of the jsdom tests for what a stand-in host's promise chains bring about.
import { vi } from "vitest";

/** Bound on each such wait: generous, since a busy machine can stall the event loop. */
export const EVENTUALLY_MS = 10_000;

/** `vi.waitFor` with a generous bound instead of its default second. */
export function eventually<T>(callback: () => T | Promise<T>): Promise<T> {
  return vi.waitFor(callback, { timeout: EVENTUALLY_MS });
}

/**
 * The call bridge: the one object the host puts into each of its pages before their
 * scripts run. Every other framework module goes through it.
 */

/** Handler of a host event delivered to this page. */
export type EventCallback = (event: string, payload: unknown) => void;

/** What the host injects as `window.__FW_IPC__`. */
export interface CallBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  registerHandler(callback: EventCallback): number;
  unregisterHandler(id: number): void;
}

declare global {
  interface Window {
    __FW_IPC__?: CallBridge;
  }
}

/** The page's call bridge; throws when the page runs outside the desktop program. */
export function bridge(): CallBridge {
  const b = window.__FW_IPC__;
  if (!b) throw new Error("the desktop host's call bridge is not present in this page");
  return b;
}

/**
 * Calls a host command with JSON arguments. Resolves with the command's JSON result;
 * rejects with the host's error value unchanged (a plain string for the host's commands).
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return bridge().invoke(command, args) as Promise<T>;
  } catch (err) {
    return Promise.reject(err);
  }
}

/** Registers a callback for host events and returns its id (see event.ts). */
export function registerEventHandler(callback: EventCallback): number {
  return bridge().registerHandler(callback);
}

/** Forgets an event callback registered with registerEventHandler. */
export function unregisterEventHandler(id: number): void {
  window.__FW_IPC__?.unregisterHandler(id);
}

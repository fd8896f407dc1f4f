/** Events between the host and its pages, with JSON payloads. */
import { invoke, registerEventHandler, unregisterEventHandler } from "./core";

/** An event as a listener receives it. */
export interface Event<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventHandler<T> = (event: Event<T>) => void;
export type UnlistenFn = () => void;

/** Names of the events the host sends about a window to that window's own page. */
export const WindowEvents = {
  moved: "fw://moved",
  resized: "fw://resized",
  closeRequested: "fw://close-requested",
} as const;

/**
 * Listens for an event sent to this page's window (by emit, by emitTo with this window's
 * label, or by the host about this window). Resolves with the function that stops it.
 */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const id = registerEventHandler((name, payload) => {
    if (name === event) handler({ event: name, id, payload: payload as T });
  });
  try {
    await invoke("plugin:event|listen", { event, handler: id });
  } catch (err) {
    unregisterEventHandler(id);
    throw err;
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    unregisterEventHandler(id);
    invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => {});
  };
}

/** Sends an event to the listeners of the window with that label. */
export async function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  await invoke("plugin:event|emit_to", { target, event, payload: payload ?? null });
}

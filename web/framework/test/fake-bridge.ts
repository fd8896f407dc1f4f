import type { CallBridge, EventCallback } from "../core";

/** A call bridge standing in for the host: records calls, answers from a table. */
export class FakeBridge implements CallBridge {
  calls: Array<{ command: string; args: Record<string, unknown> }> = [];
  answers = new Map<string, (args: Record<string, unknown>) => unknown>();
  private handlers = new Map<number, EventCallback>();
  private next = 1;

  invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push({ command, args });
    const answer = this.answers.get(command);
    try {
      return Promise.resolve(answer ? answer(args) : null);
    } catch (err) {
      return Promise.reject(err);
    }
  }
  registerHandler(callback: EventCallback): number {
    const id = this.next++;
    this.handlers.set(id, callback);
    return id;
  }
  unregisterHandler(id: number): void {
    this.handlers.delete(id);
  }
  /** Delivers an event as the host would: to every registered handler of the page. */
  fire(event: string, payload: unknown): void {
    for (const h of [...this.handlers.values()]) h(event, payload);
  }
  get handlerCount(): number {
    return this.handlers.size;
  }
}

export function installBridge(label = "main"): FakeBridge {
  const bridge = new FakeBridge();
  Object.defineProperty(window, "__FW_IPC__", { value: bridge, configurable: true });
  Object.defineProperty(window, "__FW_WINDOW_LABEL__", { value: label, configurable: true });
  return bridge;
}

/**
 * An answer of `plugin:fs|read_file` for a file of these bytes: where the page fetches them.
 * The host serves them on its own scheme; here a data URL stands in, which the page's
 * XMLHttpRequest reads the same way.
 */
export function wireBytes(bytes: ArrayLike<number>): string {
  let binary = "";
  for (let i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
  return `data:application/octet-stream;base64,${btoa(binary)}`;
}

// The engine's DevTools protocol: target list over HTTP, one WebSocket session per page.
import { writeFile } from "node:fs/promises";
import WebSocket from "ws";
import { waitFor, withTimeout } from "./wait.mjs";

/** The page targets the DevTools server on 127.0.0.1:`port` lists now. */
export async function listTargets(port, { timeout = 3_000 } = {}) {
  const response = await fetch(`http://127.0.0.1:${port}/json/list`, { signal: AbortSignal.timeout(timeout) });
  if (!response.ok) throw new Error(`DevTools target list: HTTP ${response.status}`);
  return (await response.json()).filter((target) => target.type === "page");
}

/** Waits until a page target whose URL satisfies `matches` is listed, and returns it. */
export function waitForTarget(port, matches, { timeout = 15_000, interval = 25, what = "a page target" } = {}) {
  return waitFor(what, async () => (await listTargets(port)).find((target) => matches(target.url)), {
    timeout,
    interval,
  });
}

/** A script error or rejection inside the page, with the page's own description. */
export class PageError extends Error {}

/** One DevTools session on a page target. */
export class CdpSession {
  #socket;
  #nextId = 1;
  #pending = new Map();
  #listeners = new Set();
  #closed;

  constructor(socket) {
    this.#socket = socket;
    socket.on("message", (data) => this.#receive(JSON.parse(String(data))));
    this.#closed = new Promise((resolve) => socket.once("close", resolve));
    this.#closed.then(() => {
      for (const { reject } of this.#pending.values()) reject(new Error("DevTools session closed"));
      this.#pending.clear();
    });
  }

  /** Opens a session on a target's WebSocket address. */
  static async connect(webSocketUrl, { timeout = 5_000 } = {}) {
    const socket = new WebSocket(webSocketUrl, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    const open = new Promise((resolve, reject) => {
      socket.once("open", resolve);
      socket.once("error", reject);
    });
    try {
      await withTimeout(open, timeout, `DevTools connection to ${webSocketUrl}`);
    } catch (error) {
      socket.terminate();
      throw error;
    }
    return new CdpSession(socket);
  }

  #receive(message) {
    if (message.id !== undefined) {
      const call = this.#pending.get(message.id);
      if (!call) return;
      this.#pending.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.#listeners) listener(message.method, message.params);
  }

  /** Sends one protocol command and resolves with its result. */
  send(method, params = {}, { timeout = 10_000 } = {}) {
    const id = this.#nextId++;
    const reply = new Promise((resolve, reject) => this.#pending.set(id, { resolve, reject, method }));
    this.#socket.send(JSON.stringify({ id, method, params }));
    return withTimeout(reply, timeout, method).finally(() => this.#pending.delete(id));
  }

  /** Resolves with the parameters of the first event `method` that satisfies `matches`. */
  waitForEvent(method, matches = () => true, { timeout = 10_000 } = {}) {
    let listener;
    const seen = new Promise((resolve) => {
      listener = (name, params) => {
        if (name === method && matches(params)) resolve(params);
      };
      this.#listeners.add(listener);
    });
    return withTimeout(seen, timeout, `event ${method}`).finally(() => this.#listeners.delete(listener));
  }

  /**
   * Evaluates an expression in the page (awaiting a promise it yields) and returns the
   * value by value. A thrown error or rejection becomes a PageError.
   */
  async evaluate(expression, { timeout = 10_000, contextId } = {}) {
    const params = { expression, awaitPromise: true, returnByValue: true, userGesture: true };
    if (contextId !== undefined) params.contextId = contextId;
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", params, { timeout });
    if (exceptionDetails) {
      const text = exceptionDetails.exception?.description ?? exceptionDetails.exception?.value ?? exceptionDetails.text;
      throw new PageError(`page: ${text}`);
    }
    return result.value;
  }

  /** Saves what the page shows as a PNG file. */
  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" }, { timeout: 15_000 });
    await writeFile(file, Buffer.from(data, "base64"));
  }

  /** Resolves when the connection has closed (the page went away or close() was called). */
  get closed() {
    return this.#closed;
  }

  close() {
    this.#socket.terminate();
  }
}

/** Waits for a page target matching `matches` and opens a session on it. */
export async function connectToPage(port, matches, options = {}) {
  const target = await waitForTarget(port, matches, options);
  return CdpSession.connect(target.webSocketDebuggerUrl);
}

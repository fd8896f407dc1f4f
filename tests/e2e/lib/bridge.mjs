// Calls from a page to the host through the page's call bridge, driven over DevTools.
import { waitFor } from "./wait.mjs";

/**
 * Calls `command` with `args` through window.__FW_IPC__ in the page of `session`.
 * Resolves with { ok: true, value } or { ok: false, error }; a rejection that is not a plain
 * string is reported as { notAString: its type and text } so that tests see the difference.
 */
export function invoke(session, command, args, { timeout = 10_000 } = {}) {
  const call = args === undefined
    ? `window.__FW_IPC__.invoke(${JSON.stringify(command)})`
    : `window.__FW_IPC__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)})`;
  return session.evaluate(
    `Promise.resolve().then(() => ${call}).then(
      (value) => ({ ok: true, value: value === undefined ? { undefined: true } : value }),
      (error) => ({ ok: false, error: typeof error === "string" ? error
        : { notAString: typeof error + ": " + (error && error.message !== undefined ? error.message : String(error)) } }))`,
    { timeout },
  );
}

/** Like invoke, but throws unless the call resolved; returns the value. */
export async function invokeOk(session, command, args, options) {
  const reply = await invoke(session, command, args, options);
  if (!reply.ok) throw new Error(`${command} rejected: ${JSON.stringify(reply.error)}`);
  return reply.value;
}

/** Options of the projection window as the main page opens it on monitor B. */
export function projectionWindowOptions({ x = 1920, y = 0, width = 1920, height = 1080 } = {}) {
  return {
    label: "projection",
    url: "projection.html",
    title: "Vadrel Sulmeta · Projeção",
    x,
    y,
    width,
    height,
    decorations: false,
    resizable: false,
    focus: false,
    skipTaskbar: true,
    visible: false,
    backgroundColor: "#000000",
  };
}

/**
 * Opens the projection window on monitor B from the main page's session the way the main
 * page does: replace one that exists, create it hidden, make it unfocusable, place it on
 * the monitor's physical rectangle, show it, make it full screen. Resolves once every call
 * has answered.
 */
export async function openProjection(mainSession, { x = 1920, y = 0, width = 1920, height = 1080 } = {}) {
  const labels = await invokeOk(mainSession, "plugin:window|get_all_windows");
  if (labels.includes("projection")) await invokeOk(mainSession, "plugin:window|destroy", { label: "projection" });
  await invokeOk(mainSession, "plugin:webview|create_webview_window", {
    options: projectionWindowOptions({ x, y, width, height }),
  });
  const call = (command, args) => invokeOk(mainSession, `plugin:window|${command}`, { label: "projection", ...args });
  await call("set_focusable", { value: false });
  await call("set_position", { value: { type: "Physical", x, y } });
  await call("set_size", { value: { type: "Physical", width, height } });
  await call("show");
  await call("set_fullscreen", { value: true });
}

/**
 * Makes sure a projection window is open. The main page opens one by itself when it starts
 * on two monitors; opening a second one beside it would race with the page, which replaces
 * any projection window it finds. Only when none appears within `wait` ms is one opened
 * here. Resolves with who opened it: "page" or "harness".
 */
export async function ensureProjection(mainSession, { wait = 10_000 } = {}) {
  const open = async () => (await invokeOk(mainSession, "plugin:window|get_all_windows")).includes("projection");
  try {
    await waitFor("the page's own projection window", open, { timeout: wait, interval: 50 });
    return "page";
  } catch {
    await openProjection(mainSession);
    return "harness";
  }
}

// Entry of the projection page: one subtitle screen driven by the main page's `proj`
// payloads; errors go back to the main page with `proj-log`.

import { emitTo, listen } from "../framework/event";
import { renderGridSvg } from "./grid/grid-svg";
import { applyProjectionPayload, projectionLogMessage, type ProjectionScreen } from "./projection-screen";
import type { ProjectionPayload } from "./screen-state";
import { watchOverflow } from "./subtitle-screen";

/** Sends an error to the main page's activity log, unless the classifier ignores it. */
export function reportProjectionError(error: unknown, context: string): void {
  const message = projectionLogMessage(error, context);
  if (!message) return;
  // Without the main window there is nobody to tell; the page keeps working.
  emitTo("main", "proj-log", message).catch(() => {});
}

function byId(id: string): HTMLElement {
  const e = document.getElementById(id);
  if (!e) throw new Error(`the projection page has no element #${id}`);
  return e;
}

function start(): void {
  window.addEventListener("error", (e) => reportProjectionError(e.error ?? e.message, "Erro de programa"));
  window.addEventListener("unhandledrejection", (e) => reportProjectionError(e.reason, "Operação que falhou sem aviso"));

  const target: ProjectionScreen = {
    root: document.documentElement,
    body: document.body,
    screen: byId("scr"),
    box: byId("tx"),
  };
  // The grid picture is built from our own constant layout data.
  byId("grid").innerHTML = renderGridSvg();

  // The listener's request goes out before `proj-ready`, so the resent payload finds it.
  // A failed registration is an unhandled rejection, reported like any other.
  void listen<Partial<ProjectionPayload> | null>("proj", (event) => applyProjectionPayload(target, event.payload)).then(
    (stop) => window.addEventListener("pagehide", stop, { once: true }),
  );
  watchOverflow(target.screen);
  emitTo("main", "proj-ready").catch(() => {});
}

start();

// What the projection page does with one `proj` payload, and the form in which it reports
// its errors to the main page.

import { classifyError } from "../shell/error-classifier";
import type { ProjectionPayload } from "./screen-state";
import { styleArea, styleFont, styleGrid, styleLayers, styleLook, styleOutline } from "./screen-style";
import { markOverflowLines } from "./subtitle-screen";

/** A record of `proj-log`: level, classified message, detail. */
export interface ProjectionLogMessage {
  k: string;
  m: string;
  d: string;
}

/** The projection page's elements that a payload changes. */
export interface ProjectionScreen {
  root: HTMLElement;
  body: HTMLElement;
  screen: HTMLElement;
  box: HTMLElement;
}

// The HTML each box was last given by a payload.
const shownHtml = new WeakMap<HTMLElement, string>();

/**
 * Applies a payload to the projection screen. Absent fields leave their variables as they
 * were; the two flags are cleared when absent; a missing payload counts as an empty one.
 */
export function applyProjectionPayload(target: ProjectionScreen, payload: Partial<ProjectionPayload> | null | undefined): void {
  const p = payload ?? {};
  const { root, body, screen, box } = target;
  styleFont(root, p.font || "", p.weight || "");
  if (p.area) styleArea(screen, p.area);
  if (p.look) {
    styleLook(screen, p.look);
    // The bars around the 16:9 screen take the subtitle background.
    root.style.background = String(p.look.bg);
    body.style.background = String(p.look.bg);
  }
  styleLayers(screen, { debug: p.debug === true, test: p.test === true });
  if (p.grid !== undefined && p.grid !== null) styleGrid(screen, p.grid);
  if (p.outline) styleOutline(screen, p.outline);
  // The main page sends screen HTML that it built from escaped text. The same text again
  // (every drag step) is not rewritten, which would lay the lines out anew.
  const html = p.black === true ? "" : (p.html ?? "");
  if (shownHtml.get(box) !== html) {
    box.innerHTML = html;
    shownHtml.set(box, html);
  }
  markOverflowLines(screen);
}

/** The `proj-log` record of an error, or null when the classifier ignores it. */
export function projectionLogMessage(error: unknown, context: string): ProjectionLogMessage | null {
  const cls = classifyError(error, context);
  if (!cls.level) return null;
  const d = error instanceof Error ? error.stack || error.message : String(error);
  return { k: cls.level, m: cls.msg ?? "", d };
}

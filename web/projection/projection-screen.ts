// What the projection page does with one `proj` payload, and the form in which it reports
// its errors to the main page.

import { classifyError } from "../shell/error-classifier";
import type { ProjectionPayload } from "./screen-state";
import { markOverflowLines, shadowLevel } from "./subtitle-screen";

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

const SHADOW_CLASSES = ["sh0", "sh1", "sh2"] as const;

// The HTML each box was last given by a payload.
const shownHtml = new WeakMap<HTMLElement, string>();

/**
 * Applies a payload to the projection screen. Absent fields leave their variables as they
 * were; the two flags are cleared when absent; a missing payload counts as an empty one.
 */
export function applyProjectionPayload(target: ProjectionScreen, payload: Partial<ProjectionPayload> | null | undefined): void {
  const p = payload ?? {};
  const { root, body, screen, box } = target;
  if (p.font) root.style.setProperty("--subfont", p.font);
  if (p.weight) root.style.setProperty("--subw", p.weight);
  if (p.area) {
    screen.style.setProperty("--al", `${p.area.l}%`);
    screen.style.setProperty("--ar", `${p.area.r}%`);
    screen.style.setProperty("--at", `${p.area.t}%`);
    screen.style.setProperty("--ab", `${p.area.b}%`);
    screen.style.setProperty("--av", String(p.area.v));
    screen.style.setProperty("--as", String(p.area.s));
  }
  if (p.look) {
    screen.style.setProperty("--pbg", String(p.look.bg));
    screen.style.setProperty("--pfg", String(p.look.fg));
    const level = shadowLevel(p.look.shadow);
    SHADOW_CLASSES.forEach((cls, i) => screen.classList.toggle(cls, i === level));
    // The bars around the 16:9 screen take the subtitle background.
    root.style.background = String(p.look.bg);
    body.style.background = String(p.look.bg);
  }
  screen.classList.toggle("debug", p.debug === true);
  screen.classList.toggle("test", p.test === true);
  if (p.grid !== undefined && p.grid !== null) screen.style.setProperty("--gop", String(p.grid));
  if (p.outline) {
    screen.style.setProperty("--olc", String(p.outline.color));
    screen.style.setProperty("--olw", String(p.outline.width));
    screen.style.setProperty("--ols", String(p.outline.style));
  }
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

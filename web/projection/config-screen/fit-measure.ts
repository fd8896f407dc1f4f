// Whether subtitle lines fit the area of a full-HD projection screen, measured by laying
// them out in a hidden 1920 × 1080 subtitle screen with the same style rules.

import type { ScreenState } from "../screen-state";
import { styleArea } from "../screen-style";
import type { Step } from "./steps";
import { setScreenHeight } from "../subtitle-screen";
import { html, normaliseDashes } from "../subtitle-markup";

/** Slack, in pixels, before a line counts as wider than the area. */
export const FIT_TOLERANCE = 0.5;

const SCREEN_STYLE = "position:fixed;left:-30000px;top:0;width:1920px;visibility:hidden;pointer-events:none";
const PROBE_TEXT = "Ág";

interface MeasuringScreen {
  screen: HTMLElement;
  box: HTMLElement;
  holder: HTMLElement;
}

/**
 * What a measurement depends on: the area, and the subtitle font and weight that the root
 * element gives every screen of the page, the measuring screen included.
 */
export type FitScreen = Pick<ScreenState, "area" | "font" | "weight">;

/** A measurement with its own measuring screen and line cache; the presentation view makes one. */
export interface FitMeasure {
  /** How many lines fit the area's height; at least 1. */
  maxLines(fit: FitScreen): number;
  /** For each line, whether it fits the area's width; new lines are measured in one layout. */
  measureLines(fit: FitScreen, lines: readonly string[]): boolean[];
  /** The steps that do not fit: a line too wide, or more lines than the area holds. */
  overflowingSteps(all: readonly Step[], fit: FitScreen): Step[];
  /** Forgets the measured area, so the next request measures again with an empty line cache. */
  reset(): void;
}

/** The key of what a measurement depends on. */
export function fitKey(fit: FitScreen): string {
  return JSON.stringify([fit.area, fit.font, fit.weight]);
}

function buildMeasuringScreen(): MeasuringScreen {
  const screen = document.createElement("div");
  screen.className = "scr fitscr";
  screen.setAttribute("aria-hidden", "true");
  screen.setAttribute("style", SCREEN_STYLE);
  const box = document.createElement("div");
  box.className = "ptx";
  const holder = document.createElement("div");
  box.appendChild(holder);
  screen.appendChild(box);
  document.body.appendChild(screen);
  setScreenHeight(screen, screen.getBoundingClientRect().height);
  return { screen, box, holder };
}

function lineSpan(inner: string): HTMLSpanElement {
  const span = document.createElement("span");
  span.className = "ln";
  // `html` escapes the text and adds only its own bold and italic elements.
  span.innerHTML = inner;
  return span;
}

/** A new measurement; its measuring screen is added to the page at its first measure. */
export function createFitMeasure(): FitMeasure {
  let fitKeyText = "";
  let measuring: MeasuringScreen | null = null;
  let availableWidth = 0;
  let lineLimit = 1;
  const lineCache = new Map<string, boolean>();

  const measuringScreen = (): MeasuringScreen => (measuring ??= buildMeasuringScreen());

  // Measures the area's available width and line limit, unless its key is unchanged.
  function measureArea(fit: FitScreen): void {
    const key = fitKey(fit);
    if (key === fitKeyText) return;
    fitKeyText = key;
    lineCache.clear();
    const { screen, box, holder } = measuringScreen();
    styleArea(screen, fit.area);
    const probe = lineSpan("");
    probe.textContent = PROBE_TEXT;
    holder.replaceChildren(probe);
    const boxRect = box.getBoundingClientRect();
    const lineHeight = probe.getBoundingClientRect().height;
    availableWidth = boxRect.width;
    lineLimit = lineHeight > 0 ? Math.max(1, Math.floor((boxRect.height + 0.5) / lineHeight)) : 1;
    holder.replaceChildren();
  }

  function maxLines(fit: FitScreen): number {
    measureArea(fit);
    return lineLimit;
  }

  function measureLines(fit: FitScreen, lines: readonly string[]): boolean[] {
    measureArea(fit);
    const todo = [...new Set(lines.filter((l) => !lineCache.has(l)))];
    if (todo.length > 0) {
      const { holder } = measuringScreen();
      const spans = todo.map((l) => lineSpan(html(normaliseDashes(l))));
      holder.replaceChildren();
      spans.forEach((span, i) => {
        if (i > 0) holder.appendChild(document.createElement("br"));
        holder.appendChild(span);
      });
      // One write above, one read of every width here.
      const widths = spans.map((s) => s.getBoundingClientRect().width);
      todo.forEach((l, i) => lineCache.set(l, widths[i] <= availableWidth + FIT_TOLERANCE));
      holder.replaceChildren();
    }
    return lines.map((l) => lineCache.get(l) === true);
  }

  function overflowingSteps(all: readonly Step[], fit: FitScreen): Step[] {
    const candidates = all.filter((s) => !s.tira && s.lines.length > 0);
    const limit = maxLines(fit);
    measureLines(
      fit,
      candidates.flatMap((s) => s.lines),
    );
    return candidates.filter((s) => s.lines.length > limit || measureLines(fit, s.lines).includes(false));
  }

  return {
    maxLines,
    measureLines,
    overflowingSteps,
    reset: () => {
      fitKeyText = "";
    },
  };
}

/** Hint of the footer's overflow summary. */
export const OVERFLOW_HINT =
  "Não cabem: com a área e a letra deste perfil, saem da área das legendas (divida-as ou encurte-as no editor, ou mude a configuração)";

/** The summary text for a count of steps that do not fit, or null when all fit. */
export function overflowSummaryText(count: number): string | null {
  if (count === 0) return null;
  return `⚠ Legendas: ${count} não ${count === 1 ? "cabe" : "cabem"}`;
}

/** Rebuilds the footer's summary from the counted steps and those that do not fit. */
export function renderOverflowSummary(el: HTMLElement, slides: readonly Step[], over: readonly Step[]): void {
  const count = slides.filter((s) => over.includes(s)).length;
  const text = overflowSummaryText(count);
  el.hidden = text === null;
  el.textContent = text ?? "";
  el.setAttribute("data-tip-kind", "warn");
  if (text === null) el.removeAttribute("data-tip");
  else el.setAttribute("data-tip", OVERFLOW_HINT);
}

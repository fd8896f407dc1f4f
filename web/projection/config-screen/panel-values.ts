// What the configuration panel reads from its fields and how it shows the margins.

import { hundredths } from "./decimals";
import type { AreaAlign, ProfileArea, ProfileLook } from "../../shell/profile";

/** The texts of the area and look fields, as the form controls hold them. */
export interface AreaLookTexts {
  l: string;
  r: string;
  t: string;
  b: string;
  v: string;
  s: string;
  bg: string;
  fg: string;
  sh: string;
}

/** Limits the panel applies, which are also the number fields' own range. */
export const PANEL_LIMITS = {
  side: { min: 0, max: 45 },
  end: { min: 0, max: 90 },
  size: { min: 30, max: 250 },
} as const;

function clamp(x: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, x));
}

// An emptied field reads as 0: Number("") is 0.
function margin(text: string, limit: { min: number; max: number }, fallback: number): number {
  const n = Number(text);
  return Number.isFinite(n) ? clamp(n, limit.min, limit.max) : fallback;
}

/**
 * The whole area and look from the fields, the current area standing in for a margin that
 * is not a number. Typed values are kept as typed (no snapping).
 */
export function readAreaLook(texts: AreaLookTexts, current: ProfileArea): { area: ProfileArea; look: ProfileLook } {
  const size = Number(texts.s);
  const area: ProfileArea = {
    ...current,
    l: margin(texts.l, PANEL_LIMITS.side, current.l),
    r: margin(texts.r, PANEL_LIMITS.side, current.r),
    t: margin(texts.t, PANEL_LIMITS.end, current.t),
    b: margin(texts.b, PANEL_LIMITS.end, current.b),
    v: texts.v as AreaAlign,
    s: (Number.isFinite(size) ? clamp(size, PANEL_LIMITS.size.min, PANEL_LIMITS.size.max) : 100) / 100,
  };
  return { area, look: { bg: texts.bg, fg: texts.fg, shadow: Number(texts.sh) } };
}

/** A margin in hundredths, with two decimals, or one when the hundredths end in 0. */
export function formatMargin(x: number): string {
  const n = hundredths(x);
  return (n / 100).toFixed(n % 10 === 0 ? 1 : 2);
}

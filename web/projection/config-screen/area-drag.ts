// The arithmetic of editing the subtitle area on the preview: dragging the box or one of
// its eight handles, and the two centring buttons.

import { roundHundredths } from "./decimals";

/** The four margins of the area, in percent of the screen. */
export interface Margins {
  l: number;
  r: number;
  t: number;
  b: number;
}

/** What a drag moves: the box itself, or a handle named by its compass letters. */
export type DragKind = "move" | "n" | "s" | "e" | "w" | "ne" | "nw" | "se" | "sw";

/** Smallest distance between opposite margins. */
export const MIN_GAP = 5;
/** Largest left or right margin. */
export const MAX_SIDE = 45;
/** Largest top or bottom margin. */
export const MAX_END = 90;

const HANDLE_KINDS: readonly string[] = ["n", "s", "e", "w", "ne", "nw", "se", "sw"];

/** The drag kind of a handle's `data-h`, or "move" for the box (or an unknown value). */
export function dragKindOf(handle: string | undefined | null): DragKind {
  return handle && HANDLE_KINDS.includes(handle) ? (handle as DragKind) : "move";
}

/** A margin snapped to a multiple of 0.5, halves rounded upwards. */
export function snapHalf(x: number): number {
  return Math.round(2 * x) / 2;
}

function clamp(x: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, x));
}

/**
 * The margins after a pointer travel of (dx, dy), in percent of the screen, from the
 * margins at pointer down; null when a move of the box must be dropped.
 */
export function dragMargins(kind: DragKind, start: Margins, dx: number, dy: number): Margins | null {
  let { l, r, t, b } = start;
  if (kind === "move") {
    const mx = clamp(dx, -start.l, start.r);
    const my = clamp(dy, -start.t, start.b);
    l += mx;
    r -= mx;
    t += my;
    b -= my;
  } else {
    // Each limit is taken against the opposite margin as it was at pointer down; 0 wins
    // when the limits cross.
    for (const letter of kind) {
      if (letter === "w") l = Math.max(0, Math.min(MAX_SIDE, 100 - start.r - MIN_GAP, start.l + dx));
      else if (letter === "e") r = Math.max(0, Math.min(MAX_SIDE, 100 - start.l - MIN_GAP, start.r - dx));
      else if (letter === "n") t = Math.max(0, Math.min(MAX_END, 100 - start.b - MIN_GAP, start.t + dy));
      else if (letter === "s") b = Math.max(0, Math.min(MAX_END, 100 - start.t - MIN_GAP, start.b - dy));
    }
  }
  const snapped = { l: snapHalf(l), r: snapHalf(r), t: snapHalf(t), b: snapHalf(b) };
  if (
    kind === "move" &&
    (snapped.l > MAX_SIDE || snapped.r > MAX_SIDE || snapped.t > MAX_END || snapped.b > MAX_END)
  ) {
    return null;
  }
  return snapped;
}

/** Centring: "h" makes left and right equal, "v" top and bottom; two decimals, no snapping. */
export function centredMargins(axis: "h" | "v", m: Margins): Partial<Margins> {
  if (axis === "h") {
    const side = roundHundredths((m.l + m.r) / 2);
    return { l: side, r: side };
  }
  const end = roundHundredths((m.t + m.b) / 2);
  return { t: end, b: end };
}

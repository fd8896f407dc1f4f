import { describe, expect, it } from "vitest";
import { centredMargins, dragKindOf, dragMargins, snapHalf, type DragKind, type Margins } from "../area-drag";

const DEFAULT: Margins = { l: 0, r: 0, t: 58.05, b: 1.68 };

describe("dragMargins", () => {
  it.each<[string, DragKind, Margins, number, number, Margins | null]>([
    ["s below the screen gives b 0", "s", { l: 0, r: 0, t: 58, b: 1.5 }, 0, 80, { l: 0, r: 0, t: 58, b: 0 }],
    ["n down with b 1.5 stops t at 90", "n", { l: 0, r: 0, t: 58, b: 1.5 }, 0, 60, { l: 0, r: 0, t: 90, b: 1.5 }],
    ["n down with b 10 stops t at 85", "n", { l: 0, r: 0, t: 58, b: 10 }, 0, 60, { l: 0, r: 0, t: 85, b: 10 }],
    ["w right stops l at 45 when r is 50", "w", { l: 0, r: 50, t: 58, b: 1.5 }, 90, 0, { l: 45, r: 50, t: 58, b: 1.5 }],
    ["w right stops l at 45 when r is 10", "w", { l: 0, r: 10, t: 58, b: 1.5 }, 90, 0, { l: 45, r: 10, t: 58, b: 1.5 }],
    ["w right with r 52 keeps a 5 % box", "w", { l: 0, r: 52, t: 58, b: 1.5 }, 90, 0, { l: 43, r: 52, t: 58, b: 1.5 }],
    ["e left stops r at 45", "e", { l: 10, r: 0, t: 58, b: 1.5 }, -90, 0, { l: 10, r: 45, t: 58, b: 1.5 }],
    ["w left of the screen gives l 0", "w", { l: 10, r: 0, t: 58, b: 1.5 }, -30, 0, { l: 0, r: 0, t: 58, b: 1.5 }],
    ["n above the screen gives t 0", "n", { l: 0, r: 0, t: 20, b: 1.5 }, 0, -50, { l: 0, r: 0, t: 0, b: 1.5 }],
    // The gap limit comes before the snapping: 100 − 57.75 − 5 = 37.25, snapped to 37.5.
    ["s up as far as it goes with t 57.75", "s", { l: 0, r: 0, t: 57.75, b: 1.5 }, 0, -90, { l: 0, r: 0, t: 58, b: 37.5 }],
    ["the default area snaps on the first small move", "s", DEFAULT, 0, 0.01, { l: 0, r: 0, t: 58, b: 1.5 }],
    ["the default area snaps when the box moves a hair", "move", DEFAULT, 0.01, 0, { l: 0, r: 0, t: 58, b: 1.5 }],
    ["the default area snaps when a corner moves a hair", "nw", DEFAULT, 0.01, 0.01, { l: 0, r: 0, t: 58, b: 1.5 }],
    ["a corner moves both of its margins", "se", { l: 10, r: 10, t: 50, b: 10 }, -4, -6.2, { l: 10, r: 14, t: 50, b: 16 }],
    ["a corner stops at both limits", "ne", { l: 50, r: 10, t: 50, b: 10 }, -80, 80, { l: 50, r: 45, t: 85, b: 10 }],
    // Both limits cross when the opposite margin is past 95: 0 wins.
    ["0 wins when the limits cross", "n", { l: 0, r: 0, t: 10, b: 97 }, 0, 5, { l: 0, r: 0, t: 0, b: 97 }],
    ["move right past the edge stops at r 0", "move", { l: 10, r: 20, t: 58, b: 1.5 }, 60, 0, { l: 30, r: 0, t: 58, b: 1.5 }],
    ["move left past the edge stops at l 0", "move", { l: 10, r: 20, t: 58, b: 1.5 }, -60, 0, { l: 0, r: 30, t: 58, b: 1.5 }],
    ["move down past the edge stops at b 0", "move", { l: 0, r: 0, t: 58, b: 1.5 }, 0, 30, { l: 0, r: 0, t: 59.5, b: 0 }],
    ["move up past the edge stops at t 0", "move", { l: 0, r: 0, t: 58, b: 1.5 }, 0, -70, { l: 0, r: 0, t: 0, b: 59.5 }],
    ["move keeps the box's size", "move", { l: 10, r: 20, t: 40, b: 20 }, 3.3, -2.2, { l: 13.5, r: 16.5, t: 38, b: 22 }],
    ["move past 45 on the left is dropped", "move", { l: 40, r: 10, t: 58, b: 1.5 }, 8, 0, null],
    ["move past 90 at the top is dropped", "move", { l: 0, r: 0, t: 88, b: 5 }, 0, 4, null],
    ["move that snaps onto 45 is kept", "move", { l: 40, r: 10, t: 58, b: 1.5 }, 5, 0, { l: 45, r: 5, t: 58, b: 1.5 }],
  ])("%s", (_name, kind, start, dx, dy, expected) => {
    expect(dragMargins(kind, start, dx, dy)).toEqual(expected);
  });

  it("measures each handle against the opposite margin as it was at pointer down", () => {
    // Start 20/70: a long "s" drag up cannot pass 100 − 20 − 5 = 75 whatever came before.
    const start = { l: 0, r: 0, t: 20, b: 10 };
    expect(dragMargins("s", start, 0, -40)).toEqual({ l: 0, r: 0, t: 20, b: 50 });
    expect(dragMargins("s", start, 0, -90)).toEqual({ l: 0, r: 0, t: 20, b: 75 });
  });

  it("never changes the margins it was given", () => {
    const start = { ...DEFAULT };
    dragMargins("move", start, 5, 5);
    dragMargins("sw", start, 5, 5);
    expect(start).toEqual(DEFAULT);
  });
});

describe("snapHalf", () => {
  it.each([
    [58.05, 58],
    [1.68, 1.5],
    [37.25, 37.5],
    [0.24, 0],
    [0.25, 0.5],
    [44.75, 45],
    [12, 12],
  ])("%d snaps to %d", (x, snapped) => {
    expect(snapHalf(x)).toBe(snapped);
  });
});

describe("dragKindOf", () => {
  it.each([
    ["ne", "ne"],
    ["s", "s"],
    [undefined, "move"],
    ["", "move"],
    ["x", "move"],
  ])("handle %j drags as %s", (h, kind) => {
    expect(dragKindOf(h)).toBe(kind);
  });
});

describe("centredMargins", () => {
  it.each<["h" | "v", Margins, Partial<Margins>]>([
    ["h", { l: 0, r: 1.5, t: 58, b: 1.5 }, { l: 0.75, r: 0.75 }],
    ["h", { l: 10, r: 0.33, t: 0, b: 0 }, { l: 5.17, r: 5.17 }],
    ["v", { l: 0, r: 0, t: 58.05, b: 1.68 }, { t: 29.87, b: 29.87 }],
    ["v", { l: 3, r: 7, t: 20, b: 30 }, { t: 25, b: 25 }],
    // Exact halves of a hundredth round upwards on the decimal value.
    ["h", { l: 0, r: 2.01, t: 0, b: 0 }, { l: 1.01, r: 1.01 }],
    ["h", { l: 0, r: 0.29, t: 0, b: 0 }, { l: 0.15, r: 0.15 }],
    ["v", { l: 0, r: 0, t: 58.05, b: 1.3 }, { t: 29.68, b: 29.68 }],
    ["v", { l: 0, r: 0, t: 5.35, b: 0 }, { t: 2.68, b: 2.68 }],
  ])("%s on %j gives %j", (axis, m, expected) => {
    expect(centredMargins(axis, m)).toEqual(expected);
  });
});

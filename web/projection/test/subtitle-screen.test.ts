import { afterEach, describe, expect, it, vi } from "vitest";
import { markOverflowLines, shadowLevel } from "../subtitle-screen";

describe("shadowLevel", () => {
  it.each([
    [true, 1],
    [false, 0],
    [2, 2],
    ["2", 2],
    [1, 1],
    [0, 0],
    [3, 1],
    [-1, 1],
    [1.5, 1],
    ["strong", 1],
    [undefined, 1],
    [null, 0],
    ["", 0],
  ])("%j gives %i", (value, level) => {
    expect(shadowLevel(value)).toBe(level);
  });
});

// Rectangles by element id; the box spans 100..300 × 50..150.
const rects: Record<string, [number, number, number, number]> = {};
function stubRects() {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const [left, top, right, bottom] = rects[this.id] ?? [0, 0, 0, 0];
    return { left, top, right, bottom, width: right - left, height: bottom - top, x: left, y: top } as DOMRect;
  });
}

function screenWith(lines: [number, number, number, number][]): HTMLElement {
  const scr = document.createElement("div");
  scr.className = "scr";
  scr.innerHTML = `<div class="ptx" id="box"><div>${lines.map((_, i) => `<span class="ln" id="l${i}">x</span>`).join("<br>")}</div></div>`;
  rects.box = [100, 50, 300, 150];
  lines.forEach((r, i) => (rects[`l${i}`] = r));
  return scr;
}

afterEach(() => vi.restoreAllMocks());

describe("markOverflowLines", () => {
  it.each([
    ["inside", [120, 60, 280, 140], false],
    ["exactly on the edges", [100, 50, 300, 150], false],
    ["0.5 px out on the left", [99.5, 60, 200, 140], false],
    ["0.6 px out on the left", [99.4, 60, 200, 140], true],
    ["0.5 px out on the right", [120, 60, 300.5, 140], false],
    ["0.6 px out on the right", [120, 60, 300.6, 140], true],
    ["0.6 px out at the top", [120, 49.4, 280, 140], true],
    ["0.5 px out at the bottom", [120, 60, 280, 150.5], false],
    ["0.6 px out at the bottom", [120, 60, 280, 150.6], true],
    ["wider on both sides", [50, 60, 350, 140], true],
  ] as const)("%s", (_name, rect, over) => {
    stubRects();
    const scr = screenWith([[...rect]]);
    markOverflowLines(scr);
    expect(scr.querySelector("#l0")!.classList.contains("over")).toBe(over);
  });

  it("clears a mark once the line fits again, per line", () => {
    stubRects();
    const scr = screenWith([
      [120, 60, 280, 100],
      [20, 100, 380, 140],
    ]);
    scr.querySelector("#l0")!.classList.add("over");
    markOverflowLines(scr);
    expect(["#l0", "#l1"].map((s) => scr.querySelector(s)!.classList.contains("over"))).toEqual([false, true]);
  });

  it("leaves a screen without an area box, or a box without lines, unchanged", () => {
    stubRects();
    const bare = document.createElement("div");
    bare.innerHTML = `<div class="test"><span class="ln over" id="l9">x</span></div>`;
    const before = bare.innerHTML;
    markOverflowLines(bare);
    expect(bare.innerHTML).toBe(before);
    const empty = screenWith([]);
    const html = empty.innerHTML;
    markOverflowLines(empty);
    expect(empty.innerHTML).toBe(html);
  });

  it("looks only at the screen's own area box", () => {
    stubRects();
    const outer = document.createElement("div");
    outer.className = "scr";
    outer.innerHTML = `<div class="wrap"><div class="ptx" id="box"><span class="ln" id="l0">x</span></div></div>`;
    rects.l0 = [0, 0, 999, 999];
    markOverflowLines(outer);
    expect(outer.querySelector("#l0")!.classList.contains("over")).toBe(false);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ProfileArea } from "../../../shell/profile";
import type { Step } from "../steps";
import { createFitMeasure, fitKey, OVERFLOW_HINT, overflowSummaryText, renderOverflowSummary, type FitScreen } from "../fit-measure";

const AREA: ProfileArea = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };
// What is measured: an area with the font and weight of a page that set none.
const at = (area: ProfileArea, weight = ""): FitScreen => ({ area, font: "", weight });

// jsdom has no layout: the box is BOX wide and high, a line is 10 px per character unless
// WIDTHS names it, and LINE_HEIGHT high.
let BOX = { width: 1920, height: 434.916 };
let LINE_HEIGHT = 82.7172;
let WIDTHS: Record<string, number> = {};
let spanReads: { text: string; siblings: number }[] = [];

function fakeRect(this: Element): DOMRect {
  const r = (width: number, height: number) => ({ width, height, left: 0, top: 0, right: width, bottom: height, x: 0, y: 0 }) as DOMRect;
  if (this.classList.contains("ptx")) return r(BOX.width, BOX.height);
  if (this.classList.contains("ln")) {
    const text = this.textContent ?? "";
    spanReads.push({ text, siblings: this.parentElement?.querySelectorAll(".ln").length ?? 0 });
    return r(WIDTHS[text] ?? text.length * 10, LINE_HEIGHT);
  }
  return r(1920, 1080);
}

// A new measurement: no measuring screen yet, an empty line cache.
const fresh = () => createFitMeasure();

beforeEach(() => {
  BOX = { width: 1920, height: 434.916 };
  LINE_HEIGHT = 82.7172;
  WIDTHS = {};
  spanReads = [];
  document.body.replaceChildren();
  document.documentElement.removeAttribute("style");
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(fakeRect);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the measuring screen", () => {
  it("is one hidden off-screen subtitle screen with an empty line holder, made on first use", async () => {
    const fit = fresh();
    expect(document.querySelector(".fitscr")).toBeNull();
    fit.maxLines(at(AREA));
    fit.maxLines(at({ ...AREA, t: 10 }));
    const screens = document.querySelectorAll(".fitscr");
    expect(screens).toHaveLength(1);
    const screen = screens[0] as HTMLElement;
    expect(screen.className).toBe("scr fitscr");
    expect(screen.getAttribute("aria-hidden")).toBe("true");
    const st = screen.style;
    expect([st.position, st.left, st.top, st.width, st.visibility, st.pointerEvents]).toEqual(["fixed", "-30000px", "0px", "1920px", "hidden", "none"]);
    expect(screen.style.getPropertyValue("--at")).toBe("10%");
    expect(screen.style.getPropertyValue("--as")).toBe("0.9");
    expect(screen.style.getPropertyValue("--hu")).toBe("10.8px");
    const box = screen.firstElementChild!;
    expect(box.className).toBe("ptx");
    expect(box.children).toHaveLength(1);
    expect(box.firstElementChild!.childNodes).toHaveLength(0);
  });
});

describe("maxLines", () => {
  it.each([
    ["default area", 434.916, 82.7172, 5],
    ["just under a sixth line with the half pixel", 82.7172 * 6 - 0.6, 82.7172, 5],
    ["a sixth line within the half pixel", 82.7172 * 6 - 0.4, 82.7172, 6],
    ["no room", 0, 82.7172, 1],
    ["nothing laid out", 434.916, 0, 1],
  ])("%s", async (_name, height, lineHeight, expected) => {
    const fit = fresh();
    BOX.height = height;
    LINE_HEIGHT = lineHeight;
    expect(fit.maxLines(at(AREA))).toBe(expected);
  });
});

describe("measureLines", () => {
  it.each([
    ["0.4 px too wide still fits", 1920.4, true],
    ["0.6 px too wide does not", 1920.6, false],
    ["exactly the width fits", 1920, true],
  ])("%s", async (_name, width, fits) => {
    const fit = fresh();
    WIDTHS = { long: width };
    expect(fit.measureLines(at(AREA), ["long"])).toEqual([fits]);
  });

  it("measures each new line once, all in one layout, and answers repeats from the cache", async () => {
    const fit = fresh();
    const lines = ["a", "**b**", "a", "- c"];
    expect(fit.measureLines(at(AREA), lines)).toEqual([true, true, true, true]);
    expect(spanReads.filter((r) => r.text !== "Ág")).toEqual([
      { text: "a", siblings: 3 },
      { text: "b", siblings: 3 },
      { text: "– c", siblings: 3 },
    ]);
    spanReads = [];
    expect(fit.measureLines(at(AREA), ["a", "- c"])).toEqual([true, true]);
    expect(spanReads).toEqual([]);
    expect(document.querySelector(".fitscr .ptx > div")!.childNodes).toHaveLength(0);
  });

  it("lays out the screen HTML of the line: dashes, markup, escaping", async () => {
    const fit = fresh();
    let seen = "";
    WIDTHS = {};
    vi.mocked(Element.prototype.getBoundingClientRect).mockImplementation(function (this: Element) {
      if (this.classList.contains("ln") && this.textContent !== "Ág") seen = this.innerHTML;
      return fakeRect.call(this);
    });
    fit.measureLines(at(AREA), ["-*x* <y>"]);
    expect(seen).toBe("– <i>x</i> &lt;y&gt;");
  });

  it("measures again after a change of key or a reset, with the same results", async () => {
    const fit = fresh();
    WIDTHS = { wide: 3000 };
    expect(fit.measureLines(at(AREA), ["ok", "wide"])).toEqual([true, false]);
    spanReads = [];
    expect(fit.measureLines(at({ ...AREA, v: "flex-end" }), ["ok", "wide"])).toEqual([true, false]);
    expect(spanReads.map((r) => r.text)).toEqual(["Ág", "ok", "wide"]);
    spanReads = [];
    fit.measureLines(at({ ...AREA, v: "flex-end" }), ["ok"]);
    expect(spanReads).toEqual([]);
    fit.reset();
    fit.measureLines(at({ ...AREA, v: "flex-end" }), ["ok"]);
    expect(spanReads.map((r) => r.text)).toEqual(["Ág", "ok"]);
  });

  it("keys on the subtitle font and weight as well as the area", async () => {
    const fit = fresh();
    fit.measureLines(at(AREA), ["x"]);
    spanReads = [];
    fit.measureLines(at(AREA, "600"), ["x"]);
    expect(spanReads.map((r) => r.text)).toEqual(["Ág", "x"]);
    spanReads = [];
    fit.measureLines({ area: AREA, font: '"Source Sans 3",Arial,sans-serif', weight: "600" }, ["x"]);
    expect(spanReads.map((r) => r.text)).toEqual(["Ág", "x"]);
    expect(fitKey(at(AREA, "600"))).toBe(JSON.stringify([AREA, "", "600"]));
  });
});

const step = (lines: string[], tira = false, frame = false): Step => ({ lines, tira, frame });

describe("overflowingSteps", () => {
  it("finds steps with a line too wide or more lines than the area holds, skipping TIRA and empty steps", async () => {
    const fit = fresh();
    BOX.height = 82.7172 * 3;
    WIDTHS = { wide: 2500 };
    const four = step(["1", "2", "3", "4"]);
    const three = step(["1", "2", "3"]);
    const wide = step(["ok", "wide"]);
    const tira = step(["wide"], true);
    const empty = step([]);
    const over = fit.overflowingSteps([tira, four, three, wide, empty], at(AREA));
    expect(over).toEqual([four, wide]);
    expect(over[0]).toBe(four);
  });

  it("measures all candidate lines in one pass", async () => {
    const fit = fresh();
    fit.overflowingSteps([step(["a", "b"]), step(["c"]), step(["a"])], at(AREA));
    const reads = spanReads.filter((r) => r.text !== "Ág");
    expect(reads.map((r) => r.text)).toEqual(["a", "b", "c"]);
    expect(reads.every((r) => r.siblings === 3)).toBe(true);
  });
});

describe("the overflow summary", () => {
  it.each([
    [0, null],
    [1, "⚠ Legendas: 1 não cabe"],
    [2, "⚠ Legendas: 2 não cabem"],
    [7, "⚠ Legendas: 7 não cabem"],
  ])("%i steps give %j", (count, text) => {
    expect(overflowSummaryText(count)).toBe(text);
  });

  it("counts only the counted steps, shows the warning hint, and hides when none", () => {
    const el = document.createElement("span");
    const a = step(["a"]);
    const b = step(["b"]);
    const frame = step(["."], false, true);
    renderOverflowSummary(el, [a, b], [a, b, frame]);
    expect(el.hidden).toBe(false);
    expect(el.textContent).toBe("⚠ Legendas: 2 não cabem");
    expect(el.getAttribute("data-tip")).toBe(OVERFLOW_HINT);
    expect(el.getAttribute("data-tip-kind")).toBe("warn");
    renderOverflowSummary(el, [a, b], [frame]);
    expect(el.hidden).toBe(true);
  });
});

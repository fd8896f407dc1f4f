import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ScreenState } from "../screen-state";
import { placeAtArea, styleArea, styleFont, styleGrid, styleLayers, styleLook, styleOutline, styleScreen } from "../screen-style";

const state: ScreenState = {
  area: { l: 2.5, r: 0, t: 58, b: 1.5, v: "flex-start", s: 1.1 },
  look: { bg: "#101010", fg: "#fafafa", shadow: true },
  debug: true,
  test: false,
  grid: 0.35,
  outline: { color: "#3fa9f5", width: 4, style: "solid" },
  font: '"Source Sans 3",Arial,sans-serif',
  weight: "600",
};

const AREA_VARS = ["--al", "--ar", "--at", "--ab", "--av", "--as"];
const LOOK_VARS = ["--pbg", "--pfg"];
const OUTLINE_VARS = ["--olc", "--olw", "--ols"];
const vars = (el: HTMLElement, names: string[]) => names.map((n) => el.style.getPropertyValue(n));

function screen(): HTMLElement {
  const scr = document.createElement("div");
  scr.className = "scr sh2 test";
  return scr;
}

beforeEach(() => document.documentElement.removeAttribute("style"));

describe("styleScreen", () => {
  it("sets the variables and classes of a screen, and leaves the font to the root", () => {
    const scr = screen();
    styleScreen(scr, state);
    expect(vars(scr, [...AREA_VARS, ...LOOK_VARS, "--gop", ...OUTLINE_VARS])).toEqual([
      "2.5%",
      "0%",
      "58%",
      "1.5%",
      "flex-start",
      "1.1",
      "#101010",
      "#fafafa",
      "0.35",
      "#3fa9f5",
      "4",
      "solid",
    ]);
    expect([...scr.classList].sort()).toEqual(["debug", "scr", "sh1"]);
    expect(vars(scr, ["--subfont", "--subw"])).toEqual(["", ""]);
  });
});

describe("one group at a time", () => {
  it.each<[string, (el: HTMLElement) => void, string[]]>([
    ["area", (el) => styleArea(el, state.area), AREA_VARS],
    ["look", (el) => styleLook(el, state.look), LOOK_VARS],
    ["grid", (el) => styleGrid(el, state.grid), ["--gop"]],
    ["outline", (el) => styleOutline(el, state.outline), OUTLINE_VARS],
  ])("the %s writes its own variables and no other", (_name, style, own) => {
    const all = [...AREA_VARS, ...LOOK_VARS, "--gop", ...OUTLINE_VARS];
    const scr = screen();
    style(scr);
    const written = all.filter((n) => scr.style.getPropertyValue(n) !== "");
    expect(written).toEqual(own);
  });

  it("the layers set and clear exactly their two classes", () => {
    const scr = screen();
    styleLayers(scr, { debug: true, test: false });
    expect([...scr.classList].sort()).toEqual(["debug", "scr", "sh2"]);
    styleLayers(scr, { debug: false, test: true });
    expect([...scr.classList].sort()).toEqual(["scr", "sh2", "test"]);
  });

  it.each([
    [0, "sh0"],
    [2, "sh2"],
    [true, "sh1"],
    [false, "sh0"],
    ["2", "sh2"],
    [7, "sh1"],
  ])("the look with shadow %j keeps exactly the class %s", (shadow, cls) => {
    const scr = screen();
    styleLook(scr, { ...state.look, shadow: shadow as number });
    expect([...scr.classList].filter((c) => /^sh\d$/.test(c))).toEqual([cls]);
  });

  it("places a box at the area's margins", () => {
    const box = document.createElement("div");
    placeAtArea(box, state.area);
    expect([box.style.left, box.style.right, box.style.top, box.style.bottom]).toEqual(["2.5%", "0%", "58%", "1.5%"]);
  });
});

describe("styleFont", () => {
  const root = () => document.documentElement;

  it("writes the pair only when it changes", () => {
    const spy = vi.spyOn(root().style, "setProperty");
    try {
      styleFont(root(), '"Source Sans 3",Arial,sans-serif', "600");
      styleFont(root(), '"Source Sans 3",Arial,sans-serif', "600");
      expect(spy).toHaveBeenCalledTimes(2);
      styleFont(root(), '"Source Sans 3",Arial,sans-serif', "400");
      expect(spy).toHaveBeenCalledTimes(4);
      expect(vars(root(), ["--subfont", "--subw"])).toEqual(['"Source Sans 3",Arial,sans-serif', "400"]);
    } finally {
      spy.mockRestore();
    }
  });

  it("leaves a variable whose text is empty as it was", () => {
    styleFont(root(), "Arial,Helvetica,sans-serif", "600");
    styleFont(root(), "", "400");
    expect(vars(root(), ["--subfont", "--subw"])).toEqual(["Arial,Helvetica,sans-serif", "400"]);
    styleFont(root(), "", "");
    expect(vars(root(), ["--subfont", "--subw"])).toEqual(["Arial,Helvetica,sans-serif", "400"]);
  });
});

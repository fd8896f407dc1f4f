import { describe, expect, it } from "vitest";
import { DEFAULT_AREA, DEFAULT_LOOK, DEFAULT_OUTLINE } from "../../shell/profile";
import { styleScreen, buildPayload, initialScreenState, mergeScreenState, type ScreenState } from "../screen-state";

describe("initialScreenState", () => {
  it("starts from the defaults with outlines and grid off, sharing no record with them", () => {
    const s = initialScreenState();
    expect(s).toEqual({ area: DEFAULT_AREA, look: DEFAULT_LOOK, debug: false, test: false, grid: 0.5, outline: DEFAULT_OUTLINE });
    expect(s.area).not.toBe(DEFAULT_AREA);
    expect(s.outline).not.toBe(DEFAULT_OUTLINE);
  });
});

describe("mergeScreenState", () => {
  it("replaces area and look members one by one and keeps the others", () => {
    const s = initialScreenState();
    mergeScreenState(s, { area: { t: 40 }, look: { fg: "#ff0000" } });
    expect(s.area).toEqual({ ...DEFAULT_AREA, t: 40 });
    expect(s.look).toEqual({ ...DEFAULT_LOOK, fg: "#ff0000" });
  });

  it("replaces the outline whole and sets flags and grid, also to false and 0", () => {
    const s = initialScreenState();
    mergeScreenState(s, { debug: true, test: true, grid: 0.8 });
    mergeScreenState(s, { outline: { color: "#000000", width: 9, style: "solid" }, test: false, grid: 0 });
    expect(s).toMatchObject({ debug: true, test: false, grid: 0, outline: { color: "#000000", width: 9, style: "solid" } });
  });

  it("leaves a record given before untouched when the area changes", () => {
    const s = initialScreenState();
    const earlier = s.area;
    mergeScreenState(s, { area: { l: 10 } });
    expect(earlier.l).toBe(0);
  });
});

describe("styleScreen", () => {
  const state: ScreenState = {
    area: { l: 2.5, r: 0, t: 58, b: 1.5, v: "flex-start", s: 1.1 },
    look: { bg: "#101010", fg: "#fafafa", shadow: true },
    debug: true,
    test: false,
    grid: 0.35,
    outline: { color: "#3fa9f5", width: 4, style: "solid" },
  };

  it("sets the variables and classes of a screen", () => {
    const scr = document.createElement("div");
    scr.className = "scr sh2 test";
    styleScreen(scr, state);
    const names = ["--al", "--ar", "--at", "--ab", "--av", "--as", "--pbg", "--pfg", "--gop", "--olc", "--olw", "--ols"];
    expect(names.map((n) => scr.style.getPropertyValue(n))).toEqual([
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
  });
});

describe("buildPayload", () => {
  it("carries every field, with copies of the records", () => {
    const s = initialScreenState();
    const p = buildPayload(s, { html: "<div></div>", black: false }, { font: "Arial", weight: "500" }, "B");
    expect(Object.keys(p).sort()).toEqual(
      ["area", "black", "debug", "font", "grid", "html", "look", "name", "outline", "test", "weight"].sort(),
    );
    expect(p).toMatchObject({ html: "<div></div>", black: false, font: "Arial", weight: "500", name: "B", grid: 0.5 });
    mergeScreenState(s, { area: { l: 9 } });
    s.outline.width = 15;
    expect(p.area.l).toBe(0);
    expect(p.outline.width).toBe(3);
  });
});

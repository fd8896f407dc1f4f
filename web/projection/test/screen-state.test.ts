import { describe, expect, it } from "vitest";
import { DEFAULT_AREA, DEFAULT_LOOK, DEFAULT_OUTLINE } from "../../shell/profile";
import { buildPayload, initialScreenState, mergeScreenState } from "../screen-state";

describe("initialScreenState", () => {
  it("starts from the defaults with outlines and grid off, sharing no record with them", () => {
    const s = initialScreenState();
    expect(s).toEqual({
      area: DEFAULT_AREA,
      look: DEFAULT_LOOK,
      debug: false,
      test: false,
      grid: 0.5,
      outline: DEFAULT_OUTLINE,
      font: "",
      weight: "",
    });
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

  it("sets the font and the weight each on its own", () => {
    const s = initialScreenState();
    mergeScreenState(s, { font: "Arial,Helvetica,sans-serif", weight: "600" });
    mergeScreenState(s, { weight: "400" });
    expect([s.font, s.weight]).toEqual(["Arial,Helvetica,sans-serif", "400"]);
  });

  it("leaves a record given before untouched when the area changes", () => {
    const s = initialScreenState();
    const earlier = s.area;
    mergeScreenState(s, { area: { l: 10 } });
    expect(earlier.l).toBe(0);
  });
});

describe("buildPayload", () => {
  it("carries every field, with copies of the records", () => {
    const s = initialScreenState();
    mergeScreenState(s, { font: "Arial", weight: "500" });
    const p = buildPayload(s, { html: "<div></div>", black: false }, "B");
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

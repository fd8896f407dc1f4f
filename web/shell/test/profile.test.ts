import { describe, expect, it } from "vitest";
import { migrateProfile, normaliseGrid, normaliseOutline, normaliseProfile } from "../profile";

const DEFAULT_AREA = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };
const DEFAULT_LOOK = { bg: "#000000", fg: "#ffffff", shadow: 1 };
const DEFAULT_OUTLINE = { color: "#3fa9f5", width: 3, style: "dashed" };

describe("migrateProfile", () => {
  it("upgrades a record without version, filling area and look and dropping the grid", () => {
    const out = migrateProfile({ area: { t: 50 }, grid: 0.8 });
    expect(out).toEqual({
      v: 2,
      area: { l: 0, r: 0, t: 50, b: 1.68, v: "center", s: 0.9 },
      look: DEFAULT_LOOK,
      font: "atkinson",
      weight: 500,
    });
    expect("grid" in out).toBe(false);
    expect(normaliseGrid(out.grid)).toBe(0.5);
    expect(Object.keys(out)[0]).toBe("v");
  });

  it.each([
    ["missing record", undefined, { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "atkinson", weight: 500 }],
    ["text instead of record", "abc", { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "atkinson", weight: 500 }],
    ["area that is text", { v: 0, area: "xy", font: "source", weight: "600" }, { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "source", weight: 600 }],
    ["weight zero", { weight: 0, font: "arial" }, { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "arial", weight: 500 }],
    ["weight not a number", { weight: "bold" }, { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "atkinson", weight: 500 }],
    ["version that is not a number", { v: "x", font: "comic" }, { v: 2, area: DEFAULT_AREA, look: DEFAULT_LOOK, font: "atkinson", weight: 500 }],
    ["version 1 loses only its grid", { v: 1, font: "comic", weight: 0, grid: 0.8, area: { t: 3 } }, { v: 2, font: "comic", weight: 0, area: { t: 3 } }],
    ["version 2 passes unchanged", { v: 2, font: "comic", weight: 0, grid: 0.8, area: { t: 3 } }, { v: 2, font: "comic", weight: 0, grid: 0.8, area: { t: 3 } }],
  ])("%s", (_name, input, expected) => {
    expect(migrateProfile(input)).toEqual(expected);
  });

  it("leaves the stored record untouched", () => {
    const stored = { v: 1, grid: 0.3, area: { t: 4 } };
    migrateProfile(stored);
    expect(stored).toEqual({ v: 1, grid: 0.3, area: { t: 4 } });
  });
});

describe("normaliseProfile", () => {
  it.each([
    [{ weight: "600" }, "weight", 600],
    [{ weight: 0 }, "weight", 500],
    [{ weight: 700 }, "weight", 700],
    [{}, "weight", 500],
    [{ font: "comic" }, "font", "atkinson"],
    [{ font: "source" }, "font", "source"],
    [{ grid: "0.25" }, "grid", 0.25],
    [{ grid: 4 }, "grid", 1],
    [{ outline: { width: 40 } }, "outline", { ...DEFAULT_OUTLINE, width: 20 }],
  ])("%j gives %s %j", (input, field, value) => {
    expect((normaliseProfile(input) as any)[field]).toEqual(value);
  });

  it("writes fields in record order, defaults first and further fields after them", () => {
    const out = normaliseProfile({ outline: 1, grid: 0, weight: 400, font: "arial", look: { x: 1 }, area: { z: 9, t: 1 }, v: 7 });
    expect(Object.keys(out)).toEqual(["v", "area", "look", "font", "weight", "grid", "outline"]);
    expect(Object.keys(out.area)).toEqual(["l", "r", "t", "b", "v", "s", "z"]);
    expect(out.area.t).toBe(1);
    expect(Object.keys(out.look)).toEqual(["bg", "fg", "shadow", "x"]);
    expect(out.v).toBe(2);
  });

  it("does not test margins, colours or the shadow", () => {
    const out = normaliseProfile({ area: { l: -40, v: "up" }, look: { bg: "red", shadow: true } });
    expect(out.area.l).toBe(-40);
    expect(out.area.v).toBe("up");
    expect(out.look).toEqual({ bg: "red", fg: "#ffffff", shadow: true });
  });
});

describe("normaliseGrid", () => {
  it.each([
    [undefined, 0.5],
    [null, 0.5],
    ["", 0.5],
    ["abc", 0.5],
    [Infinity, 0.5],
    [{}, 0.5],
    [1.7, 1],
    [true, 1],
    [-1, 0],
    [0, 0],
    ["0.25", 0.25],
    [0.8, 0.8],
  ])("%j gives %j", (value, expected) => {
    expect(normaliseGrid(value)).toBe(expected);
  });
});

describe("normaliseOutline", () => {
  it.each([
    [{ width: 0 }, { width: 3 }],
    [{ width: "" }, { width: 3 }],
    [{ width: null }, { width: 3 }],
    [{ width: "wide" }, { width: 3 }],
    [{ width: 0.5 }, { width: 1 }],
    [{ width: 2.5 }, { width: 3 }],
    [{ width: -4 }, { width: 1 }],
    [{ width: 25 }, { width: 20 }],
    [{ width: "7" }, { width: 7 }],
    [{ color: "#ABCDEF" }, { color: "#ABCDEF" }],
    [{ color: "#a1B2c3" }, { color: "#a1B2c3" }],
    [{ color: "#abc" }, { color: "#3fa9f5" }],
    [{ color: "#abcdef0" }, { color: "#3fa9f5" }],
    [{ color: "abcdef" }, { color: "#3fa9f5" }],
    [{ color: "#abcdeg" }, { color: "#3fa9f5" }],
    [{ color: 123456 }, { color: "#3fa9f5" }],
    [{ style: "double" }, { style: "dashed" }],
    [{ style: "dotted" }, { style: "dotted" }],
    [{ style: "solid" }, { style: "solid" }],
  ])("%j", (value, changes) => {
    expect(normaliseOutline(value)).toEqual({ ...DEFAULT_OUTLINE, ...changes });
  });

  it.each([undefined, null, "solid", 5, ["#ffffff"]])("takes %j as an empty outline", (value) => {
    expect(normaliseOutline(value)).toEqual(DEFAULT_OUTLINE);
  });

  it("keeps further fields after the three", () => {
    expect(Object.keys(normaliseOutline({ extra: 1, style: "solid" }))).toEqual(["color", "width", "style", "extra"]);
  });
});

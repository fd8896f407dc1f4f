import { describe, expect, it } from "vitest";
import { formatMargin, readAreaLook, type AreaLookTexts } from "../panel-values";
import type { ProfileArea } from "../../../shell/profile";

const current: ProfileArea = { l: 3, r: 4, t: 58.05, b: 1.68, v: "center", s: 0.9 };
const texts: AreaLookTexts = {
  l: "0.0",
  r: "0.0",
  t: "58.05",
  b: "1.68",
  v: "center",
  s: "90",
  bg: "#000000",
  fg: "#ffffff",
  sh: "1",
};

describe("readAreaLook", () => {
  it.each<[string, Partial<AreaLookTexts>, Partial<ProfileArea>]>([
    ["50 on the left gives 45", { l: "50" }, { l: 45 }],
    ["12.34 is kept as typed", { l: "12.34" }, { l: 12.34 }],
    ["an emptied left margin gives 0", { l: "" }, { l: 0 }],
    ["a negative right margin gives 0", { r: "-3" }, { r: 0 }],
    ["46 on the right gives 45", { r: "46" }, { r: 45 }],
    ["top 90 and bottom 90 are both accepted", { t: "90", b: "90" }, { t: 90, b: 90 }],
    ["top 95 gives 90", { t: "95" }, { t: 90 }],
    ["bottom 91 gives 90", { b: "91" }, { b: 90 }],
    ["a margin that is not a number keeps the current one", { l: "abc", b: "x" }, { l: 3, b: 1.68 }],
    ["an emptied size gives 30 %", { s: "" }, { s: 0.3 }],
    ["300 % gives 250 %", { s: "300" }, { s: 2.5 }],
    ["a size that is not a number gives 100 %", { s: "zz" }, { s: 1 }],
    ["135 % gives 1.35", { s: "135" }, { s: 1.35 }],
    ["the alignment is the list's value", { v: "flex-end" }, { v: "flex-end" }],
  ])("%s", (_name, change, expected) => {
    const { area } = readAreaLook({ ...texts, ...change }, current);
    expect(area).toEqual({ l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9, ...expected });
  });

  it("reads the look from the colour fields and the shadow list", () => {
    expect(readAreaLook({ ...texts, bg: "#ffffff", fg: "#000000", sh: "2" }, current).look).toEqual({
      bg: "#ffffff",
      fg: "#000000",
      shadow: 2,
    });
  });

  it("keeps further members of the current area", () => {
    const odd = { ...current, extra: 1 } as ProfileArea;
    expect(readAreaLook(texts, odd).area).toMatchObject({ extra: 1 });
  });
});

describe("formatMargin", () => {
  it.each([
    [58.05, "58.05"],
    [12.5, "12.5"],
    [10, "10.0"],
    [0, "0.0"],
    [1.68, "1.68"],
    [12.344, "12.34"],
    [12.346, "12.35"],
    [29.875, "29.88"],
    [0.75, "0.75"],
    [1.005, "1.01"],
    [0.145, "0.15"],
    [2.675, "2.68"],
    [8.995, "9.0"],
  ])("%d shows as %s", (x, text) => {
    expect(formatMargin(x)).toBe(text);
  });
});

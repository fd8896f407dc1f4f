import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pageStore } from "../page-store";
import { createConfigScreen } from "../../projection/config-screen/config-edition";
import { loadSettings, saveSettings, settings } from "../settings";

const DEFAULT_AREA = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };
const DEFAULT_LOOK = { bg: "#000000", fg: "#ffffff", shadow: 1 };
const DEFAULT_OUTLINE = { color: "#3fa9f5", width: 3, style: "dashed" };

// The start's load: the record, then the active profile's copy into the live values.
function loadWithProfile(): void {
  loadSettings();
  createConfigScreen().profile.loadActiveProfile();
}

function store(record: unknown): void {
  localStorage.setItem("sulmeta.settings", JSON.stringify(record));
}

function stored(): Record<string, unknown> {
  return JSON.parse(localStorage.getItem("sulmeta.settings") ?? "null");
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("pageStore", () => {
  it.each([
    ["a missing item", null, "fb"],
    ["a stored null", "null", null],
    ["invalid JSON", "{oops", "fb"],
    ["a stored list", "[1,2]", [1, 2]],
  ])("reads %s", (_case, raw, expected) => {
    if (raw !== null) localStorage.setItem("sulmeta.k", raw);
    expect(pageStore.get("k", "fb")).toEqual(expected);
  });

  it("writes compact JSON under the prefix", () => {
    pageStore.set("window", { x: 1, y: 2, max: false });
    expect(localStorage.getItem("sulmeta.window")).toBe('{"x":1,"y":2,"max":false}');
  });

  it("swallows a refused write and a refused read", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(() => pageStore.set("drafts", [])).not.toThrow();
    expect(pageStore.get("drafts", "fb")).toBe("fb");
  });
});

describe("loadSettings", () => {
  it("builds the record of a first start from empty storage", () => {
    loadWithProfile();
    expect({ ...settings }).toEqual({
      font: 15,
      view: "final",
      quotes: true,
      trim: true,
      theme: "auto",
      split: 52,
      follow: true,
      profiles: {},
      profile: "Predefinição",
      sv: 6,
      projArea: DEFAULT_AREA,
      projLook: DEFAULT_LOOK,
      subFont: "arial",
      subW: 400,
      projGrid: 0.5,
      projOutline: DEFAULT_OUTLINE,
    });
  });

  it("gives the defaults when the stored text is not JSON", () => {
    localStorage.setItem("sulmeta.settings", "{not json");
    loadSettings();
    expect(settings).toMatchObject({ theme: "auto", profile: "Predefinição", sv: 6, profiles: {} });
  });

  it("turns the live values of an unversioned record into the profile Principal", () => {
    store({ projArea: { t: 50 }, projGrid: 0.8, theme: "dark" });
    loadWithProfile();
    expect(settings.profile).toBe("Principal");
    expect(settings.profiles).toEqual({
      Principal: { v: 2, area: { ...DEFAULT_AREA, t: 50 }, look: DEFAULT_LOOK, font: "atkinson", weight: 500 },
    });
    expect(settings).toMatchObject({ subFont: "atkinson", subW: 500, projGrid: 0.5, projArea: { ...DEFAULT_AREA, t: 50 }, theme: "dark" });
  });

  it("keeps the stored profiles of an unversioned record that already has some", () => {
    store({ projArea: { t: 50 }, profiles: { Sala: { v: 2, font: "source" } }, profile: "Sala" });
    loadWithProfile();
    expect(Object.keys(settings.profiles)).toEqual(["Sala"]);
    expect(settings.subFont).toBe("source");
  });

  it("moves an old stored default profile aside, with the active name", () => {
    store({ sv: 1, profile: "Predefinição", profiles: { Predefinição: { v: 2, font: "source", weight: 600 } } });
    loadWithProfile();
    expect(Object.keys(settings.profiles)).toEqual(["Predefinição (antigo)"]);
    expect(settings).toMatchObject({ profile: "Predefinição (antigo)", subFont: "source", subW: 600 });
  });

  it("in schema 6 keeps an entry named Predefinição but uses the built-in default", () => {
    store({ sv: 6, profile: "Predefinição", profiles: { Predefinição: { v: 2, font: "source", weight: 600 } } });
    loadWithProfile();
    expect(Object.keys(settings.profiles)).toEqual(["Predefinição"]);
    expect(settings).toMatchObject({ profile: "Predefinição", subFont: "arial", subW: 400 });
  });

  it.each([
    ["a name without an entry", { sv: 6, profile: "Sumido", profiles: {} }],
    ["no name at all", { sv: 6, profiles: { Sala: { v: 2 } } }],
    ["a name that is not a text", { sv: 6, profile: 3, profiles: { 3: { v: 2 } } }],
  ])("falls back to the built-in default for %s", (_case, record) => {
    store(record);
    loadSettings();
    expect(settings.profile).toBe("Predefinição");
  });

  it.each([
    [0, ["numMode", "pptxRurovNotes", "presNum", "maxChars", "maxLines"]],
    [2, ["numMode", "pptxRurovNotes", "presNum", "maxChars", "maxLines"]],
    [3, ["pptxRurovNotes", "presNum", "maxChars", "maxLines"]],
    [4, ["presNum", "maxChars", "maxLines"]],
    [5, ["maxChars", "maxLines"]],
    [6, []],
  ])("from schema %s removes %j", (sv, removed) => {
    const old = { numMode: 1, pptxRurovNotes: true, presNum: 2, maxChars: 42, maxLines: 2 };
    store({ sv, ...old });
    loadSettings();
    const gone = Object.keys(old).filter((k) => !(k in settings));
    expect(gone).toEqual(removed);
  });

  it("passes every stored profile through the profile migration", () => {
    store({ sv: 6, profiles: { A: { area: { l: 5 }, grid: 0.9 }, B: "broken" }, profile: "A" });
    loadSettings();
    expect(settings.profiles.A).toEqual({ v: 2, area: { ...DEFAULT_AREA, l: 5 }, look: DEFAULT_LOOK, font: "atkinson", weight: 500 });
    expect(settings.profiles.B).toMatchObject({ v: 2, area: DEFAULT_AREA, font: "atkinson" });
  });

  it.each([["a text", "Sala"], ["a list", [{ v: 2 }]]])("replaces profiles that are %s with an empty map", (_case, profiles) => {
    store({ sv: 6, profiles });
    loadSettings();
    expect(settings.profiles).toEqual({});
  });

  it("keeps unknown fields, ignores stored nulls and always follows", () => {
    store({ sv: 6, theme: null, follow: false, recentDir: "/x", zoom: { a: [1, 2] } });
    loadSettings();
    expect(settings).toMatchObject({ theme: "auto", follow: true, recentDir: "/x", zoom: { a: [1, 2] } });
  });
});

describe("saveSettings", () => {
  it("writes the whole record as compact JSON before returning", () => {
    store({ sv: 2, numMode: 1, other: "kept" });
    loadSettings();
    settings.theme = "light";
    saveSettings();
    const raw = localStorage.getItem("sulmeta.settings") ?? "";
    expect(raw).toBe(JSON.stringify(settings));
    expect(stored()).toMatchObject({ sv: 6, theme: "light", other: "kept" });
    expect(stored()).not.toHaveProperty("numMode");
  });

  it("leaves the live record changed when the write is refused", () => {
    loadSettings();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    settings.theme = "dark";
    expect(() => saveSettings()).not.toThrow();
    expect(settings.theme).toBe("dark");
  });

  it("replaces the whole record on a second load", () => {
    store({ sv: 6, onlyOnce: 1 });
    loadSettings();
    localStorage.clear();
    loadSettings();
    expect(settings).not.toHaveProperty("onlyOnce");
  });
});

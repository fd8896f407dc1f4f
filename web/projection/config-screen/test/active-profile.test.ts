import { beforeEach, describe, expect, it, vi } from "vitest";

const store = vi.hoisted(() => ({
  settings: {} as Record<string, any>,
  saveSettings: vi.fn(),
}));
vi.mock("../../../shell/settings", () => store);

import { createConfigStore, profileDirty, profileFromLive, type LiveValues } from "../config-store";
import { createActiveProfile, subtitleFont, profileByName, type ProfileView } from "../active-profile";
import { migrateProfile, newProfile } from "../../../shell/profile";

const DEFAULT_AREA = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };
const DEFAULT_LOOK = { bg: "#000000", fg: "#ffffff", shadow: 1 };
const DEFAULT_OUTLINE = { color: "#3fa9f5", width: 3, style: "dashed" };

function fakeView() {
  return {
    updateScreenState: vi.fn(),
    setProfileLabel: vi.fn(),
    refreshPresentation: vi.fn(),
  } satisfies ProfileView;
}

// The active profile of a new store, open or not, drawing through the view.
function activeProfile(view: ProfileView, presenting = false) {
  const config = createConfigStore();
  config.setPresenting(presenting);
  return createActiveProfile(config, view);
}

beforeEach(() => {
  for (const k of Object.keys(store.settings)) delete store.settings[k];
  store.saveSettings.mockClear();
  document.documentElement.removeAttribute("style");
});


describe("profileByName", () => {
  it("gives a new default profile every time, even over a stored entry of that name", () => {
    store.settings.profiles = { Predefinição: { v: 2, font: "source" } };
    const a = profileByName("Predefinição")!;
    expect(a).toEqual(newProfile());
    expect(a.font).toBe("arial");
    expect(a.weight).toBe(400);
    a.area.t = 10;
    a.outline.width = 9;
    expect(profileByName("Predefinição")!.area.t).toBe(58.05);
    expect(newProfile().outline.width).toBe(3);
  });

  it("finds own stored entries only", () => {
    store.settings.profiles = { Sala: { v: 2, font: "source" } };
    expect(profileByName("Sala")).toBe(store.settings.profiles.Sala);
    expect(profileByName("Outra")).toBeUndefined();
    expect(profileByName("constructor")).toBeUndefined();
    expect(profileByName("__proto__")).toBeUndefined();
  });

  it("finds nothing without profiles", () => {
    expect(profileByName("Sala")).toBeUndefined();
  });
});

function live(values: Record<string, unknown>) {
  Object.assign(store.settings, values);
}

describe("profileFromLive and profileDirty", () => {
  const stored = { v: 2, area: { l: 1, r: 1, b: 2, v: "center", s: 1 }, look: DEFAULT_LOOK, font: "source", weight: 600, grid: 0.5, outline: DEFAULT_OUTLINE };

  it("builds the record from the live values", () => {
    const values = { profile: "Sala", projArea: { l: 5 }, projLook: { shadow: 2 }, subFont: "nope", subW: "600", projGrid: 3, projOutline: { width: 0 } };
    expect(profileFromLive(values as unknown as LiveValues)).toEqual({
      v: 2,
      area: { ...DEFAULT_AREA, l: 5 },
      look: { ...DEFAULT_LOOK, shadow: 2 },
      font: "atkinson",
      weight: 600,
      grid: 1,
      outline: DEFAULT_OUTLINE,
    });
  });

  it("is false without an entry for the active name", () => {
    live({ profiles: {} });
    expect(profileDirty({ profile: "Predefinição", subW: 900 } as LiveValues)).toBe(false);
  });

  it("compares the normalised records: a missing top margin counts as the default on both sides", () => {
    live({ profiles: { Sala: stored } });
    const values = {
      profile: "Sala",
      projArea: { ...stored.area },
      projLook: { ...DEFAULT_LOOK },
      subFont: "source",
      subW: 600,
      projGrid: 0.5,
      projOutline: { ...DEFAULT_OUTLINE },
    } as LiveValues;
    expect(profileDirty(values)).toBe(false);
    values.subW = 500;
    expect(profileDirty(values)).toBe(true);
    values.subW = 600;
    values.projArea = { ...stored.area, t: 58.05 } as LiveValues["projArea"];
    expect(profileDirty(values)).toBe(false);
    values.projArea = { ...stored.area, t: 40 } as LiveValues["projArea"];
    expect(profileDirty(values)).toBe(true);
  });
});

describe("activateProfile", () => {
  const sala = {
    v: 2,
    area: { l: 2, r: 3, b: 4, v: "flex-end", s: 1.1 },
    look: { bg: "#101010", fg: "#eeeeee", shadow: true },
    font: "comic",
    weight: 600,
    outline: { color: "#ff0000", width: 40, style: "wavy" },
  };

  it("does nothing for an unknown name", () => {
    const view = fakeView();
    const p = activeProfile(view, true);
    live({ profile: "Predefinição", profiles: {}, subW: 400 });
    p.activateProfile("Sala");
    expect(store.settings.profile).toBe("Predefinição");
    expect(store.settings.subW).toBe(400);
    expect(store.saveSettings).not.toHaveBeenCalled();
    expect(view.updateScreenState).not.toHaveBeenCalled();
  });

  it("copies the profile into the live values, the screen and the font, then saves", () => {
    const view = fakeView();
    const p = activeProfile(view, false);
    live({ profile: "Predefinição", profiles: { Sala: sala } });
    p.activateProfile("Sala");

    expect(store.settings.profile).toBe("Sala");
    expect(store.settings.projArea).toEqual(sala.area);
    expect(store.settings.projArea).not.toBe(sala.area);
    expect(store.settings.projLook).toEqual(sala.look);
    expect(store.settings.projLook).not.toBe(sala.look);
    expect(store.settings.subFont).toBe("comic");
    expect(store.settings.subW).toBe(600);
    expect(store.settings.projGrid).toBe(0.5);
    expect(store.settings.projOutline).toEqual({ color: "#ff0000", width: 20, style: "dashed" });

    // The area lacks `t`, so the screen keeps its own top margin; a true shadow shows as soft.
    expect(view.updateScreenState).toHaveBeenCalledTimes(1);
    const given = view.updateScreenState.mock.calls[0][0];
    expect("t" in given.area).toBe(false);
    expect(given.look.shadow).toBe(1);
    expect(given.grid).toBe(0.5);
    expect(store.settings.projLook.shadow).toBe(true);

    // An unknown font key shows as Atkinson.
    expect([given.font, given.weight]).toEqual(['"Atkinson Hyperlegible Next",Arial,sans-serif', "600"]);
    expect(store.saveSettings).toHaveBeenCalledTimes(1);
    expect(view.setProfileLabel).not.toHaveBeenCalled();
    expect(view.refreshPresentation).not.toHaveBeenCalled();
  });

  it("drops a version-1 grid so the live grid reads 0.5", () => {
    const p = activeProfile(fakeView());
    live({ profile: "Predefinição", profiles: { Velho: migrateProfile({ v: 1, grid: 0.8 }) } });
    p.activateProfile("Velho");
    expect(store.settings.projGrid).toBe(0.5);
  });

  it("names the profile in an open view and refreshes it", () => {
    const view = fakeView();
    const p = activeProfile(view, true);
    live({ profile: "Predefinição", profiles: {} });
    p.activateProfile("Predefinição");
    expect(view.setProfileLabel).toHaveBeenCalledWith("Predefinição");
    expect(view.refreshPresentation).toHaveBeenCalledTimes(1);
    expect(store.settings.subFont).toBe("arial");
    expect(view.updateScreenState.mock.calls[0][0]).toMatchObject({ font: "Arial,Helvetica,sans-serif", weight: "400" });
  });
});

describe("subtitleFont", () => {
  it.each([
    [["source", 600], '"Source Sans 3",Arial,sans-serif', "600"],
    [["nope", 0], '"Atkinson Hyperlegible Next",Arial,sans-serif', "500"],
    [[undefined, undefined], '"Atkinson Hyperlegible Next",Arial,sans-serif', "500"],
    [["arial", 700], "Arial,Helvetica,sans-serif", "700"],
    [["arial", "bold"], "Arial,Helvetica,sans-serif", "bold"],
  ])("%j gives %s at %s", ([key, weight], family, text) => {
    expect(subtitleFont(key, weight)).toEqual({ font: family, weight: text });
  });
});

describe("loadActiveProfile", () => {
  it("takes the live values from the active profile and starts the screen from them", () => {
    const view = fakeView();
    const p = activeProfile(view, false);
    live({
      profile: "Sala",
      profiles: { Sala: { v: 2, area: { t: 30 }, look: { shadow: "2" }, font: "source", weight: 500, grid: "0.3", outline: { width: 6 } } },
    });
    p.loadActiveProfile();
    expect(store.settings.projArea).toEqual({ t: 30 });
    expect(store.settings.projGrid).toBe(0.3);
    expect(view.updateScreenState).toHaveBeenCalledWith({
      area: { ...DEFAULT_AREA, t: 30 },
      look: { ...DEFAULT_LOOK, shadow: 2 },
      grid: 0.3,
      outline: { ...DEFAULT_OUTLINE, width: 6 },
      font: '"Source Sans 3",Arial,sans-serif',
      weight: "500",
    });
    expect(store.saveSettings).not.toHaveBeenCalled();
  });

  it("starts the screen from the defaults for the built-in profile", () => {
    const view = fakeView();
    live({ profile: "Predefinição", profiles: {} });
    activeProfile(view).loadActiveProfile();
    expect(view.updateScreenState).toHaveBeenCalledTimes(1);
    expect(view.updateScreenState).toHaveBeenCalledWith({
      area: DEFAULT_AREA,
      look: DEFAULT_LOOK,
      grid: 0.5,
      outline: DEFAULT_OUTLINE,
      font: "Arial,Helvetica,sans-serif",
      weight: "400",
    });
  });
});

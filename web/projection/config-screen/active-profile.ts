// What ties a projection profile to the stored settings: the active profile and its copy
// into the live values and the screen (the subtitle font among them); the copy back is the
// configuration store's persist step. The record itself is the profile module; the
// settings store knows nothing of this one.

import { settings } from "../../shell/settings";
import type { ConfigStore, LiveValues } from "./config-store";
import {
  FALLBACK_WEIGHT,
  fieldsOf,
  findProfile,
  normaliseGrid,
  normaliseOutline,
  overlayArea,
  overlayLook,
  SUBTITLE_FONTS,
  type ProfileArea,
  type ProfileLook,
  type ProfileOutline,
  type ProjectionProfile,
} from "../../shell/profile";
import { shadowLevel } from "../subtitle-screen";

/** What the presentation view shows of a profile (the fields it is given replace its own). */
export interface ProfileScreenValues {
  area: Partial<ProfileArea>;
  look: Partial<ProfileLook>;
  grid: number;
  outline: ProfileOutline;
  font: string;
  weight: string;
}

/** The presentation view's side of profile activation. */
export interface ProfileView {
  updateScreenState(values: ProfileScreenValues): void;
  setProfileLabel(name: string): void;
  refreshPresentation(): void;
}

/** The profile of that name: a new one for the built-in default, else the stored entry. */
export function profileByName(name: string): ProjectionProfile | undefined {
  return findProfile(settings.profiles, name);
}

// The live values as the screen starts from them: defaults filled in, everything validated.
function liveScreenValues(live: Readonly<LiveValues>): ProfileScreenValues {
  const look = overlayLook(live.projLook);
  return {
    area: overlayArea(live.projArea),
    look: { ...look, shadow: shadowLevel(look.shadow) },
    grid: normaliseGrid(live.projGrid),
    outline: normaliseOutline(live.projOutline),
    ...liveSubtitleFont(live),
  };
}

// The live values of a profile: the area and the look copied as stored, a broken value
// corrected on the next edit.
function liveOf(name: string, p: ProjectionProfile): LiveValues {
  return {
    profile: name,
    projArea: { ...fieldsOf(p.area) } as unknown as ProfileArea,
    projLook: { ...fieldsOf(p.look) } as unknown as ProfileLook,
    subFont: p.font,
    subW: p.weight,
    projGrid: normaliseGrid(p.grid),
    projOutline: normaliseOutline(p.outline),
  };
}

/**
 * The screens' font family list and weight text for a font key and weight: Atkinson's
 * family for a key that is none of the three, 500 for a missing or zero weight.
 */
export function subtitleFont(key: unknown, weight: unknown): { font: string; weight: string } {
  const font = SUBTITLE_FONTS.find((f) => f.key === key) ?? SUBTITLE_FONTS[0];
  return { font: font.family, weight: weight ? String(weight) : String(FALLBACK_WEIGHT) };
}

/** The screens' font and weight from live values. */
export function liveSubtitleFont(live: Readonly<LiveValues>): { font: string; weight: string } {
  return subtitleFont(live.subFont, live.subW);
}

/** Whether closing may go on: every change is already in the profile, so always true. */
export function confirmProfileChanges(): boolean {
  return true;
}

/** The active profile of one screen: activation and the load step, drawing through its view. */
export interface ActiveProfile {
  /** Makes the named profile active and copies it into the live values and the screen. */
  activateProfile(name: string): void;
  /**
   * The load step, right after the settings are loaded and migrated: live values from the
   * active profile, and the screen's starting values with their subtitle font.
   */
  loadActiveProfile(): void;
}

/** The active profile of a store, drawing through the presentation view (the owner of the screen state) it is handed. */
export function createActiveProfile(store: ConfigStore, view: ProfileView): ActiveProfile {
  function loadActiveProfile(): void {
    const p = profileByName(settings.profile);
    // Without the profile the live values stay those the settings were loaded with.
    const { profile, projArea, projLook, subFont, subW, projGrid, projOutline } = settings;
    store.loadLive(p ? liveOf(settings.profile, p) : { profile, projArea, projLook, subFont, subW, projGrid, projOutline });
    view.updateScreenState(liveScreenValues(store.liveValues()));
  }

  function activateProfile(name: string): void {
    const p = profileByName(name);
    if (!p) return;
    const live = liveOf(name, p);
    store.changeLive(live);
    // Only the stored members are given, so a missing one leaves the screen's own in place.
    view.updateScreenState({
      area: { ...live.projArea },
      look: { ...live.projLook, shadow: shadowLevel(live.projLook.shadow) },
      grid: live.projGrid,
      outline: { ...live.projOutline },
      ...liveSubtitleFont(live),
    });
    if (store.presenting()) {
      view.setProfileLabel(name);
      view.refreshPresentation();
    }
  }

  return { activateProfile, loadActiveProfile };
}

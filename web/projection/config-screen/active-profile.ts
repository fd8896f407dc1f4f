// What ties a projection profile to the stored settings: the active profile, its copy into
// the live values and the screen (the subtitle font among them), and the copy back. The
// record itself is the profile module; the settings store knows nothing of this one.

import { saveSettings, settings } from "../../shell/settings";
import {
  FALLBACK_WEIGHT,
  fieldsOf,
  findProfile,
  hasOwn,
  normaliseGrid,
  normaliseOutline,
  normaliseProfile,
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
  presenting(): boolean;
  setProfileLabel(name: string): void;
  refreshPresentation(): void;
}

/** The profile of that name: a new one for the built-in default, else the stored entry. */
export function profileByName(name: string): ProjectionProfile | undefined {
  return findProfile(settings.profiles, name);
}

/** The validated profile made from the live values in the settings. */
export function profileFromLive(): ProjectionProfile {
  return normaliseProfile({
    area: settings.projArea,
    look: settings.projLook,
    font: settings.subFont,
    weight: settings.subW,
    grid: settings.projGrid,
    outline: settings.projOutline,
  });
}

/** Whether the live values differ from the active profile's stored entry. */
export function profileDirty(): boolean {
  if (!hasOwn(settings.profiles, settings.profile)) return false;
  const stored = (settings.profiles as Record<string, unknown>)[settings.profile];
  return JSON.stringify(profileFromLive()) !== JSON.stringify(normaliseProfile(stored));
}

// The live values as the screen starts from them: defaults filled in, everything validated.
function liveScreenValues(): ProfileScreenValues {
  const look = overlayLook(settings.projLook);
  return {
    area: overlayArea(settings.projArea),
    look: { ...look, shadow: shadowLevel(look.shadow) },
    grid: normaliseGrid(settings.projGrid),
    outline: normaliseOutline(settings.projOutline),
    ...liveSubtitleFont(),
  };
}

// The area and the look are copied as stored; a broken value is corrected on the next edit.
function copyToLive(p: ProjectionProfile): void {
  settings.projArea = { ...fieldsOf(p.area) } as unknown as ProfileArea;
  settings.projLook = { ...fieldsOf(p.look) } as unknown as ProfileLook;
  settings.subFont = p.font;
  settings.subW = p.weight;
  settings.projGrid = normaliseGrid(p.grid);
  settings.projOutline = normaliseOutline(p.outline);
}

/**
 * The screens' font family list and weight text for a font key and weight: Atkinson's
 * family for a key that is none of the three, 500 for a missing or zero weight.
 */
export function subtitleFont(key: unknown, weight: unknown): { font: string; weight: string } {
  const font = SUBTITLE_FONTS.find((f) => f.key === key) ?? SUBTITLE_FONTS[0];
  return { font: font.family, weight: weight ? String(weight) : String(FALLBACK_WEIGHT) };
}

/** The screens' font and weight from the live values. */
export function liveSubtitleFont(): { font: string; weight: string } {
  return subtitleFont(settings.subFont, settings.subW);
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

/** The active profile of the screen whose presentation view (the owner of the screen state) it is handed. */
export function createActiveProfile(view: ProfileView): ActiveProfile {
  function loadActiveProfile(): void {
    const p = profileByName(settings.profile);
    if (p) copyToLive(p);
    view.updateScreenState(liveScreenValues());
  }

  function activateProfile(name: string): void {
    const p = profileByName(name);
    if (!p) return;
    settings.profile = name;
    copyToLive(p);
    // Only the stored members are given, so a missing one leaves the screen's own in place.
    const look = settings.projLook;
    view.updateScreenState({
      area: { ...settings.projArea },
      look: { ...look, shadow: shadowLevel(look.shadow) },
      grid: settings.projGrid,
      outline: { ...settings.projOutline },
      ...liveSubtitleFont(),
    });
    saveSettings();
    if (view.presenting()) {
      view.setProfileLabel(name);
      view.refreshPresentation();
    }
  }

  return { activateProfile, loadActiveProfile };
}

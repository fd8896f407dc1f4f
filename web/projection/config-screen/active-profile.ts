// What ties a projection profile to the stored settings: the active profile, its copy into
// the live values and the screen, the copy back, and the subtitle font on the page. The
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

/** Sets `--subfont` and `--subw` on the root element from the live font and weight. */
export function applySubtitleFont(): void {
  const font = SUBTITLE_FONTS.find((f) => f.key === settings.subFont) ?? SUBTITLE_FONTS[0];
  const weight = settings.subW ? String(settings.subW) : String(FALLBACK_WEIGHT);
  const root = document.documentElement.style;
  // Each write restyles the page and restarts the fit measurement, so only changes are written.
  if (root.getPropertyValue("--subfont") === font.family && root.getPropertyValue("--subw") === weight) return;
  root.setProperty("--subfont", font.family);
  root.setProperty("--subw", weight);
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
   * active profile, the subtitle font, and the screen's starting values.
   */
  loadActiveProfile(): void;
}

/** The active profile of the screen whose presentation view (the owner of the screen state) it is handed. */
export function createActiveProfile(view: ProfileView): ActiveProfile {
  function loadActiveProfile(): void {
    const p = profileByName(settings.profile);
    if (p) copyToLive(p);
    applySubtitleFont();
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
    });
    applySubtitleFont();
    saveSettings();
    if (view.presenting()) {
      view.setProfileLabel(name);
      view.refreshPresentation();
    }
  }

  return { activateProfile, loadActiveProfile };
}

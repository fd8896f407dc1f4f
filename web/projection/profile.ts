// The projection profile: record, defaults, normalisers, the three subtitle fonts, and the
// copy between a profile, the live values in the settings and the presentation view's screen.

import { settings, saveSettings } from "../shell/settings";
import { shadowLevel } from "./subtitle-screen";

/** Vertical placement of the lines inside the subtitle area. */
export type AreaAlign = "flex-start" | "center" | "flex-end";

/** The subtitle area: margins in percent of the screen, alignment and size factor. */
export interface ProfileArea {
  l: number;
  r: number;
  t: number;
  b: number;
  v: AreaAlign;
  s: number;
}

/** Colours of the subtitle screen and the text shadow (0 none, 1 soft, 2 strong). */
export interface ProfileLook {
  bg: string;
  fg: string;
  shadow: number | boolean;
}

/** Line style of the subtitle area's outline. */
export type OutlineStyle = "dashed" | "dotted" | "solid";

/** Outline of the subtitle area; `width` is in pixels of a screen 1080 pixels high. */
export interface ProfileOutline {
  color: string;
  width: number;
  style: OutlineStyle;
}

/** Key of one of the three subtitle fonts. */
export type FontKey = "atkinson" | "source" | "arial";

/** A projection profile, fields in the order in which they are written. */
export interface ProjectionProfile {
  v: 2;
  area: ProfileArea;
  look: ProfileLook;
  font: FontKey;
  weight: number;
  grid: number;
  outline: ProfileOutline;
}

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

/** The built-in default profile: never stored, asking for it gives a new profile. */
export const DEFAULT_PROFILE_NAME = "Predefinição";

/** The one profile this edition edits. */
export const CONFIG_PROFILE_NAME = "Configuração";

/** Default subtitle area. */
export const DEFAULT_AREA: Readonly<ProfileArea> = Object.freeze({
  l: 0,
  r: 0,
  t: 58.05,
  b: 1.68,
  v: "center",
  s: 0.9,
});

/** Default colours and shadow. */
export const DEFAULT_LOOK: Readonly<ProfileLook> = Object.freeze({
  bg: "#000000",
  fg: "#ffffff",
  shadow: 1,
});

/** Default test-grid opacity. */
export const DEFAULT_GRID = 0.5;

/** Default outline of the subtitle area. */
export const DEFAULT_OUTLINE: Readonly<ProfileOutline> = Object.freeze({
  color: "#3fa9f5",
  width: 3,
  style: "dashed",
});

/** The three subtitle fonts, in the order of the panel's list. */
export const SUBTITLE_FONTS: readonly { key: FontKey; label: string; family: string }[] = [
  { key: "atkinson", label: "Atkinson Hyperlegible Next", family: '"Atkinson Hyperlegible Next",Arial,sans-serif' },
  { key: "source", label: "Source Sans 3", family: '"Source Sans 3",Arial,sans-serif' },
  { key: "arial", label: "Arial", family: "Arial,Helvetica,sans-serif" },
];

/** The three subtitle weights, in order. */
export const SUBTITLE_WEIGHTS: readonly { weight: number; label: string }[] = [
  { weight: 400, label: "Normal" },
  { weight: 500, label: "Médio" },
  { weight: 600, label: "Seminegrito" },
];

// Where a normaliser meets a missing or unknown font or weight (not the new-profile values).
const FALLBACK_FONT: FontKey = "atkinson";
const FALLBACK_WEIGHT = 500;

type Loose = Record<string, unknown>;

function isRecord(value: unknown): value is Loose {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Spreading a text or an array would invent fields, so anything but a plain object is empty.
function fieldsOf(value: unknown): Loose {
  return isRecord(value) ? value : {};
}

function hasOwn(map: unknown, key: string): boolean {
  return isRecord(map) && Object.prototype.hasOwnProperty.call(map, key);
}

/** True for one of the three font keys. */
export function isFontKey(value: unknown): value is FontKey {
  return SUBTITLE_FONTS.some((f) => f.key === value);
}

function fontOf(value: unknown): FontKey {
  return isFontKey(value) ? value : FALLBACK_FONT;
}

function weightOf(value: unknown): number {
  const n = Number(value);
  return n === 0 || Number.isNaN(n) ? FALLBACK_WEIGHT : n;
}

function overlayArea(value: unknown): ProfileArea {
  return { ...DEFAULT_AREA, ...fieldsOf(value) } as ProfileArea;
}

function overlayLook(value: unknown): ProfileLook {
  return { ...DEFAULT_LOOK, ...fieldsOf(value) } as ProfileLook;
}

/** A new profile with the default values; no sub-record is shared with another profile. */
export function newProfile(): ProjectionProfile {
  return {
    v: 2,
    area: { ...DEFAULT_AREA },
    look: { ...DEFAULT_LOOK },
    font: "arial",
    weight: 400,
    grid: DEFAULT_GRID,
    outline: { ...DEFAULT_OUTLINE },
  };
}

/** The profile of that name: a new one for the built-in default, else the stored entry. */
export function profileByName(name: string): ProjectionProfile | undefined {
  if (name === DEFAULT_PROFILE_NAME) return newProfile();
  const profiles: unknown = settings.profiles;
  // Own entries only: a name such as "constructor" must not find the object's prototype.
  if (!hasOwn(profiles, name)) return undefined;
  return (profiles as Record<string, ProjectionProfile>)[name];
}

/** Brings a stored or opened profile to version 2; a version-2 record passes unchanged. */
export function migrateProfile(record: unknown): ProjectionProfile {
  const copy: Loose = { ...fieldsOf(record) };
  // A version that is not a number counts as missing rather than skipping every upgrade.
  const version = Number(copy.v) || 0;
  if (version < 1) {
    copy.area = overlayArea(copy.area);
    copy.look = overlayLook(copy.look);
    copy.font = fontOf(copy.font);
    copy.weight = weightOf(copy.weight);
  }
  // Version 1 grids were another scale; dropping them makes them read as the default.
  if (version < 2) delete copy.grid;
  delete copy.v;
  return { v: 2, ...copy } as unknown as ProjectionProfile;
}

/** A complete, validated copy of a profile in the written field order. */
export function normaliseProfile(record: unknown): ProjectionProfile {
  const p = fieldsOf(record);
  return {
    v: 2,
    area: overlayArea(p.area),
    look: overlayLook(p.look),
    font: fontOf(p.font),
    weight: weightOf(p.weight),
    grid: normaliseGrid(p.grid),
    outline: normaliseOutline(p.outline),
  };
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

/** A grid opacity from 0 to 1; 0.5 for anything that is not a number. */
export function normaliseGrid(value: unknown): number {
  if (value === null || value === "") return DEFAULT_GRID;
  const n = Number(value);
  if (!Number.isFinite(n)) return DEFAULT_GRID;
  return Math.min(1, Math.max(0, n));
}

/** A complete outline: valid colour, whole width from 1 to 20, one of the three styles. */
export function normaliseOutline(value: unknown): ProfileOutline {
  const o: Loose = { ...DEFAULT_OUTLINE, ...fieldsOf(value) };
  const color = typeof o.color === "string" && /^#[0-9a-fA-F]{6}$/.test(o.color) ? o.color : DEFAULT_OUTLINE.color;
  // Math.round rounds halves upward; NaN and 0 (also -0) fall back to the default.
  let width = Math.round(Number(o.width));
  if (!width) width = DEFAULT_OUTLINE.width;
  width = Math.min(20, Math.max(1, width));
  const style = o.style === "dashed" || o.style === "dotted" || o.style === "solid" ? o.style : DEFAULT_OUTLINE.style;
  return { ...o, color, width, style } as ProfileOutline;
}

/** Whether the live values differ from the active profile's stored entry. */
export function profileDirty(): boolean {
  if (!hasOwn(settings.profiles, settings.profile)) return false;
  const stored = (settings.profiles as Record<string, unknown>)[settings.profile];
  return JSON.stringify(profileFromLive()) !== JSON.stringify(normaliseProfile(stored));
}

let view: ProfileView | null = null;
let loaded = false;

/**
 * Connects the presentation view, which owns the screen state. From then on activation
 * updates its screen; its screen starts from the live values at once when they are loaded.
 */
export function connectProfileView(target: ProfileView): void {
  view = target;
  if (loaded) target.updateScreenState(liveScreenValues());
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

/** Makes the named profile active and copies it into the live values and the screen. */
export function activateProfile(name: string): void {
  const p = profileByName(name);
  if (!p) return;
  settings.profile = name;
  copyToLive(p);
  if (view) {
    // Only the stored members are given, so a missing one leaves the screen's own in place.
    const look = settings.projLook;
    view.updateScreenState({
      area: { ...settings.projArea },
      look: { ...look, shadow: shadowLevel(look.shadow) },
      grid: settings.projGrid,
      outline: { ...settings.projOutline },
    });
  }
  applySubtitleFont();
  saveSettings();
  if (view && view.presenting()) {
    view.setProfileLabel(name);
    view.refreshPresentation();
  }
}

let appliedFont: string | null = null;
let appliedWeight: string | null = null;

/** Sets `--subfont` and `--subw` on the root element from the live font and weight. */
export function applySubtitleFont(): void {
  const font = SUBTITLE_FONTS.find((f) => f.key === settings.subFont) ?? SUBTITLE_FONTS[0];
  const weight = settings.subW ? String(settings.subW) : String(FALLBACK_WEIGHT);
  // Each write restyles the page and restarts the fit measurement, so only changes are written.
  if (font.family === appliedFont && weight === appliedWeight) return;
  appliedFont = font.family;
  appliedWeight = weight;
  const root = document.documentElement.style;
  root.setProperty("--subfont", font.family);
  root.setProperty("--subw", weight);
}

/**
 * The load step, right after the settings are loaded and migrated: live values from the
 * active profile, the subtitle font, and the screen's starting values.
 */
export function loadActiveProfile(): void {
  const p = profileByName(settings.profile);
  if (p) copyToLive(p);
  applySubtitleFont();
  loaded = true;
  if (view) view.updateScreenState(liveScreenValues());
}

/** Whether closing may go on: every change is already in the profile, so always true. */
export function confirmProfileChanges(): boolean {
  return true;
}

/** Keeps the menu's list of profiles current; this edition's menu has none. */
export function syncProfilesMenu(): void {}

// The subtitle screen shared by the preview, the projector and the fit measurement: the
// shadow normaliser, the overflow marks and the script side of the screen's style rules.

import "./subtitle-screen.css";

/** Text shadow level: 0 none, 1 soft, 2 strong. */
export type ShadowLevel = 0 | 1 | 2;

/** Tolerance, in pixels, before a line counts as leaving the area box. */
export const OVERFLOW_TOLERANCE = 0.5;

/** The shadow level of a stored shadow setting; anything unknown is the soft shadow. */
export function shadowLevel(value: unknown): ShadowLevel {
  if (value === true) return 1;
  if (value === false) return 0;
  const n = Number(value);
  return n === 0 || n === 1 || n === 2 ? n : 1;
}

function areaBox(screen: Element): HTMLElement | null {
  return screen.querySelector<HTMLElement>(":scope > .ptx");
}

/** Sets or clears `over` on every line of the screen's area box by comparing rectangles. */
export function markOverflowLines(screen: Element): void {
  const box = areaBox(screen);
  if (!box) return;
  const lines = Array.from(box.querySelectorAll<HTMLElement>(".ln"));
  if (lines.length === 0) return;
  // All reads first, then all writes, so the marks cost one layout.
  const b = box.getBoundingClientRect();
  const outside = lines.map((line) => {
    const r = line.getBoundingClientRect();
    return (
      r.left < b.left - OVERFLOW_TOLERANCE ||
      r.right > b.right + OVERFLOW_TOLERANCE ||
      r.top < b.top - OVERFLOW_TOLERANCE ||
      r.bottom > b.bottom + OVERFLOW_TOLERANCE
    );
  });
  lines.forEach((line, i) => line.classList.toggle("over", outside[i]));
}

/** Sets the screen's size unit `--hu` (1 % of its height, in pixels) from a height. */
export function setScreenHeight(screen: HTMLElement, height: number): void {
  const unit = `${height / 100}px`;
  if (screen.style.getPropertyValue("--hu") !== unit) screen.style.setProperty("--hu", unit);
}

const RGB = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)/;

// The shadow colours follow the text colour; they are set on the area box so that writing
// them does not touch the screen's own style, which is what the watcher observes.
function syncShadowColours(screen: HTMLElement): void {
  const box = areaBox(screen);
  if (!box) return;
  const m = RGB.exec(getComputedStyle(box).color);
  if (!m) return;
  const rgb = `${m[1]}, ${m[2]}, ${m[3]}`;
  const soft = `rgba(${rgb}, 0.4)`;
  if (box.style.getPropertyValue("--psh1") === soft) return;
  box.style.setProperty("--psh1", soft);
  box.style.setProperty("--psh2", `rgba(${rgb}, 0.75)`);
}

/**
 * Keeps the screen's overflow marks current with its size and with every font that
 * finishes loading, and with them the size unit and shadow colours that the style rules read.
 */
export function watchOverflow(screen: HTMLElement): void {
  const sizes = new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    setScreenHeight(screen, entry.contentRect.height);
    syncShadowColours(screen);
    markOverflowLines(screen);
  });
  sizes.observe(screen);
  new MutationObserver(() => syncShadowColours(screen)).observe(screen, {
    attributes: true,
    attributeFilter: ["style"],
  });
  void document.fonts.ready.then(() => markOverflowLines(screen));
  // A font first used later (a payload's font, a change in the panel) is laid out with the
  // fallback's metrics until it arrives; its lines are measured again once it has.
  document.fonts.addEventListener("loadingdone", () => markOverflowLines(screen));
}

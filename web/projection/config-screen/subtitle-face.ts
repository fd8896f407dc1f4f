// Waits for the subtitle face of the screen state (its font at its weight, upright) before
// the presentation view opens: its first drawing counts the samples that do
// not fit, once, and a face still loading would be measured in a fallback's metrics. The
// faces are carried with the pages, so this is a matter of milliseconds; one that neither
// loads nor fails holds the view back for FACE_WAIT_MS at most.

import type { ScreenState } from "../screen-state";

/** The longest wait for a face that does not answer. */
export const FACE_WAIT_MS = 3000;

/** The font shorthand of a family list at a weight, upright, as the font set loads it. */
export function subtitleFaceFont(font: string, weight: string): string {
  return `normal ${weight || "500"} 16px ${font}`;
}

/**
 * Resolves once the subtitle face and weight have loaded for the characters of `text`
 * (their subsets), once loading it failed, or after `ms`; it never rejects.
 */
export function subtitleFaceLoaded(
  face: Pick<ScreenState, "font" | "weight">,
  text: string,
  fonts: Pick<FontFaceSet, "load"> | undefined = document.fonts,
  ms = FACE_WAIT_MS,
): Promise<void> {
  if (typeof fonts?.load !== "function") return Promise.resolve();
  const { font, weight } = face;
  return new Promise((done) => {
    const timer = setTimeout(done, ms);
    const finish = (): void => {
      clearTimeout(timer);
      done();
    };
    try {
      fonts.load(subtitleFaceFont(font, weight), text).then(finish, finish);
    } catch {
      finish();
    }
  });
}

// The three sample subtitles of the preview and which one is shown.

/** One sample subtitle: its button label and its lines. */
export interface SampleSubtitle {
  label: string;
  lines: readonly string[];
}

/** The sample buttons' table, in button order. */
export const sampleSubtitles: readonly SampleSubtitle[] = [
  { label: "1 linha", lines: ["Ó Tolmira, não me deixes!"] },
  { label: "2 linhas", lines: ["- O amor é um pássaro rebelde", "- que ninguém consegue prender!"] },
  {
    label: "3 linhas",
    lines: ["Lá vem ela, a cigana mais bela,", "com a flor vermelha na mão:", "ai de quem lhe cair no coração!"],
  },
];

let selected = 1;

/** Index of the selected sample; "2 linhas" when the page starts. */
export function sampleIndex(): number {
  return selected;
}

/** Selects a sample by index (a button's `data-s`); anything but a valid index is ignored. */
export function setSampleIndex(index: number | string): void {
  // Number("") is 0, so an empty attribute must not pick the first sample.
  const n = typeof index === "string" && !/^\d+$/.test(index) ? NaN : Number(index);
  if (Number.isInteger(n) && n >= 0 && n < sampleSubtitles.length) selected = n;
}

/** The selected sample as a subtitle record, read afresh at every call. */
export function selectedSample(): { lines: string[] } {
  return { lines: [...sampleSubtitles[selected].lines] };
}

// From a subtitle text to the presentation view's steps, with the PowerPoint frame.

/** One step of the presentation view. */
export interface Step {
  lines: string[];
  tira: boolean;
  frame: boolean;
}

/** A block of subtitle text. */
export interface ParsedBlock {
  text: string;
  lines: string[];
}

/** A presentation item: a subtitle or a TIRA slide, and whether the frame added it. */
export interface PresentationItem {
  kind: "sub" | "tira";
  lines: string[];
  frame?: boolean;
}

/** How the view counts steps: "ppt" counts all, "rurov" only the subtitles of the text. */
export type PresentationMode = "rurov" | "ppt";

const TIRA_LINE = "[TIRA]";

/** Cuts a text into blocks at blank lines; trailing white space leaves every line. */
export function parse(text: string): ParsedBlock[] {
  const blocks: ParsedBlock[] = [];
  let current: string[] | null = null;
  const close = () => {
    if (current) blocks.push({ text: current.join("\n"), lines: current });
    current = null;
  };
  for (const raw of text.split("\n")) {
    const line = raw.replace(/\s+$/, "");
    if (line.trim() === "") close();
    else (current ??= []).push(line);
  }
  close();
  return blocks;
}

const frameTira = (): PresentationItem => ({ kind: "tira", lines: [TIRA_LINE], frame: true });
const frameDot = (): PresentationItem => ({ kind: "sub", lines: ["."], frame: true });

function isFrameRun(items: PresentationItem[]): boolean {
  return (
    items.length === 3 &&
    items[0].kind === "tira" &&
    items[1].kind === "sub" &&
    items[1].lines.length === 1 &&
    items[1].lines[0].trim() === "." &&
    items[2].kind === "tira"
  );
}

/** The items with the PowerPoint frame around them, unless they already carry it. */
export function pptxLayout(items: PresentationItem[]): PresentationItem[] {
  const head = isFrameRun(items.slice(0, 3)) ? [] : [frameTira(), frameDot(), frameTira()];
  const tail = isFrameRun(items.slice(-3)) ? [] : [frameTira()];
  return [...head, ...items, ...tail];
}

/** The steps of a subtitle text: its blocks, framed. */
export function stepsFromText(text: string): Step[] {
  const items = parse(text).map((b): PresentationItem => ({ kind: "sub", lines: b.lines }));
  return pptxLayout(items).map((item) => ({
    lines: item.kind === "tira" ? [] : [...item.lines],
    tira: item.kind === "tira",
    frame: item.frame === true,
  }));
}

/** The steps that the view counts in a mode. */
export function countedSteps(steps: Step[], mode: PresentationMode): Step[] {
  return mode === "ppt" ? steps : steps.filter((s) => !s.tira && !s.frame);
}

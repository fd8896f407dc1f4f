// A subtitle line as screen HTML: dialogue dashes, bold and italic markers, escaping.

import { escapeHtml } from "../shell/dom";

/** Kind of a markup token: escaped asterisk, bold marker, italic marker or text. */
export type TokenKind = "esc" | "b" | "i" | "t";

/** One token of a line; `bad` marks a marker without a partner. */
export interface MarkupToken {
  kind: TokenKind;
  start: number;
  length: number;
  bad: boolean;
}

/** A run of text with its bold and italic flags. */
export interface MarkupRun {
  t: string;
  b: boolean;
  i: boolean;
}

/** The markup analysis of one line. */
export interface MarkupAnalysis {
  toks: MarkupToken[];
  runs: MarkupRun[];
}

/** Entries the analysis cache holds before it starts afresh. */
export const ANALYSIS_CACHE_LIMIT = 2000;

/** Dialogue dashes: a leading hyphen or en dash, and a hyphen opening a word, become "– ". */
export function normaliseDashes(line: string): string {
  return line.replace(/^[-–]\s*/, "– ").replace(/(\s)-(?=\S)/g, "$1– ");
}

function tokenise(line: string): MarkupToken[] {
  const toks: MarkupToken[] = [];
  let i = 0;
  const isEscape = (at: number) => line[at] === "\\" && line[at + 1] === "*";
  while (i < line.length) {
    if (isEscape(i)) {
      toks.push({ kind: "esc", start: i, length: 2, bad: false });
      i += 2;
    } else if (line[i] === "*" && line[i + 1] === "*") {
      toks.push({ kind: "b", start: i, length: 2, bad: false });
      i += 2;
    } else if (line[i] === "*") {
      toks.push({ kind: "i", start: i, length: 1, bad: false });
      i += 1;
    } else {
      let j = i + 1;
      while (j < line.length && line[j] !== "*" && !isEscape(j)) j++;
      toks.push({ kind: "t", start: i, length: j - i, bad: false });
      i = j;
    }
  }
  return toks;
}

// With an odd count of one marker kind, the last of that kind has no partner.
function markUnpaired(toks: MarkupToken[], kind: "b" | "i"): void {
  const markers = toks.filter((t) => t.kind === kind);
  if (markers.length % 2 === 1) markers[markers.length - 1].bad = true;
}

function buildRuns(line: string, toks: MarkupToken[]): MarkupRun[] {
  const runs: MarkupRun[] = [];
  let text = "";
  let bold = false;
  let italic = false;
  const close = () => {
    if (text) runs.push({ t: text, b: bold, i: italic });
    text = "";
  };
  for (const tok of toks) {
    if (tok.kind === "t") text += line.slice(tok.start, tok.start + tok.length);
    else if (tok.kind === "esc") text += "*";
    else if (tok.bad) text += tok.kind === "b" ? "**" : "*";
    else {
      close();
      if (tok.kind === "b") bold = !bold;
      else italic = !italic;
    }
  }
  close();
  return runs;
}

const cache = new Map<string, MarkupAnalysis>();

/** Tokens and runs of a line's markup; results are cached by the line's text. */
export function analyse(line: string): MarkupAnalysis {
  const hit = cache.get(line);
  if (hit) return hit;
  const toks = tokenise(line);
  markUnpaired(toks, "b");
  markUnpaired(toks, "i");
  const result = { toks, runs: buildRuns(line, toks) };
  if (cache.size > ANALYSIS_CACHE_LIMIT) cache.clear();
  cache.set(line, result);
  return result;
}

/** The line's runs as HTML: escaped text, italic inside bold. */
export function html(line: string): string {
  return analyse(line)
    .runs.map((run) => {
      let s = escapeHtml(run.t);
      if (run.i) s = `<i>${s}</i>`;
      if (run.b) s = `<b>${s}</b>`;
      return s;
    })
    .join("");
}

/** The HTML of a subtitle screen's text box: one `ln` span per line, `br` between them. */
export function screenHtml(subtitle: { lines: readonly string[] } | null | undefined): string {
  if (!subtitle) return "";
  const spans = subtitle.lines.map((line) => `<span class="ln">${html(normaliseDashes(line))}</span>`);
  return `<div>${spans.join("<br>")}</div>`;
}

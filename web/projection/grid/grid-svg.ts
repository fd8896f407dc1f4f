// Turns the test grid's slide layout into SVG on a 1920 × 1080 drawing.

import { gridLayoutXml } from "./grid-layout";

const NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main";
const NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main";
const NS_SVG = "http://www.w3.org/2000/svg";

/** EMU per drawing unit: the slide's 12,192,000 EMU across 1920 units. */
export const EMU_PER_UNIT = 6350;

const DEFAULT_LINE_WIDTH = 12700;
const DEFAULT_TEXT_SIZE = 1800;
const EMU_PER_POINT = 12700;
const FONT_FAMILY = "Arial, Helvetica, sans-serif";

// Black panels take the subtitle background so the grid sits on the screen's own colour.
const BACKGROUND_FILL = "fill:var(--pbg,#000)";

const SCHEME: Record<string, string> = {
  accent1: "#4472C4",
  tx1: "#000000",
  dk1: "#000000",
  lt1: "#FFFFFF",
  bg1: "#FFFFFF",
};

const DASHES: Record<string, number[]> = {
  dash: [4, 3],
  lgDash: [8, 3],
  sysDash: [3, 1],
  sysDot: [1, 1],
};

type Mapping = (x: number, y: number) => [number, number];

const identity: Mapping = (x, y) => [x, y];

function child(parent: Element | null, ns: string, name: string): Element | null {
  if (!parent) return null;
  for (const c of Array.from(parent.children)) {
    if (c.namespaceURI === ns && c.localName === name) return c;
  }
  return null;
}

function num(el: Element | null, attr: string, fallback = 0): number {
  const v = el?.getAttribute(attr);
  if (v === null || v === undefined || v === "") return fallback;
  const n = Number(v);
  return Number.isFinite(n) ? n : fallback;
}

function flag(el: Element, attr: string): boolean {
  const v = el.getAttribute(attr);
  return v === "1" || v === "true";
}

function fmt(n: number): string {
  return String(Math.round(n * 100) / 100);
}

function escapeText(s: string): string {
  return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// The colour element inside a fill or style reference; modifiers inside it are ignored.
function colourOf(holder: Element | null): string | null {
  const rgb = child(holder, NS_A, "srgbClr");
  if (rgb) {
    const v = rgb.getAttribute("val") ?? "";
    // Only six hex digits reach the SVG text, so a value can never break out of its attribute.
    return /^[0-9a-fA-F]{6}$/.test(v) ? `#${v}` : null;
  }
  const sc = child(holder, NS_A, "schemeClr");
  if (sc) return SCHEME[sc.getAttribute("val") ?? ""] ?? null;
  return null;
}

function groupMapping(group: Element, outer: Mapping): Mapping {
  const xfrm = child(child(group, NS_P, "grpSpPr"), NS_A, "xfrm");
  if (!xfrm) return outer;
  const off = child(xfrm, NS_A, "off");
  const ext = child(xfrm, NS_A, "ext");
  const chOff = child(xfrm, NS_A, "chOff");
  const chExt = child(xfrm, NS_A, "chExt");
  const ox = num(off, "x");
  const oy = num(off, "y");
  const cx = num(ext, "cx");
  const cy = num(ext, "cy");
  const chx = num(chOff, "x");
  const chy = num(chOff, "y");
  // A zero child extent counts as equal to the extent: no scaling on that axis.
  const sx = num(chExt, "cx") === 0 ? 1 : cx / num(chExt, "cx");
  const sy = num(chExt, "cy") === 0 ? 1 : cy / num(chExt, "cy");
  return (x, y) => outer(ox + (x - chx) * sx, oy + (y - chy) * sy);
}

// Stroke attributes of a shape's line, or an explicit none.
function strokeOf(shape: Element, spPr: Element): string {
  const ln = child(spPr, NS_A, "ln");
  const width = num(ln, "w", DEFAULT_LINE_WIDTH) / EMU_PER_UNIT;
  if (ln && child(ln, NS_A, "noFill")) return ' stroke="none"';
  const colour =
    colourOf(child(ln, NS_A, "solidFill")) ?? colourOf(child(child(shape, NS_P, "style"), NS_A, "lnRef"));
  if (!colour) return ' stroke="none"';
  let attrs = ` stroke="${colour}" stroke-width="${fmt(width)}"`;
  const dash = DASHES[child(ln, NS_A, "prstDash")?.getAttribute("val") ?? ""];
  if (dash) attrs += ` stroke-dasharray="${dash.map((d) => fmt(d * width)).join(" ")}"`;
  return attrs;
}

function fillOf(shape: Element, spPr: Element): string {
  if (child(spPr, NS_A, "noFill")) return ' fill="none"';
  const colour =
    colourOf(child(spPr, NS_A, "solidFill")) ?? colourOf(child(child(shape, NS_P, "style"), NS_A, "fillRef"));
  if (!colour) return ' fill="none"';
  if (colour.toUpperCase() === "#000000") return ` style="${BACKGROUND_FILL}"`;
  return ` fill="${colour}"`;
}

function textOf(shape: Element, cx: number, cy: number): string {
  const body = child(shape, NS_P, "txBody");
  if (!body) return "";
  const runs: Element[] = [];
  for (const p of Array.from(body.children)) {
    if (p.namespaceURI !== NS_A || p.localName !== "p") continue;
    for (const r of Array.from(p.children)) {
      if (r.namespaceURI === NS_A && r.localName === "r") runs.push(r);
    }
  }
  const text = runs.map((r) => child(r, NS_A, "t")?.textContent ?? "").join("");
  if (!text) return "";
  const rPr = child(runs[0], NS_A, "rPr");
  const colour = colourOf(child(rPr, NS_A, "solidFill")) ?? "#FFFFFF";
  const size = ((num(rPr, "sz", DEFAULT_TEXT_SIZE) / 100) * EMU_PER_POINT) / EMU_PER_UNIT;
  return (
    `<text x="${fmt(cx)}" y="${fmt(cy)}" text-anchor="middle" dominant-baseline="central"` +
    ` fill="${colour}" font-size="${fmt(size)}" font-family="${FONT_FAMILY}">${escapeText(text)}</text>`
  );
}

function shapeSvg(shape: Element, map: Mapping, isConnector: boolean): string {
  const spPr = child(shape, NS_P, "spPr");
  const xfrm = child(spPr, NS_A, "xfrm");
  if (!spPr || !xfrm) return "";
  const off = child(xfrm, NS_A, "off");
  const ext = child(xfrm, NS_A, "ext");
  const x = num(off, "x");
  const y = num(off, "y");
  let [x1, y1] = map(x, y);
  let [x2, y2] = map(x + num(ext, "cx"), y + num(ext, "cy"));
  x1 /= EMU_PER_UNIT;
  y1 /= EMU_PER_UNIT;
  x2 /= EMU_PER_UNIT;
  y2 /= EMU_PER_UNIT;
  const stroke = strokeOf(shape, spPr);
  if (isConnector) {
    if (flag(xfrm, "flipH")) [x1, x2] = [x2, x1];
    if (flag(xfrm, "flipV")) [y1, y2] = [y2, y1];
    return `<line x1="${fmt(x1)}" y1="${fmt(y1)}" x2="${fmt(x2)}" y2="${fmt(y2)}"${stroke}/>`;
  }
  const left = Math.min(x1, x2);
  const top = Math.min(y1, y2);
  const w = Math.abs(x2 - x1);
  const h = Math.abs(y2 - y1);
  const rect =
    `<rect x="${fmt(left)}" y="${fmt(top)}" width="${fmt(w)}" height="${fmt(h)}"` +
    `${fillOf(shape, spPr)}${stroke}/>`;
  return rect + textOf(shape, left + w / 2, top + h / 2);
}

function walk(parent: Element, map: Mapping, out: string[]): void {
  for (const el of Array.from(parent.children)) {
    if (el.namespaceURI !== NS_P) continue;
    if (el.localName === "grpSp") walk(el, groupMapping(el, map), out);
    else if (el.localName === "sp") out.push(shapeSvg(el, map, false));
    else if (el.localName === "cxnSp") out.push(shapeSvg(el, map, true));
  }
}

/** The SVG text of a slide layout's shape tree, drawn in document order. */
export function buildGridSvg(xml: string): string {
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  const tree = child(child(doc.documentElement, NS_P, "cSld"), NS_P, "spTree");
  const out: string[] = [];
  if (tree) walk(tree, identity, out);
  return (
    `<svg xmlns="${NS_SVG}" class="grid" viewBox="0 0 1920 1080" preserveAspectRatio="none">` +
    `${out.join("")}</svg>`
  );
}

let gridSvg: string | null = null;

/** The test grid as SVG text; built on the first call, the same text afterwards. */
export function renderGridSvg(): string {
  if (gridSvg === null) gridSvg = buildGridSvg(gridLayoutXml);
  return gridSvg;
}

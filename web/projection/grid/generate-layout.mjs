// Writes grid-layout.ts: the test grid as a slide layout in English Metric Units on the
// 16:9 slide (12,192,000 × 6,858,000). Run with `node generate-layout.mjs` after a change.

import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";

const NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main";
const NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main";

const SLIDE_W = 12192000;
const SLIDE_H = 6858000;
const PER_UNIT = 6350; // EMU per unit of the 1920 × 1080 drawing

// Lines run past the slide on both sides so that the screen's edge clips them.
const H_LINE = { x: -384000, cx: 12960000 };
const V_LINE = { y: -351000, cy: 7560000 };

const H_FIRST = 189000; // 19 rows one centimetre apart
const H_STEP = 360000;
const V_FIRST = 340495; // 33 columns
const V_STEP = 359297;

const LABEL_W = 322972;
const LABEL_H = 211532;

const W_FINE = 12700; // 2 units
const W_VERT = 28575; // 4.5 units
const W_HORZ = 38100; // 6 units

let nextId = 2;

const solid = (colour) => `<a:solidFill>${colour}</a:solidFill>`;
const srgb = (v) => `<a:srgbClr val="${v}"/>`;
const scheme = (v, mods = "") => (mods ? `<a:schemeClr val="${v}">${mods}</a:schemeClr>` : `<a:schemeClr val="${v}"/>`);

function style(line, fill) {
  return (
    `<p:style><a:lnRef idx="1">${line}</a:lnRef><a:fillRef idx="${fill ? 1 : 0}">${fill ?? scheme("accent1")}</a:fillRef>` +
    `<a:effectRef idx="0">${scheme("accent1")}</a:effectRef><a:fontRef idx="minor">${scheme("tx1")}</a:fontRef></p:style>`
  );
}

// Nodes hold slide coordinates; groups translate them on output (see toXml).
function line(x, y, cx, cy, ln, styleLine) {
  return { kind: "line", x, y, cx, cy, ln, styleLine };
}
function rect(x, y, cx, cy, fill, text, styleFill) {
  return { kind: "rect", x, y, cx, cy, fill, text, styleFill };
}
function group(name, shift, children) {
  return { kind: "group", name, shift, children };
}

function bounds(node) {
  if (node.kind !== "group") return { x0: node.x, y0: node.y, x1: node.x + node.cx, y1: node.y + node.cy };
  const all = node.children.map(bounds);
  return {
    x0: Math.min(...all.map((b) => b.x0)),
    y0: Math.min(...all.map((b) => b.y0)),
    x1: Math.max(...all.map((b) => b.x1)),
    y1: Math.max(...all.map((b) => b.y1)),
  };
}

const xfrm = (x, y, cx, cy) => `<a:xfrm><a:off x="${x}" y="${y}"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm>`;

function textBody(runs) {
  const body = `<a:bodyPr wrap="none" lIns="0" tIns="0" rIns="0" bIns="0" rtlCol="0" anchor="ctr" anchorCtr="0"><a:noAutofit/></a:bodyPr><a:lstStyle/>`;
  if (!runs) {
    return `<p:txBody>${body}<a:p><a:pPr algn="ctr"/><a:endParaRPr lang="pt-PT" dirty="0"/></a:p></p:txBody>`;
  }
  const rPr = (colour) =>
    `<a:rPr lang="pt-PT" sz="1600" b="1" dirty="0">${solid(srgb(colour))}<a:latin typeface="Arial" panose="020B0604020202020204" pitchFamily="34" charset="0"/><a:cs typeface="Arial" panose="020B0604020202020204" pitchFamily="34" charset="0"/></a:rPr>`;
  const rs = runs.parts.map((t) => `<a:r>${rPr(runs.colour)}<a:t>${t}</a:t></a:r>`).join("");
  return `<p:txBody>${body}<a:p><a:pPr algn="ctr"/>${rs}<a:endParaRPr lang="pt-PT" sz="1600" b="1" dirty="0">${solid(srgb(runs.colour))}</a:endParaRPr></a:p></p:txBody>`;
}

// (dx, dy): the offset of a group's child space from its parent's space.
function toXml(node, dx, dy) {
  const id = nextId++;
  if (node.kind === "line") {
    return (
      `<p:cxnSp><p:nvCxnSpPr><p:cNvPr id="${id}" name="Straight Connector ${id - 1}"/><p:cNvCxnSpPr/><p:nvPr userDrawn="1"/></p:nvCxnSpPr>` +
      `<p:spPr>${xfrm(node.x + dx, node.y + dy, node.cx, node.cy)}<a:prstGeom prst="line"><a:avLst/></a:prstGeom>${node.ln}</p:spPr>` +
      `${style(node.styleLine ?? scheme("accent1"))}</p:cxnSp>`
    );
  }
  if (node.kind === "rect") {
    return (
      `<p:sp><p:nvSpPr><p:cNvPr id="${id}" name="Rectangle ${id - 1}"/><p:cNvSpPr/><p:nvPr userDrawn="1"/></p:nvSpPr>` +
      `<p:spPr>${xfrm(node.x + dx, node.y + dy, node.cx, node.cy)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>${node.fill}<a:ln><a:noFill/></a:ln></p:spPr>` +
      `${style(scheme("accent1", '<a:shade val="50000"/>'), node.styleFill)}${textBody(node.text)}</p:sp>`
    );
  }
  const b = bounds(node);
  const [sx, sy] = node.shift;
  const ox = b.x0 + dx;
  const oy = b.y0 + dy;
  const cx = b.x1 - b.x0;
  const cy = b.y1 - b.y0;
  const head =
    `<p:grpSp><p:nvGrpSpPr><p:cNvPr id="${id}" name="${node.name}"/><p:cNvGrpSpPr/><p:nvPr userDrawn="1"/></p:nvGrpSpPr>` +
    `<p:grpSpPr><a:xfrm><a:off x="${ox}" y="${oy}"/><a:ext cx="${cx}" cy="${cy}"/><a:chOff x="${ox + sx}" y="${oy + sy}"/><a:chExt cx="${cx}" cy="${cy}"/></a:xfrm></p:grpSpPr>`;
  const body = node.children.map((c) => "\n" + toXml(c, dx + sx, dy + sy)).join("");
  return `${head}${body}\n</p:grpSp>`;
}

const lnOf = (w, fill, dash) =>
  `<a:ln${w === null ? "" : ` w="${w}"`}>${fill}${dash ? `<a:prstDash val="${dash}"/>` : ""}</a:ln>`;

const hLine = (y, ln, styleLine) => line(H_LINE.x, y, H_LINE.cx, 0, ln, styleLine);
const vLine = (x, ln, styleLine) => line(x, V_LINE.y, 0, V_LINE.cy, ln, styleLine);

const rows = Array.from({ length: 19 }, (_, k) => H_FIRST + k * H_STEP);
const hMain = [4, 9, 14];
const cols = Array.from({ length: 33 }, (_, k) => V_FIRST + k * V_STEP);
const vMain = [1, 6, 11, 16, 21, 26, 31];

const emu = (units) => Math.round(units * PER_UNIT);
const labelAt = (cx, cy, fill, text, styleFill) =>
  rect(cx - Math.round(LABEL_W / 2), cy - Math.round(LABEL_H / 2), LABEL_W, LABEL_H, fill, text, styleFill);

const ROW_LABEL_X = [254.2, 535.0, 819.3, 1103.3, 1385.0, 1665.8].map(emu);
const COL_LABEL_Y = [116.4, 398.6, 683.4, 964.9].map(emu);
const ROW_TEXTS = [["+", "1"], ["0"], ["-", "1"]];
const COL_TEXTS = [["-", "3"], ["-", "2"], ["-", "1"], ["0"], ["+", "1"], ["+", "2"], ["+", "3"]];

const BLUE_TEXT = "00B0F0";
const YELLOW = "FFFF00";

// The row labels state their box fill directly; the column labels take it from the style.
const rowLabel = (cx, cy, parts) =>
  labelAt(cx, cy, solid(scheme("tx1", '<a:lumMod val="100000"/>')), { colour: BLUE_TEXT, parts });
const colLabel = (cx, cy, parts) => labelAt(cx, cy, "", { colour: YELLOW, parts }, scheme("tx1"));

const colLabelsOfRows = (rowIdx) =>
  rowIdx.flatMap((r) => vMain.map((c, i) => colLabel(cols[c], COL_LABEL_Y[r], COL_TEXTS[i])));

const tree = [
  rect(-24000, -171000, 12240000, 7200000, solid(srgb("000000")), null),
  group("Frame", [0, 0], [
    vLine(0, lnOf(W_VERT, solid(scheme("bg1")))),
    vLine(SLIDE_W, lnOf(W_VERT, solid(scheme("bg1")))),
    hLine(0, lnOf(W_HORZ, solid(srgb("FFFFFF")))),
    hLine(SLIDE_H, lnOf(W_HORZ, solid(srgb("FFFFFF")))),
  ]),
  group(
    "Horizontal fine lines",
    [1270000, 0],
    rows.filter((_, k) => !hMain.includes(k)).map((y) => hLine(y, lnOf(W_FINE, solid(scheme("accent1")), "lgDash"))),
  ),
  // Colour from the connector style, as a line drawn with the theme's accent.
  group("Horizontal main lines", [0, -508000], hMain.map((k) => hLine(rows[k], lnOf(W_HORZ, ""), scheme("accent1")))),
  group("Row labels", [-254000, 127000], [
    group("Row +1", [38100, 0], ROW_LABEL_X.map((x) => rowLabel(x, rows[hMain[0]], ROW_TEXTS[0]))),
    group("Row 0", [0, 0], ROW_LABEL_X.map((x) => rowLabel(x, rows[hMain[1]], ROW_TEXTS[1]))),
    group("Row -1", [-76200, 25400], ROW_LABEL_X.map((x) => rowLabel(x, rows[hMain[2]], ROW_TEXTS[2]))),
  ]),
  group(
    "Vertical fine lines",
    [0, 0],
    cols.filter((_, k) => !vMain.includes(k)).map((x) => vLine(x, lnOf(W_FINE, solid(srgb(YELLOW)), "lgDash"))),
  ),
  // No width: the default line width of 12,700 EMU.
  group("Thirds", [3048000, 1524000], [SLIDE_H / 3, (2 * SLIDE_H) / 3].map((y) => hLine(y, lnOf(null, solid(srgb("FF0000")))))),
  group("Vertical main lines", [-190500, 0], vMain.map((k) => vLine(cols[k], lnOf(W_VERT, solid(srgb(YELLOW)), "solid")))),
  group("Column labels top", [0, 0], colLabelsOfRows([0, 1])),
  group("Column labels bottom", [635000, -317500], colLabelsOfRows([2, 3])),
];

const shapes = tree.map((n) => toXml(n, 0, 0)).join("\n");

const xml =
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n` +
  `<p:sldLayout xmlns:a="${NS_A}" xmlns:r="${NS_R}" xmlns:p="${NS_P}" preserve="1" userDrawn="1">` +
  `<p:cSld name="GridFull No Title"><p:bg><p:bgRef idx="1001">${scheme("bg1")}</p:bgRef></p:bg><p:spTree>` +
  `<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>` +
  `<p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>\n` +
  `${shapes}\n</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>\n`;

if (/[`\\]|\$\{/.test(xml)) throw new Error("layout text cannot go into a template literal");

const out =
  "// Generated by generate-layout.mjs; do not edit by hand.\n\n" +
  "/** The test grid as a slide layout (DrawingML, EMU on the 16:9 slide). */\n" +
  "export const gridLayoutXml = `" + xml + "`;\n";

const here = dirname(fileURLToPath(import.meta.url));
writeFileSync(join(here, "grid-layout.ts"), out);
console.log(`grid-layout.ts: ${xml.length} characters, ${nextId - 2} shapes and groups`);

import { describe, expect, it } from "vitest";
import { buildGridSvg, renderGridSvg } from "../grid/grid-svg";
import { gridLayoutXml } from "../grid/grid-layout";

const P = "http://schemas.openxmlformats.org/presentationml/2006/main";
const A = "http://schemas.openxmlformats.org/drawingml/2006/main";
const SVG = "http://www.w3.org/2000/svg";

function parseSvg(text: string): Element {
  const doc = new DOMParser().parseFromString(text, "image/svg+xml");
  expect(doc.getElementsByTagName("parsererror")).toHaveLength(0);
  return doc.documentElement;
}

const num = (el: Element, a: string) => Number(el.getAttribute(a));
const all = (root: Element, tag: string) => Array.from(root.getElementsByTagNameNS(SVG, tag));

describe("the committed layout data", () => {
  const doc = new DOMParser().parseFromString(gridLayoutXml, "application/xml");
  const byNs = (ns: string, name: string) => Array.from(doc.getElementsByTagNameNS(ns, name));

  it("is a slide layout named for the full grid, with its shapes", () => {
    expect(doc.documentElement.localName).toBe("sldLayout");
    expect(doc.documentElement.namespaceURI).toBe(P);
    expect(byNs(P, "cSld")[0].getAttribute("name")).toBe("GridFull No Title");
    expect(byNs(P, "grpSp")).toHaveLength(12);
    expect(byNs(P, "cxnSp")).toHaveLength(58);
    expect(byNs(P, "sp")).toHaveLength(47);
    expect(byNs(P, "sp").filter((s) => s.getElementsByTagNameNS(A, "r").length > 0)).toHaveLength(46);
    expect(gridLayoutXml.length).toBeGreaterThan(100_000);
    expect(gridLayoutXml.length).toBeLessThan(120_000);
  });

  it("uses only lines and rectangles, unrotated, and groups that only translate", () => {
    const geoms = byNs(A, "prstGeom").map((g) => g.getAttribute("prst"));
    expect(new Set(geoms)).toEqual(new Set(["line", "rect"]));
    for (const x of byNs(A, "xfrm")) {
      expect(x.hasAttribute("rot") || x.hasAttribute("flipH") || x.hasAttribute("flipV")).toBe(false);
    }
    for (const g of byNs(P, "grpSpPr")) {
      const xfrm = g.getElementsByTagNameNS(A, "xfrm")[0];
      const ext = xfrm.getElementsByTagNameNS(A, "ext")[0];
      const chExt = xfrm.getElementsByTagNameNS(A, "chExt")[0];
      expect([chExt.getAttribute("cx"), chExt.getAttribute("cy")]).toEqual([ext.getAttribute("cx"), ext.getAttribute("cy")]);
    }
  });
});

describe("renderGridSvg on the layout data", () => {
  const svg = parseSvg(renderGridSvg());
  const lines = all(svg, "line");
  const rects = all(svg, "rect");
  const texts = all(svg, "text");
  const horizontal = lines.filter((l) => l.getAttribute("y1") === l.getAttribute("y2"));
  const vertical = lines.filter((l) => l.getAttribute("x1") === l.getAttribute("x2"));
  const ys = (ls: Element[]) => ls.map((l) => num(l, "y1"));
  const xs = (ls: Element[]) => ls.map((l) => num(l, "x1"));

  it("is one stretched 1920 × 1080 svg of class grid, kept for later calls", () => {
    expect(svg.namespaceURI).toBe(SVG);
    expect(svg.getAttribute("class")).toBe("grid");
    expect(svg.getAttribute("viewBox")).toBe("0 0 1920 1080");
    expect(svg.getAttribute("preserveAspectRatio")).toBe("none");
    expect(renderGridSvg()).toBe(renderGridSvg());
  });

  it("draws 58 lines, 47 rectangles and 46 labels", () => {
    expect(lines).toHaveLength(58);
    expect(rects).toHaveLength(47);
    expect(texts).toHaveLength(46);
  });

  it("runs every line past the screen's edges", () => {
    expect(horizontal.length + vertical.length).toBe(58);
    for (const l of horizontal) expect([num(l, "x1"), num(l, "x2")]).toEqual([-60.47, 1980.47]);
    for (const l of vertical) expect([num(l, "y1"), num(l, "y2")]).toEqual([-55.28, 1135.28]);
  });

  it.each([
    ["frame, vertical", "#FFFFFF", 4.5, null, [0, 1920], "x"],
    ["frame, horizontal", "#FFFFFF", 6, null, [0, 1080], "y"],
    ["horizontal main lines", "#4472C4", 6, null, [256.54, 540, 823.46], "y"],
    ["thirds", "#FF0000", 2, null, [360, 720], "y"],
    ["vertical main lines", "#FFFF00", 4.5, null, [110.2, 393.11, 676.03, 958.94, 1241.85, 1524.76, 1807.67], "x"],
  ] as const)("%s", (_name, colour, width, dash, at, axis) => {
    const found = lines.filter(
      (l) => l.getAttribute("stroke") === colour && num(l, "stroke-width") === width && l.getAttribute("stroke-dasharray") === dash,
    );
    expect(axis === "x" ? xs(found.filter((l) => vertical.includes(l))) : ys(found.filter((l) => horizontal.includes(l)))).toEqual([...at]);
  });

  it("dashes the fine lines 16 6 at width 2, leaving out the main positions", () => {
    const fine = lines.filter((l) => l.getAttribute("stroke-dasharray") === "16 6");
    expect(fine.every((l) => num(l, "stroke-width") === 2)).toBe(true);
    const fineH = fine.filter((l) => horizontal.includes(l));
    const fineV = fine.filter((l) => vertical.includes(l));
    expect(fineH.every((l) => l.getAttribute("stroke") === "#4472C4")).toBe(true);
    expect(fineV.every((l) => l.getAttribute("stroke") === "#FFFF00")).toBe(true);
    const rowsAt = Array.from({ length: 19 }, (_, k) => Math.round((29.7638 + k * 56.6929) * 100) / 100);
    expect(ys(fineH)).toEqual(rowsAt.filter((_, k) => ![4, 9, 14].includes(k)));
    const colsAt = Array.from({ length: 33 }, (_, k) => Math.round(((340495 + k * 359297) / 6350) * 100) / 100);
    expect(colsAt[0]).toBe(53.62);
    expect(colsAt[32]).toBe(1864.25);
    expect(xs(fineV)).toEqual(colsAt.filter((_, k) => (k - 1) % 5 !== 0));
  });

  it("draws in the order of the picture: panel, frame, horizontals, row labels, verticals, thirds, main verticals, column labels", () => {
    const kinds = Array.from(svg.children).map((el) => {
      if (el.localName === "text") return `text ${el.getAttribute("fill")}`;
      if (el.localName === "rect") return "rect";
      return `${el.localName} ${el.getAttribute("stroke")} ${el.getAttribute("stroke-width")}`;
    });
    const firstOf = (k: string) => kinds.indexOf(k);
    expect(kinds[0]).toBe("rect");
    const order = [
      "line #FFFFFF 4.5",
      "line #4472C4 2",
      "line #4472C4 6",
      "text #00B0F0",
      "line #FFFF00 2",
      "line #FF0000 2",
      "line #FFFF00 4.5",
      "text #FFFF00",
    ].map(firstOf);
    expect(order.every((i) => i > 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
  });

  it("fills the panel and every label box with the screen background", () => {
    expect(rects.every((r) => r.getAttribute("style") === "fill:var(--pbg,#000)")).toBe(true);
    expect(rects.every((r) => r.getAttribute("stroke") === "none")).toBe(true);
    const panel = rects[0];
    expect([num(panel, "x"), num(panel, "y"), num(panel, "width"), num(panel, "height")]).toEqual([-3.78, -26.93, 1927.56, 1133.86]);
    for (const r of rects.slice(1)) expect([num(r, "width"), num(r, "height")]).toEqual([50.86, 33.31]);
  });

  it("centres every label on its box in 32-unit Arial", () => {
    texts.forEach((t, i) => {
      const box = rects[i + 1];
      expect(num(t, "x")).toBeCloseTo(num(box, "x") + 25.43, 1);
      expect(num(t, "y")).toBeCloseTo(num(box, "y") + 16.655, 1);
      expect(t.getAttribute("text-anchor")).toBe("middle");
      expect(t.getAttribute("dominant-baseline")).toBe("central");
      expect(num(t, "font-size")).toBe(32);
      expect(t.getAttribute("font-family")).toBe("Arial, Helvetica, sans-serif");
    });
  });

  it("labels the main horizontals +1, 0, -1 in six columns and the main verticals -3 to +3 in four rows", () => {
    const rowLabels = texts.filter((t) => t.getAttribute("fill") === "#00B0F0");
    expect(rowLabels.map((t) => t.textContent)).toEqual([..."+1,".repeat(6), ..."0,".repeat(6), ..."-1,".repeat(6)].join("").split(",").filter(Boolean));
    expect(rowLabels.slice(0, 6).map((t) => Math.round(num(t, "x")))).toEqual([254, 535, 819, 1103, 1385, 1666]);
    expect(new Set(rowLabels.map((t) => num(t, "y")))).toEqual(new Set([256.54, 540, 823.46]));

    const colLabels = texts.filter((t) => t.getAttribute("fill") === "#FFFF00");
    expect(colLabels).toHaveLength(28);
    expect(colLabels.slice(0, 7).map((t) => t.textContent)).toEqual(["-3", "-2", "-1", "0", "+1", "+2", "+3"]);
    expect(colLabels.slice(0, 7).map((t) => num(t, "x"))).toEqual([110.2, 393.11, 676.03, 958.94, 1241.85, 1524.76, 1807.67]);
    expect([0, 7, 14, 21].map((i) => Math.round(num(colLabels[i], "y") * 10) / 10)).toEqual([116.4, 398.6, 683.4, 964.9]);
  });
});

// Small layouts for the rules that the committed data does not exercise.
function layout(shapes: string, extraNs = ""): string {
  return (
    `<?xml version="1.0"?><p:sldLayout xmlns:a="${A}" xmlns:p="${P}"${extraNs}><p:cSld name="t">` +
    `<p:bg><p:bgPr><a:solidFill><a:srgbClr val="123456"/></a:solidFill></p:bgPr></p:bg>` +
    `<p:spTree>${shapes}</p:spTree></p:cSld></p:sldLayout>`
  );
}
const xfrm = (x: number, y: number, cx: number, cy: number, attrs = "") =>
  `<a:xfrm${attrs}><a:off x="${x}" y="${y}"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm>`;
const cxn = (spPr: string, style = "") => `<p:cxnSp><p:spPr>${spPr}</p:spPr>${style}</p:cxnSp>`;
const sp = (spPr: string, rest = "") => `<p:sp><p:spPr>${spPr}</p:spPr>${rest}</p:sp>`;
const one = (xml: string, tag: string) => {
  const found = all(parseSvg(buildGridSvg(xml)), tag);
  expect(found).toHaveLength(1);
  return found[0];
};

describe("buildGridSvg rules", () => {
  it("maps group children through nested translations and scales, a zero child extent meaning none", () => {
    const inner =
      `<p:grpSp><p:grpSpPr><a:xfrm><a:off x="6350" y="6350"/><a:ext cx="63500" cy="63500"/>` +
      `<a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>` +
      cxn(xfrm(0, 0, 63500, 0) + `<a:ln w="6350"><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill></a:ln>`) +
      `</p:grpSp>`;
    const outer =
      `<p:grpSp><p:grpSpPr><a:xfrm><a:off x="635000" y="1270000"/><a:ext cx="1270000" cy="635000"/>` +
      `<a:chOff x="6350" y="6350"/><a:chExt cx="635000" cy="635000"/></a:xfrm></p:grpSpPr>${inner}</p:grpSp>`;
    const line = one(layout(outer), "line");
    // Inner: (0,0) → (6350, 6350) → outer: 635000 + 0 × 2, 1270000 + 0 × 1 → (100, 200) units.
    // Inner: (63500,0) → (69850, 6350) → outer x: 635000 + 63500 × 2 = 762000 → 120 units.
    expect([num(line, "x1"), num(line, "y1"), num(line, "x2"), num(line, "y2")]).toEqual([100, 200, 120, 200]);
    expect(num(line, "stroke-width")).toBe(1);
  });

  it("skips the background, unknown children and shapes without a transform", () => {
    const svg = parseSvg(
      buildGridSvg(
        layout(
          `<p:nvGrpSpPr/><p:graphicFrame/>` +
            sp(`<a:prstGeom prst="rect"/>`, `<p:txBody><a:p><a:r><a:t>x</a:t></a:r></a:p></p:txBody>`) +
            cxn(xfrm(0, 0, 6350, 0)),
        ),
      ),
    );
    expect(svg.children).toHaveLength(1);
    expect(all(svg, "rect")).toHaveLength(0);
  });

  it.each([
    ["flipH", ' flipH="1"', [10, 0, 0, 20]],
    ["flipV", ' flipV="1"', [0, 20, 10, 0]],
    ["both", ' flipH="1" flipV="1"', [10, 20, 0, 0]],
    ["none", "", [0, 0, 10, 20]],
  ])("swaps a connector's ends on %s", (_name, attrs, ends) => {
    const line = one(layout(cxn(xfrm(0, 0, 63500, 127000, attrs))), "line");
    expect(["x1", "y1", "x2", "y2"].map((a) => num(line, a))).toEqual(ends);
  });

  it.each([
    ["explicit colour", `<a:ln w="12700"><a:solidFill><a:srgbClr val="aabbcc"/></a:solidFill></a:ln>`, "", "#aabbcc", "2", null],
    ["missing line: default width, style colour", "", `<p:style><a:lnRef idx="1"><a:schemeClr val="accent1"/></a:lnRef></p:style>`, "#4472C4", "2", null],
    ["line without width", `<a:ln><a:solidFill><a:schemeClr val="lt1"><a:lumMod val="50000"/></a:schemeClr></a:solidFill></a:ln>`, "", "#FFFFFF", "2", null],
    ["dash", `<a:ln w="19050"><a:solidFill><a:schemeClr val="dk1"/></a:solidFill><a:prstDash val="dash"/></a:ln>`, "", "#000000", "3", "12 9"],
    ["long dash", `<a:ln w="6350"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:prstDash val="lgDash"/></a:ln>`, "", "#000000", "1", "8 3"],
    ["system dash", `<a:ln w="12700"><a:solidFill><a:schemeClr val="bg1"/></a:solidFill><a:prstDash val="sysDash"/></a:ln>`, "", "#FFFFFF", "2", "6 2"],
    ["system dot", `<a:ln w="31750"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:prstDash val="sysDot"/></a:ln>`, "", "#FF0000", "5", "5 5"],
    ["other preset draws solid", `<a:ln w="12700"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:prstDash val="dashDot"/></a:ln>`, "", "#FF0000", "2", null],
    ["no fill on the line", `<a:ln w="12700"><a:noFill/></a:ln>`, `<p:style><a:lnRef idx="1"><a:srgbClr val="FF0000"/></a:lnRef></p:style>`, "none", null, null],
    ["unknown scheme colour", `<a:ln w="12700"><a:solidFill><a:schemeClr val="accent2"/></a:solidFill></a:ln>`, "", "none", null, null],
    ["no colour anywhere", `<a:ln w="12700"/>`, "", "none", null, null],
    ["malformed rgb value", `<a:ln><a:solidFill><a:srgbClr val='1" onload="x'/></a:solidFill></a:ln>`, "", "none", null, null],
  ])("strokes: %s", (_name, ln, style, stroke, width, dash) => {
    const line = one(layout(cxn(xfrm(0, 0, 6350, 0) + ln, style)), "line");
    expect(line.getAttribute("stroke")).toBe(stroke);
    expect(line.getAttribute("stroke-width")).toBe(width);
    expect(line.getAttribute("stroke-dasharray")).toBe(dash);
  });

  it.each([
    ["no fill", `<a:noFill/>`, "", "none", null],
    ["own colour", `<a:solidFill><a:srgbClr val="00FF00"/></a:solidFill>`, "", "#00FF00", null],
    ["style colour", "", `<p:style><a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef></p:style>`, "#4472C4", null],
    ["black becomes the background", `<a:solidFill><a:srgbClr val="000000"/></a:solidFill>`, "", null, "fill:var(--pbg,#000)"],
    ["black scheme colour too", "", `<p:style><a:fillRef idx="1"><a:schemeClr val="dk1"/></a:fillRef></p:style>`, null, "fill:var(--pbg,#000)"],
    ["nothing found draws no fill", "", "", "none", null],
  ])("fills: %s", (_name, fill, style, expected, styleAttr) => {
    const rect = one(layout(sp(xfrm(12700, 6350, 63500, 31750) + fill, style)), "rect");
    expect(rect.getAttribute("fill")).toBe(expected);
    expect(rect.getAttribute("style")).toBe(styleAttr);
    expect(["x", "y", "width", "height"].map((a) => num(rect, a))).toEqual([2, 1, 10, 5]);
  });

  it("joins the runs of all paragraphs, escapes them and takes the first run's colour and size", () => {
    const body =
      `<p:txBody><a:bodyPr/><a:p><a:r><a:rPr sz="2400"><a:solidFill><a:srgbClr val="112233"/></a:solidFill></a:rPr><a:t>a&amp;b</a:t></a:r>` +
      `<a:r><a:rPr sz="800"/><a:t>&lt;c&gt;</a:t></a:r></a:p><a:p><a:r><a:t>d</a:t></a:r></a:p></p:txBody>`;
    const svgText = buildGridSvg(layout(sp(xfrm(0, 0, 63500, 63500) + "<a:noFill/>", body)));
    expect(svgText).toContain(">a&amp;b&lt;c&gt;d</text>");
    const text = one(layout(sp(xfrm(0, 0, 63500, 63500) + "<a:noFill/>", body)), "text");
    expect(text.textContent).toBe("a&b<c>d");
    expect(text.getAttribute("fill")).toBe("#112233");
    expect(num(text, "font-size")).toBe(48);
    expect([num(text, "x"), num(text, "y")]).toEqual([5, 5]);
  });

  it("writes white 36-unit text when the run gives neither colour nor size, and no text when empty", () => {
    const text = one(layout(sp(xfrm(0, 0, 6350, 6350), `<p:txBody><a:p><a:r><a:t>x</a:t></a:r></a:p></p:txBody>`)), "text");
    expect(text.getAttribute("fill")).toBe("#FFFFFF");
    expect(num(text, "font-size")).toBe(36);
    const svg = parseSvg(buildGridSvg(layout(sp(xfrm(0, 0, 6350, 6350), `<p:txBody><a:p><a:r><a:t></a:t></a:r><a:endParaRPr/></a:p></p:txBody>`))));
    expect(all(svg, "text")).toHaveLength(0);
  });

  it("gives an empty drawing for text that is not a layout", () => {
    const svg = parseSvg(buildGridSvg("<nope"));
    expect(svg.children).toHaveLength(0);
  });
});

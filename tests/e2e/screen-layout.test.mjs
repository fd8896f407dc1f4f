// The subtitle screen's layout numbers in the program's own engine, measured by the page's
// own fit measurement: what it relies on must hold where the pages really run, not only in
// a newer browser.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { programFixture } from "./lib/index.mjs";

// The sample subtitles of the configuration screen.
const SAMPLES = [
  ["Ó Tolmira, não me deixes!"],
  ["- O amor é um pássaro rebelde", "- que ninguém consegue prender!"],
  ["Lá vem ela, a cigana mais bela,", "com a flor vermelha na mão:", "ai de quem lhe cair no coração!"],
];

// The page's own fit measurement, made from the built chunk the page preloads: the code the
// page measures with, on a measuring screen of its own, made after the font has loaded.
const MEASURE = `(async () => {
  const link = document.querySelector('link[rel="modulepreload"][href*="/fit-measure-"]');
  const { createFitMeasure } = await import(link.href);
  const family = '"Atkinson Hyperlegible Next",Arial,sans-serif';
  document.documentElement.style.setProperty("--subfont", family);
  document.documentElement.style.setProperty("--subw", "500");
  await document.fonts.load('500 72px "Atkinson Hyperlegible Next"', "Ág");
  const fit = createFitMeasure();

  const area = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };
  const step = (lines) => ({ lines, tira: false, frame: false });
  // What is measured: an area with the subtitle font and weight set on the root above.
  const at = (a) => ({ area: a, font: family, weight: "500" });
  const fits = (a, lines) => fit.overflowingSteps([step(lines)], at(a)).length === 0;
  const probe = (n) => Array.from({ length: n }, () => "Ág");
  // The line limit as the measurement gives it: the most lines of one step that still fit.
  let limit = 0;
  while (limit < 20 && fits(area, probe(limit + 1))) limit++;

  // What the measuring screen holds for that area: this measurement's, added last.
  const scr = [...document.querySelectorAll(".fitscr")].pop();
  const box = scr.querySelector(".ptx");
  const line = document.createElement("span");
  line.className = "ln";
  line.textContent = "Ág";
  box.firstElementChild.append(line);
  const out = {
    limit,
    screen: [scr.getBoundingClientRect().width, scr.getBoundingClientRect().height],
    available: box.getBoundingClientRect().width,
    boxHeight: box.getBoundingClientRect().height,
    fontSize: parseFloat(getComputedStyle(box).fontSize),
    lineHeight: line.getBoundingClientRect().height,
  };
  line.remove();

  const samples = ${JSON.stringify(SAMPLES)}.map(step);
  const over = (a) => fit.overflowingSteps(samples, at({ ...area, ...a })).map((s) => samples.indexOf(s));
  out.over = { whole: over({}), low: over({ t: 80 }), narrow: over({ l: 22.5, r: 22.5 }), narrower: over({ l: 25, r: 25 }) };

  const screen = (width, extra = "") => {
    const s = document.createElement("div");
    s.className = "scr " + extra;
    s.style.cssText = "position:fixed;left:-30000px;top:0;width:" + width + "px;visibility:hidden";
    s.innerHTML = '<div class="ptx"><div><span class="ln">Ág <b>B</b></span></div></div>';
    document.body.append(s);
    s.style.setProperty("--hu", s.getBoundingClientRect().height / 100 + "px");
    return s;
  };
  document.documentElement.style.setProperty("--subw", "600");
  const bold = screen(1920);
  out.boldWeight = getComputedStyle(bold.querySelector("b")).fontWeight;
  bold.remove();
  out.outline = {};
  for (const [width, olw] of [[1920, 3], [1920, 6], [192, 3], [192, 9], [192, 20]]) {
    const s = screen(width, "debug");
    s.style.setProperty("--olw", String(olw));
    out.outline[width + "/" + olw] = parseFloat(getComputedStyle(s.querySelector(".ptx")).outlineWidth);
    s.remove();
  }
  return out;
})()`;

describe("subtitle screen layout in the program's engine", { timeout: 90_000 }, () => {
  const run = programFixture({ launch: true, window: false, pageTimeout: 30_000 });
  let m;

  before(async () => {
    m = await run.main.evaluate(MEASURE, { timeout: 20_000 });
  });

  it("measures on a full-HD screen with the default area", () => {
    assert.deepEqual(m.screen, [1920, 1080]);
    assert.equal(m.available, 1920);
    assert.ok(Math.abs(m.fontSize - 71.928) < 0.01, `font size ${m.fontSize}`);
    assert.ok(Math.abs(m.lineHeight - 82.72) < 0.05, `line height ${m.lineHeight}`);
    assert.ok(Math.abs(m.boxHeight - 434.916) < 0.05, `text box ${m.boxHeight}`);
    assert.equal(m.limit, 5);
  });

  it("counts the sample subtitles that do not fit", () => {
    assert.deepEqual(m.over.whole, [], "all three fit the default area");
    assert.deepEqual(m.over.low, [2], "two lines fit an area from 80 % down: the three-line sample does not");
    // The widest lines in Atkinson at 500 measure about 843, 1,107 and 1,020 px.
    assert.deepEqual(m.over.narrow, [1], "only the two-line sample is wider than 1,056 px");
    assert.deepEqual(m.over.narrower, [1, 2], "the two- and three-line samples are wider than 960 px");
  });

  it("draws bold at weight 900 when the subtitle weight is 600", () => {
    assert.equal(m.boldWeight, "900");
  });

  it("doubles the outline with its width and never draws it under one pixel", () => {
    assert.equal(m.outline["1920/3"], 3);
    assert.equal(m.outline["1920/6"], 6);
    assert.equal(m.outline["192/3"], 1);
    assert.equal(m.outline["192/9"], 1);
    assert.equal(m.outline["192/20"], 2);
  });
});

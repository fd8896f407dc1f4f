// The subtitle screen's layout numbers in the program's own engine: what the fit
// measurement relies on must hold where the pages really run, not only in a newer browser.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { launchProgram, startDisplay } from "./lib/index.mjs";

const MEASURE = `(async () => {
  const family = '"Atkinson Hyperlegible Next",Arial,sans-serif';
  document.documentElement.style.setProperty("--subfont", family);
  document.documentElement.style.setProperty("--subw", "500");
  await document.fonts.load('500 72px "Atkinson Hyperlegible Next"', "Ág");
  const screen = (width, extra = "") => {
    const s = document.createElement("div");
    s.className = "scr " + extra;
    s.style.cssText = "position:fixed;left:-30000px;top:0;width:" + width + "px;visibility:hidden";
    s.innerHTML = '<div class="ptx"><div><span class="ln">Ág <b>B</b></span></div></div>';
    document.body.append(s);
    s.style.setProperty("--hu", s.getBoundingClientRect().height / 100 + "px");
    return s;
  };
  const fit = screen(1920);
  const box = fit.querySelector(".ptx").getBoundingClientRect();
  const line = fit.querySelector(".ln").getBoundingClientRect().height;
  const out = {
    screen: [fit.getBoundingClientRect().width, fit.getBoundingClientRect().height],
    fontSize: parseFloat(getComputedStyle(fit.querySelector(".ptx")).fontSize),
    lineHeight: line,
    boxHeight: box.height,
    limit: Math.max(1, Math.floor((box.height + 0.5) / line)),
  };
  fit.remove();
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
  let display;
  let program;
  let m;

  before(async () => {
    display = await startDisplay();
    program = await launchProgram({ display: display.display });
    const page = await program.connect("/index.html", { timeout: 30_000 });
    try {
      m = await page.evaluate(MEASURE, { timeout: 20_000 });
    } finally {
      page.close();
    }
  });
  after(async () => {
    await program?.stop();
    await display?.stop();
  });

  it("measures on a full-HD screen with the default area", () => {
    assert.deepEqual(m.screen, [1920, 1080]);
    assert.ok(Math.abs(m.fontSize - 71.928) < 0.01, `font size ${m.fontSize}`);
    assert.ok(Math.abs(m.lineHeight - 82.72) < 0.05, `line height ${m.lineHeight}`);
    assert.ok(Math.abs(m.boxHeight - 434.916) < 0.05, `text box ${m.boxHeight}`);
    assert.equal(m.limit, 5);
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

// The footer's count of the samples that do not fit, after a restart with a subtitle font
// of the pages: it is taken once, when the view opens, and must be taken in that font, not
// in a fallback measured while the font was still loading.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { configField, homeEnvironment, invoke, programFixture, waitFor, waitForConfigScreen } from "./lib/index.mjs";

/**
 * In the main page: the screen HTML of every sample, and for each the width of its widest
 * line on a 1920 × 1080 screen at the page's weight, in the real face (measured under another
 * family name from the same file, so the page's own face stays as it is), in Arimo (the
 * "Arial" of the pages) and in the generic sans-serif.
 */
const measure = (family) => `(async () => {
  const rules = (list) => [...list].flatMap((r) => (r instanceof CSSImportRule ? rules(r.styleSheet.cssRules) : [r]));
  const faces = [...document.styleSheets].flatMap((s) => rules(s.cssRules)).filter((r) => r instanceof CSSFontFaceRule);
  const weight = getComputedStyle(document.documentElement).getPropertyValue("--subw").trim();
  const file = (name, pattern) => {
    const rule = faces.find((r) => r.style.getPropertyValue("font-family").replace(/"/g, "") === name
      && pattern.test(r.style.getPropertyValue("src")));
    return /url\\([^)]*\\)/.exec(rule.style.getPropertyValue("src"))[0];
  };
  const probes = [
    new FontFace("Probe Real", file(${JSON.stringify(family)}, /-latin-wght-normal/), { weight: "100 900" }),
    new FontFace("Probe Arimo", file("Arial", Number(weight) >= 600 ? /arimo-latin-700-normal/ : /arimo-latin-400-normal/), { weight: "100 900" }),
  ];
  for (const p of probes) {
    document.fonts.add(p);
    await p.load();
  }
  const samples = [];
  for (const button of document.querySelectorAll(".psmp button")) {
    button.click();
    samples.push(document.querySelector(".pscr .ptx").innerHTML);
  }
  const widest = (fontFamily) => samples.map((html) => {
    const s = document.createElement("div");
    s.className = "scr";
    s.style.cssText = "position:fixed;left:-30000px;top:0;width:1920px;visibility:hidden;--hu:10.8px";
    s.style.setProperty("--subfont", fontFamily);
    s.style.setProperty("--subw", weight);
    s.innerHTML = '<div class="ptx">' + html + "</div>";
    document.body.append(s);
    const w = Math.max(...[...s.querySelectorAll(".ln")].map((l) => l.getBoundingClientRect().width));
    s.remove();
    return w;
  });
  const out = { weight, real: widest('"Probe Real"'), arimo: widest('"Probe Arimo"'), sans: widest("sans-serif") };
  for (const p of probes) document.fonts.delete(p);
  return out;
})()`;

const TOLERANCE = 0.5;
const GAP = 3;

/**
 * Equal side margins (percent, two decimals) at which the real face leaves a different number
 * of samples outside than each fallback, no width within GAP pixels of the box's edge; more
 * samples outside in the real face where there is a choice. Null when there is none.
 */
function disagreeingMargin(m) {
  const count = (widths, box) => widths.filter((w) => w > box + TOLERANCE).length;
  const all = [...m.real, ...m.arimo, ...m.sans];
  let best = null;
  for (let hundredths = 0; hundredths < 4000; hundredths++) {
    const side = hundredths / 100;
    const box = 1920 * (1 - (2 * side) / 100);
    if (all.some((w) => Math.abs(w - box) < GAP)) continue;
    const real = count(m.real, box);
    if (real === count(m.arimo, box) || real === count(m.sans, box)) continue;
    if (!best || real > best.real) best = { side, box, real };
  }
  return best;
}

/** The footer summary's text, or null while it is hidden. */
const summary = (page) => page.evaluate(`(() => {
  const e = document.querySelector("#present .pov");
  return e && !e.hidden && getComputedStyle(e).display !== "none" ? e.textContent : null;
})()`);

const expectedSummary = (c) => (c === 0 ? null : `⚠ Legendas: ${c} não ${c === 1 ? "cabe" : "cabem"}`);

describe("the footer's count after a restart in a font of the pages", { timeout: 180_000 }, () => {
  const run = programFixture();
  let home;
  let program;
  let main;

  /** Starts the program on the shared home and connects to its configuration screen. */
  async function start() {
    program = await run.launch({ env: homeEnvironment(home) });
    main = await run.connect(program, "/index.html", { timeout: 30_000 });
    await waitForConfigScreen(main);
  }

  /** Closes the main window, the way the title bar's button does, and waits for the end. */
  async function quit() {
    void invoke(main, "plugin:window|close", { label: "main" }).catch(() => {});
    const { code } = await program.waitExit(15_000);
    assert.equal(code, 0, `stderr: ${program.stderr()}`);
    main.close();
    await program.reap();
  }

  before(async () => {
    home = await mkdtemp(join(tmpdir(), "vadrel-fitface-"));
    await start();
  });

  after(async () => {
    await rm(home, { recursive: true, force: true });
  });

  const cases = [
    { font: "atkinson", family: "Atkinson Hyperlegible Next", weight: "400" },
    { font: "source", family: "Source Sans 3", weight: "600" },
  ];
  for (const c of cases) {
    it(`counts in ${c.family} at ${c.weight}, the face the profile names`, async (t) => {
      // The font first, then the margins at which it and the fallbacks disagree.
      await main.evaluate(`(() => {
        for (const [k, v] of [["font", ${JSON.stringify(c.font)}], ["weight", ${JSON.stringify(c.weight)}]]) {
          const f = document.querySelector(${JSON.stringify(configField("KEY"))}.replace("KEY", k));
          f.value = v;
          f.dispatchEvent(new Event("change", { bubbles: true }));
        }
        return true;
      })()`);
      const m = await main.evaluate(measure(c.family), { timeout: 20_000 });
      const chosen = disagreeingMargin(m);
      t.diagnostic(`widest lines (px) ${JSON.stringify(m)}; margins ${JSON.stringify(chosen)}`);
      assert.ok(chosen, `no margins at which ${c.family} and the fallbacks disagree: ${JSON.stringify(m)}`);
      await main.evaluate(`(() => {
        for (const k of ["l", "r"]) {
          const f = document.querySelector(${JSON.stringify(configField("KEY"))}.replace("KEY", k));
          f.value = ${JSON.stringify(String(chosen.side))};
          f.dispatchEvent(new Event("input", { bubbles: true }));
        }
        return true;
      })()`);
      const stored = () => main.evaluate(`(() => {
        const s = JSON.parse(localStorage.getItem("sulmeta.settings"));
        return [s.subFont, String(s.subW), s.projArea.l, s.projArea.r];
      })()`);
      await waitFor("the profile stored", async () => JSON.stringify(await stored()) === JSON.stringify([c.font, c.weight, chosen.side, chosen.side]));

      await quit();
      await start();
      assert.deepEqual(await stored(), [c.font, c.weight, chosen.side, chosen.side]);
      assert.equal(await summary(main), expectedSummary(chosen.real));
    });
  }
});

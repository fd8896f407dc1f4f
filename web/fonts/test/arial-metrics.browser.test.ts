// "arial" on a machine with no face of Arial's metrics: the subtitle screens and the fit
// measurement must still lay its lines out in Arimo, the regular face up to weight 500 and
// the bold from 600, as Arial has no other weights.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { SUBTITLE_FONTS } from "../../shell/profile";
import { builtAsset, bundleModule, launchChromium, openPage, serveDist, type StaticServer } from "../../test-support/browser";
import type { ScreenHarness } from "../../test-support/screen-harness";

declare const harness: ScreenHarness;

const ARIAL = SUBTITLE_FONTS.find((f) => f.key === "arial")!.family;
const ARIMO = resolve(__dirname, "../../../node_modules/@fontsource/arimo/files");
const FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"];
const LINES = ["– O amor é um pássaro rebelde", "– que ninguém consegue prender!"];
const DEFAULT_AREA = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };

type Style = "normal" | "italic";
// [weight, style, the Arimo file whose widths the lines must have]
const CASES: [number, Style, string][] = [400, 500, 600, 700].flatMap((w) =>
  (["normal", "italic"] as const).map((s): [number, Style, string] => [w, s, `arimo-latin-${w < 600 ? 400 : 700}-${s}.woff2`]),
);

let folder: string;
let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), "arial-metrics-"));
  const config = join(folder, "fonts.conf");
  writeFileSync(
    config,
    `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n` +
      FONT_DIRS.map((d) => `  <dir>${d}</dir>\n`).join("") +
      `  <cachedir>${join(folder, "cache")}</cachedir>\n</fontconfig>\n`,
  );
  const families = execFileSync("fc-list", [":", "family"], { env: { ...process.env, FONTCONFIG_FILE: config }, encoding: "utf8" });
  // The machine this guards against: DejaVu (and Noto, where installed), nothing with Arial's metrics.
  expect(families).toMatch(/DejaVu Sans/);
  expect(families).not.toMatch(/Arial|Arimo|Liberation|Nimbus|Helvetica/i);

  const css = builtAsset("testgrid", ".css");
  const script = await bundleModule(resolve(__dirname, "../../test-support/screen-harness.ts"));
  const html =
    `<!doctype html><html lang="pt"><head><meta charset="utf-8"><link rel="stylesheet" href="${css}">` +
    `<script type="module" src="/harness.js"></script></head><body></body></html>`;
  const probes = Object.fromEntries(
    [...new Set(CASES.map((c) => c[2]))].map((f) => [`/probe/${f}`, { type: "font/woff2", body: readFileSync(join(ARIMO, f)) }]),
  );
  server = await serveDist({
    "/harness.html": { type: "text/html; charset=utf-8", body: html },
    "/harness.js": { type: "text/javascript; charset=utf-8", body: script },
    ...probes,
  });
  browser = await launchChromium({ FONTCONFIG_FILE: config });
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

/** A fresh page on the harness, with each Arimo file as a probe family named after it. */
async function harnessPage(): Promise<Page> {
  const page = await openPage(browser);
  await page.goto(`${server.origin}/harness.html`);
  await page.waitForFunction(() => "harness" in window);
  await page.evaluate(async (files) => {
    for (const file of files) {
      // Any weight, the file's own style: the engine draws the file as it is, never synthesised.
      const face = new FontFace(file, `url(/probe/${file})`, { weight: "100 900", style: file.includes("italic") ? "italic" : "normal" });
      document.fonts.add(face);
      await face.load();
    }
  }, [...new Set(CASES.map((c) => c[2]))]);
  return page;
}

/** The widths of the lines on a 1920 px screen in the family at the weight and style, once its fonts are in. */
function widths(page: Page, family: string, weight: number, style: Style): Promise<number[]> {
  return page.evaluate(
    async ({ family, weight, style, lines }) => {
      const scr = document.createElement("div");
      scr.className = "scr";
      scr.style.width = "1920px";
      scr.style.setProperty("--subfont", family);
      scr.style.setProperty("--subw", String(weight));
      const ln = (l: string) => `<span class="ln">${style === "italic" ? `<i>${l}</i>` : l}</span>`;
      scr.innerHTML = `<div class="ptx"><div>${lines.map(ln).join("<br>")}</div></div>`;
      document.body.append(scr);
      const spans = () => Array.from(scr.querySelectorAll(".ln"), (s) => s.getBoundingClientRect().width);
      spans();
      await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
      await document.fonts.ready;
      const out = spans();
      scr.remove();
      return out;
    },
    { family, weight, style, lines: LINES },
  );
}

/** The Arial faces the page has loaded, as "style weight first-range". */
const loadedArial = (page: Page) =>
  page.evaluate(() =>
    Array.from(document.fonts)
      .filter((f) => f.family.replace(/"/g, "") === "Arial" && f.status === "loaded")
      .map((f) => `${f.style} ${f.weight} ${f.unicodeRange.split(",")[0]}`),
  );

describe('"arial" with no Arial-metric face installed', () => {
  it.each(CASES)("draws a line at %i %s in the face of %s", async (weight, style, file) => {
    const page = await harnessPage();
    const drawn = await widths(page, ARIAL, weight, style);
    const faces = await loadedArial(page);
    const arimo = await widths(page, `"${file}"`, weight, style);
    await page.close();
    expect(drawn.map((w) => w.toFixed(2))).toEqual(arimo.map((w) => w.toFixed(2)));
    // The engine took the declared face of that weight, and none of the other.
    const range = weight < 600 ? "400 500" : "600 700";
    expect(faces).toContain(`${style} ${range} U+0-FF`);
    expect(faces.every((f) => f.includes(` ${range} `)), faces.join("; ")).toBe(true);
  });

  it("draws a line as wide at 500 as at 400, and at 600 as at 700, the bold wider", async () => {
    const page = await harnessPage();
    const at: Record<number, number[]> = {};
    for (const w of [400, 500, 600, 700]) at[w] = await widths(page, ARIAL, w, "normal");
    await page.close();
    expect(at[500]).toEqual(at[400]);
    expect(at[600]).toEqual(at[700]);
    at[400].forEach((w, i) => expect(at[700][i]).toBeGreaterThan(w + 10));
  });

  it.each([
    [1, true],
    [-1, false],
  ])("lets the fit measurement count the lines in Arimo: an area %i px off the wider line fits: %s", async (slack, fits) => {
    const page = await harnessPage();
    const arimo = Math.max(...(await widths(page, '"arimo-latin-400-normal.woff2"', 400, "normal")));
    await widths(page, ARIAL, 400, "normal");
    const result = await page.evaluate(
      ({ family, area, width, lines }) => {
        document.documentElement.style.setProperty("--subfont", family);
        document.documentElement.style.setProperty("--subw", "400");
        const side = ((1920 - width) / 2 / 1920) * 100;
        harness.resetFitMeasure();
        return harness.measureLines({ area: { ...area, l: side, r: side } as never, font: family, weight: "400" }, lines);
      },
      { family: ARIAL, area: DEFAULT_AREA, width: arimo + slack, lines: LINES },
    );
    await page.close();
    expect(result.some((f) => !f)).toBe(!fits);
  });
});

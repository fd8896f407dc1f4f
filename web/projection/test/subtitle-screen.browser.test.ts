import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { builtAsset, bundleModule, launchChromium, openPage, serveDist, type StaticServer } from "../../test-support/browser";
import type { ScreenHarness } from "../../test-support/screen-harness";

declare const harness: ScreenHarness;

const FONTS = {
  atkinson: '"Atkinson Hyperlegible Next",Arial,sans-serif',
  source: '"Source Sans 3",Arial,sans-serif',
  arial: "Arial,Helvetica,sans-serif",
};
const DEFAULT_AREA = { l: 0, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 };

let server: StaticServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  const css = builtAsset("testgrid", ".css");
  const script = await bundleModule(resolve(__dirname, "../../test-support/screen-harness.ts"));
  const html =
    `<!doctype html><html lang="pt"><head><meta charset="utf-8"><link rel="stylesheet" href="${css}">` +
    `<style>html,body{margin:0;background:#333}</style><script type="module" src="/harness.js"></script></head><body></body></html>`;
  server = await serveDist({
    "/harness.html": { type: "text/html; charset=utf-8", body: html },
    "/harness.js": { type: "text/javascript; charset=utf-8", body: script },
  });
  browser = await launchChromium();
  page = await openPage(browser);
  await page.goto(`${server.origin}/harness.html`);
  await page.waitForFunction(() => "harness" in window);
  await page.evaluate(async () => {
    await document.fonts.load('500 72px "Atkinson Hyperlegible Next"', "Ág");
    await document.fonts.load('900 72px "Source Sans 3"', "Ág");
    await document.fonts.load('italic 500 72px "Source Sans 3"', "Ág");
  });
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function setFont(font: string, weight: string): Promise<void> {
  await page.evaluate(
    ([f, w]) => {
      document.documentElement.style.setProperty("--subfont", f);
      document.documentElement.style.setProperty("--subw", w);
    },
    [font, weight],
  );
}

// Two frames: size observations are delivered before the next paint.
const frames = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

// A watched screen of the given width, with `id` "s", holding the HTML and the classes.
async function screen(width: number, html: string, classes = "", vars: Record<string, string> = {}): Promise<void> {
  await page.evaluate(
    ({ width, html, classes, vars }) => {
      document.getElementById("s")?.remove();
      const scr = document.createElement("div");
      scr.id = "s";
      scr.className = `scr ${classes}`.trim();
      scr.style.width = `${width}px`;
      for (const [k, v] of Object.entries(vars)) scr.style.setProperty(k, v);
      const box = document.createElement("div");
      box.className = "ptx";
      box.innerHTML = html;
      const layer = document.createElement("div");
      layer.className = "test";
      layer.innerHTML = harness.renderGridSvg();
      scr.append(box, layer);
      document.body.append(scr);
      harness.watchOverflow(scr);
    },
    { width, html, classes, vars },
  );
  await frames();
}

const style = (selector: string, prop: string) =>
  page.evaluate(([s, p]) => getComputedStyle(document.querySelector(s)!).getPropertyValue(p), [selector, prop]);

beforeEach(async () => {
  await setFont(FONTS.atkinson, "500");
  await page.evaluate(() => harness.resetFitMeasure());
});

describe("fit measurement on the measuring screen", () => {
  it.each(Object.entries(FONTS))("gives the default area's numbers with %s", async (_key, family) => {
    await setFont(family, "500");
    const n = await page.evaluate(([area, font]) => {
      const limit = harness.maxLines({ area: area as never, font, weight: "500" });
      const scr = document.querySelector<HTMLElement>(".fitscr")!;
      const box = scr.querySelector<HTMLElement>(".ptx")!;
      const probe = document.createElement("span");
      probe.className = "ln";
      probe.textContent = "Ág";
      box.firstElementChild!.append(probe);
      const out = {
        limit,
        screen: [scr.getBoundingClientRect().width, scr.getBoundingClientRect().height],
        box: [box.getBoundingClientRect().width, box.getBoundingClientRect().height],
        fontSize: getComputedStyle(box).fontSize,
        lineHeight: probe.getBoundingClientRect().height,
      };
      probe.remove();
      return out;
    }, [DEFAULT_AREA, family] as const);
    expect(n.limit).toBe(5);
    expect(n.screen).toEqual([1920, 1080]);
    expect(n.box[0]).toBe(1920);
    expect(n.box[1]).toBeCloseTo(434.916, 1);
    expect(n.fontSize).toBe("71.928px");
    expect(n.lineHeight).toBeCloseTo(82.72, 1);
  });

  it.each([
    [0.4, true],
    [0.6, false],
  ])("lets a line %f px wider than the area fit: %s", async (excess, fits) => {
    const result = await page.evaluate(
      ([area, excess]) => {
        const line = "Ó Tolmira, não me deixes!";
        const scr = document.createElement("div");
        scr.className = "scr";
        scr.style.width = "1920px";
        scr.innerHTML = `<div class="ptx"><div><span class="ln">${line}</span></div></div>`;
        document.body.append(scr);
        const width = scr.querySelector(".ln")!.getBoundingClientRect().width;
        scr.remove();
        const side = ((1920 - (width - (excess as number))) / 2 / 1920) * 100;
        const fit = { area: { ...(area as object), l: side, r: side } as never, font: getComputedStyle(document.documentElement).getPropertyValue("--subfont"), weight: "500" };
        return harness.measureLines(fit, [line])[0];
      },
      [DEFAULT_AREA, excess] as const,
    );
    expect(result).toBe(fits);
  });
});

describe("the screen's rules", () => {
  it.each([
    [0.4, false],
    [0.6, true],
  ])("marks a line whose bottom is %f px below the area: %s", async (excess, over) => {
    const lh = 82.7172;
    const b = 100 - 10 - ((lh - excess) / 1080) * 100;
    await screen(1920, `<div><span class="ln">Ág</span></div>`, "debug", { "--at": "10%", "--ab": `${b}%`, "--av": "flex-start" });
    const marked = await page.evaluate(() => {
      const scr = document.getElementById("s")!;
      harness.markOverflowLines(scr);
      return scr.querySelector(".ln")!.classList.contains("over");
    });
    expect(marked).toBe(over);
    expect(await style("#s .ln", "background-color")).toBe(over ? "rgba(255, 64, 64, 0.3)" : "rgba(0, 0, 0, 0)");
  });

  it("never wraps a long line, marks it on the first size report and fills it only with outlines on", async () => {
    const long = "Lá vem ela, a cigana mais bela, com a flor vermelha na mão: ai de quem lhe cair no coração!";
    await screen(960, `<div><span class="ln">${long}</span></div>`);
    const box = await page.evaluate(() => {
      const ln = document.querySelector("#s .ln")!.getBoundingClientRect();
      const bx = document.querySelector("#s .ptx")!.getBoundingClientRect();
      return { over: document.querySelector("#s .ln")!.classList.contains("over"), lnH: ln.height, lnW: ln.width, boxW: bx.width };
    });
    expect(box.over).toBe(true);
    expect(box.lnW).toBeGreaterThan(box.boxW);
    expect(box.lnH).toBeCloseTo(0.074 * 540 * 0.9 * 1.15, 0);
    expect(await style("#s .ln", "background-color")).toBe("rgba(0, 0, 0, 0)");
    await page.evaluate(() => document.getElementById("s")!.classList.add("debug"));
    expect(await style("#s .ln", "background-color")).toBe("rgba(255, 64, 64, 0.3)");
  });

  it("follows the screen's size with its text", async () => {
    await screen(960, `<div><span class="ln">x</span></div>`);
    expect(await style("#s .ptx", "font-size")).toBe("35.964px");
    await page.evaluate(() => (document.getElementById("s")!.style.width = "1920px"));
    await frames();
    expect(await style("#s .ptx", "font-size")).toBe("71.928px");
  });

  it("draws bold at the subtitle weight plus 300 and italic in italic", async () => {
    await setFont(FONTS.source, "600");
    await screen(1920, `<div><span class="ln"><b>Negrito</b> <i>itálico</i></span></div>`);
    expect(await style("#s .ptx", "font-weight")).toBe("600");
    expect(await style("#s b", "font-weight")).toBe("900");
    expect(await style("#s i", "font-style")).toBe("italic");
    const drawn = await page.evaluate(() => ({
      heavy: document.fonts.check('900 72px "Source Sans 3"', "N"),
      widthBold: document.querySelector("#s b")!.getBoundingClientRect().width,
    }));
    await screen(1920, `<div><span class="ln"><span id="plain">Negrito</span></span></div>`);
    const plain = await page.evaluate(() => document.getElementById("plain")!.getBoundingClientRect().width);
    expect(drawn.heavy).toBe(true);
    expect(drawn.widthBold).toBeGreaterThan(plain);
  });

  it.each([
    [1920, "3", "3px"],
    [1920, "6", "6px"],
    [3840, "3", "6px"],
    [3840, "6", "12px"],
    [192, "3", "1px"],
    [192, "6", "1px"],
    [192, "9", "1px"],
    [192, "10", "1px"],
    [192, "20", "2px"],
  ])("draws the area outline on a %i px wide screen with --olw %s at %s", async (width, olw, expected) => {
    await screen(width, `<div><span class="ln">x</span></div>`, "debug", { "--olw": olw });
    expect(await style("#s .ptx", "outline-width")).toBe(expected);
    expect(await style("#s .ptx", "outline-style")).toBe("dashed");
    expect(await style("#s .ptx", "outline-color")).toBe("rgb(63, 169, 245)");
    expect(await style("#s .ptx", "outline-offset")).toBe("-1px");
  });

  it("outlines lines in dashed red, at least 1 px, and nothing without outlines on", async () => {
    await screen(192, `<div><span class="ln">x</span></div>`, "debug");
    expect(await style("#s .ln", "outline-width")).toBe("1px");
    expect(await style("#s .ln", "outline-color")).toBe("rgb(255, 90, 90)");
    await screen(1920, `<div><span class="ln">x</span></div>`);
    expect(await style("#s .ptx", "outline-style")).toBe("none");
    expect(await style("#s .ln", "outline-style")).toBe("none");
  });

  it.each([
    ["sh1", "#ff0000", "rgba(255, 0, 0, 0.4) 3.81218px 3.81218px 7.1928px"],
    ["sh2", "#00ff00", "rgba(0, 255, 0, 0.75) 4.31568px 4.31568px 3.5964px"],
    ["sh0", "#ffffff", "none"],
  ])("shadows %s in the text colour", async (cls, fg, expected) => {
    await screen(1920, `<div><span class="ln">x</span></div>`, cls, { "--pfg": fg });
    expect(await style("#s .ptx", "text-shadow")).toBe(expected);
  });

  it("keeps the shadow colour with a later change of the text colour", async () => {
    await screen(1920, `<div><span class="ln">x</span></div>`, "sh1", { "--pfg": "#ffffff" });
    await page.evaluate(() => document.getElementById("s")!.style.setProperty("--pfg", "#0000ff"));
    await frames();
    expect(await style("#s .ptx", "text-shadow")).toMatch(/^rgba\(0, 0, 255, 0\.4\)/);
  });
});

describe("the grid layer", () => {
  it("covers the screen under the text only while the grid is on", async () => {
    await screen(1920, `<div><span class="ln">x</span></div>`);
    expect(await style("#s > .test", "display")).toBe("none");
    await screen(1920, `<div><span class="ln">x</span></div>`, "test", { "--gop": "0" });
    const layer = await page.evaluate(() => {
      const el = document.querySelector("#s > .test")!;
      const svg = el.querySelector("svg")!.getBoundingClientRect();
      return { svg: [svg.width, svg.height], pointer: getComputedStyle(el).pointerEvents };
    });
    expect(await style("#s > .test", "display")).toBe("block");
    expect(await style("#s > .test", "opacity")).toBe("0");
    expect(await style("#s > .test", "z-index")).toBe("0");
    expect(await style("#s > .ptx", "z-index")).toBe("1");
    expect(layer).toEqual({ svg: [1920, 1080], pointer: "none" });
  });

  it("keeps the area's and the text's variables out of the picture, the grid's own ones in", async () => {
    const vars = { "--al": "10%", "--ab": "20%", "--pfg": "#00ff00", "--olw": "6", "--pbg": "#123456", "--gop": "0.25" };
    await screen(1920, `<div><span class="ln">x</span></div>`, "test", vars);
    const seen = await page.evaluate(() => {
      const layer = getComputedStyle(document.querySelector("#s > .test")!);
      const box = getComputedStyle(document.querySelector("#s > .ptx")!);
      const names = ["--al", "--ab", "--pfg", "--olw", "--hu", "--pbg", "--gop"];
      return { layer: names.map((n) => layer.getPropertyValue(n).trim()), box: [box.left, box.bottom, box.color] };
    });
    expect(seen.layer).toEqual(["", "", "", "", "", "#123456", "0.25"]);
    expect(seen.box).toEqual(["192px", "216px", "rgb(0, 255, 0)"]);
    expect(await style("#s > .test", "opacity")).toBe("0.25");
  });

  it("paints the panel and label boxes in the background colour and centres the labels", async () => {
    await screen(1920, "", "test", { "--pbg": "#123456" });
    const g = await page.evaluate(() => {
      const rects = Array.from(document.querySelectorAll("#s svg rect"));
      const fills = new Set(rects.map((r) => getComputedStyle(r).fill));
      const off = Array.from(document.querySelectorAll("#s svg text")).map((t, i) => {
        const tb = (t as SVGGraphicsElement).getBBox();
        const rb = (rects[i + 1] as SVGGraphicsElement).getBBox();
        return Math.max(Math.abs(tb.x + tb.width / 2 - (rb.x + rb.width / 2)), Math.abs(tb.y + tb.height / 2 - (rb.y + rb.height / 2)));
      });
      return { fills: [...fills], worst: Math.max(...off) };
    });
    expect(g.fills).toEqual(["rgb(18, 52, 86)"]);
    expect(g.worst).toBeLessThan(3);
  });
});

// The configuration screen and the projection page laid out by a real engine, with real
// pointer input on the preview.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { openPage, useBuiltPages } from "../../../test-support/browser";

const built = useBuiltPages();

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

const rect = (page: Page, sel: string): Promise<Box> =>
  page.$eval(sel, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
const margins = (page: Page) =>
  page.$$eval(".pconf [data-k=l], .pconf [data-k=r], .pconf [data-k=t], .pconf [data-k=b]", (fs) =>
    fs.map((f) => (f as HTMLInputElement).value),
  );
const storedArea = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem("sulmeta.settings")!).projArea);
const centre = (b: Box) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

/**
 * A point on a handle that the pointer can hit: its centre, moved inside the screen, which
 * clips the outer half of a handle that sits on the screen's edge.
 */
async function grip(page: Page, h: string): Promise<{ x: number; y: number }> {
  const c = centre(await rect(page, `.parea [data-h="${h}"]`));
  const s = await rect(page, ".pscr");
  return { x: Math.min(Math.max(c.x, s.x + 3), s.x + s.width - 3), y: Math.min(Math.max(c.y, s.y + 3), s.y + s.height - 3) };
}

async function configScreen(): Promise<Page> {
  const page = await openPage(built.browser, 1440, 900);
  // Outside the program: the query parameter selects this edition, and no host is asked.
  await page.goto(`${built.server.origin}/index.html?pralvedor`);
  await page.waitForSelector("#present.config .pconf [data-k=b]");
  await page.evaluate(() => document.fonts.ready);
  return page;
}

/** Drags from a point by (dx, dy) pixels in `steps` real pointer moves. */
async function drag(page: Page, from: { x: number; y: number }, dx: number, dy: number, steps = 8): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx, from.y + dy, { steps });
  await page.mouse.up();
}

describe("the configuration screen at 1440 × 900", () => {
  let page: Page;
  beforeAll(async () => {
    page = await configScreen();
  });
  afterAll(() => page?.close());

  it("puts the 16:9 preview left of the panel, five parts to four, within the stage's limit", async () => {
    const screen = await rect(page, ".pscr");
    const panel = await rect(page, ".pconf");
    const left = await rect(page, ".pleft");
    expect(screen.width / screen.height).toBeCloseTo(16 / 9, 2);
    expect(screen.width).toBeCloseTo(Math.min(left.width, ((900 - 280) * 16) / 9 * 0.74), 0);
    expect(left.width / panel.width).toBeCloseTo(5 / 4, 1);
    expect(screen.x + screen.width).toBeCloseTo(left.x + left.width, 0);
    expect(panel.x).toBeGreaterThan(screen.x + screen.width);
  });

  it("places the area box on the margins, with its handles on the edges", async () => {
    const screen = await rect(page, ".pscr");
    const area = await rect(page, ".parea");
    expect(area.y - screen.y).toBeCloseTo(screen.height * 0.5805, 0);
    expect(screen.y + screen.height - (area.y + area.height)).toBeCloseTo(screen.height * 0.0168, 0);
    const s = await grip(page, "s");
    expect(s.y).toBeCloseTo(area.y + area.height, 0);
    expect(s.x).toBeCloseTo(area.x + area.width / 2, 0);
  });

  it("snaps the default margins on the first pointer move of a barely moved drag", async () => {
    const s = await grip(page, "s");
    await drag(page, s, 0, 1, 1);
    expect(await margins(page)).toEqual(["0.0", "0.0", "58.0", "1.5"]);
    const screen = await rect(page, ".pscr");
    const area = await rect(page, ".parea");
    expect(area.height / screen.height).toBeCloseTo(0.405, 2);
  });

  it("moves the bottom edge with the pointer, snapped to 0.5, stored at once", async () => {
    const screen = await rect(page, ".pscr");
    const s = await grip(page, "s");
    // Up by 10 % of the screen's height: 1.5 + 10.
    await drag(page, s, 0, -screen.height * 0.1);
    expect(await margins(page)).toEqual(["0.0", "0.0", "58.0", "11.5"]);
    expect(await storedArea(page)).toMatchObject({ t: 58, b: 11.5 });
    const area = await rect(page, ".parea");
    expect(screen.y + screen.height - (area.y + area.height)).toBeCloseTo(screen.height * 0.115, 0);
    expect(await page.$eval(".pscr", (e) => (e as HTMLElement).style.getPropertyValue("--ab"))).toBe("11.5%");
  });

  it("keeps following a captured drag below the screen, down to a bottom margin of 0", async () => {
    const s = await grip(page, "s");
    await drag(page, s, 0, 400);
    expect((await margins(page))[3]).toBe("0.0");
  });

  it("stops the top edge 5 % above the bottom one, and at 0 above the screen", async () => {
    const screen = await rect(page, ".pscr");
    const s = await grip(page, "s");
    await drag(page, s, 0, -screen.height * 0.1);
    expect((await margins(page))[3]).toBe("10.0");
    const n = await grip(page, "n");
    await drag(page, n, 0, 800);
    expect(await margins(page)).toEqual(["0.0", "0.0", "85.0", "10.0"]);
    const area = await rect(page, ".parea");
    expect(area.height / screen.height).toBeCloseTo(0.05, 2);
    await drag(page, await grip(page, "n"), 0, -900);
    expect((await margins(page))[2]).toBe("0.0");
  });

  it("moves the box whole and stops it at the screen's right edge", async () => {
    // Left and right margins of about 15 % each: at the right edge the left one stays under 45.
    await drag(page, await grip(page, "w"), 120, 0);
    await drag(page, await grip(page, "e"), -120, 0);
    const before = (await margins(page)).map(Number);
    expect(before[0]).toBeGreaterThan(10);
    expect(before[1]).toBeGreaterThan(10);
    expect(before[0] + before[1]).toBeLessThanOrEqual(45);
    const width = (await rect(page, ".parea")).width;
    await drag(page, centre(await rect(page, ".parea")), 600, 0);
    const after = (await margins(page)).map(Number);
    expect(after[1]).toBe(0);
    expect(after[0]).toBeCloseTo(before[0] + before[1], 5);
    expect((await rect(page, ".parea")).width).toBeCloseTo(width, 0);
  });

  it("keeps a drag made right after typing into a margin field, and shows it there", async () => {
    const screen = await rect(page, ".pscr");
    await page.click(".pconf [data-k=b]", { clickCount: 3 });
    await page.keyboard.type("10");
    expect((await storedArea(page)).b).toBe(10);
    // Straight from the field to the handle: up by 10 % of the screen's height.
    await drag(page, await grip(page, "s"), 0, -screen.height * 0.1);
    // Whatever the field and the drag left queued runs before this answers.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
    expect((await margins(page))[3]).toBe("20.0");
    expect((await storedArea(page)).b).toBe(20);
  });

  it("ignores a drag with the secondary button", async () => {
    const before = await margins(page);
    const s = await grip(page, "s");
    await page.mouse.move(s.x, s.y);
    await page.mouse.down({ button: "right" });
    await page.mouse.move(s.x, s.y - 100, { steps: 4 });
    await page.mouse.up({ button: "right" });
    expect(await margins(page)).toEqual(before);
  });

  it("keeps the keyboard on the view after a drag and after a button click", async () => {
    const focused = () => page.evaluate(() => document.activeElement?.id);
    await page.click(".pconf [data-k=b]");
    expect(await focused()).toBe("cf-b");
    await drag(page, await grip(page, "s"), 0, -20);
    expect(await focused()).toBe("present");
    await page.click(".pconf [data-k=b]");
    expect(await focused()).toBe("cf-b");
    await page.click('.psmp button[data-s="2"]');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("present");
    await page.keyboard.press("l");
    expect(await page.$eval(".pscr", (e) => e.classList.contains("debug"))).toBe(true);
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("present");
  });

  it("keeps the grid slider's room while the grid is off", async () => {
    const on = await rect(page, ".pcen");
    await page.keyboard.press("g");
    expect(await page.$eval(".pgrid", (e) => getComputedStyle(e).visibility)).toBe("hidden");
    expect(await rect(page, ".pcen")).toEqual(on);
    await page.keyboard.press("g");
  });
});

describe("the projection page", () => {
  it.each([
    [1024, 768, { x: 0, y: 96, width: 1024, height: 576 }],
    [1920, 1080, { x: 0, y: 0, width: 1920, height: 1080 }],
    [1920, 1200, { x: 0, y: 60, width: 1920, height: 1080 }],
    [2560, 1080, { x: 320, y: 0, width: 1920, height: 1080 }],
  ])("in a %d × %d window shows the largest 16:9 screen, centred", async (w, h, expected) => {
    const page = await openPage(built.browser, w, h);
    try {
      await page.goto(`${built.server.origin}/projection.html`);
      await page.waitForFunction(() => document.querySelector("#grid svg") !== null);
      expect(await rect(page, "#scr")).toEqual(expected);
      const page_ = await page.evaluate(() => ({
        bg: getComputedStyle(document.body).backgroundColor,
        cursor: getComputedStyle(document.getElementById("scr")!).cursor,
        scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
        title: document.title,
        lang: document.documentElement.lang,
      }));
      expect(page_).toEqual({ bg: "rgb(0, 0, 0)", cursor: "none", scrolls: false, title: "Vadrel Sulmeta · Projeção", lang: "pt" });
    } finally {
      await page.close();
    }
  });
});

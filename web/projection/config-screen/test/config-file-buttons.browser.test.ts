// The panel's row of file buttons laid out by a real engine: one wrapping line under the
// heading, with its own spacing, rule and text size.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { openPage, useBuiltPages } from "../../../test-support/browser";

const built = useBuiltPages();

async function configScreen(width: number, height: number): Promise<Page> {
  const page = await openPage(built.browser, width, height);
  await page.goto(`${built.server.origin}/index.html?pralvedor`);
  await page.waitForSelector("#present.config .pconf .pfbtns");
  await page.evaluate(() => document.fonts.ready);
  return page;
}

const buttonTops = (page: Page) =>
  page.$$eval(".pfbtns button", (bs) => bs.map((b) => Math.round(b.getBoundingClientRect().top)));

describe("the file buttons", () => {
  it("sit in one row with the row's spacing, rule and text size", async () => {
    const page = await configScreen(1440, 900);
    const style = await page.$eval(".pfbtns", (e) => {
      const s = getComputedStyle(e);
      return [s.display, s.flexWrap, s.columnGap, s.paddingTop, s.paddingBottom, s.borderBottomWidth, s.borderBottomStyle];
    });
    expect(style).toEqual(["flex", "wrap", "6px", "8px", "8px", "1px", "solid"]);
    const fonts = await page.$$eval(".pfbtns button", (bs) => bs.map((b) => getComputedStyle(b).fontSize));
    expect(fonts).toEqual(["12.5px", "12.5px", "12.5px"]);
    const tops = await buttonTops(page);
    expect(new Set(tops).size).toBe(1);
    const gaps = await page.$$eval(".pfbtns button", (bs) => {
      const r = bs.map((b) => b.getBoundingClientRect());
      return [Math.round(r[1].left - r[0].right), Math.round(r[2].left - r[1].right)];
    });
    expect(gaps).toEqual([6, 6]);
    await page.close();
  });

  it("wrap onto a second line in a narrow panel instead of overflowing it", async () => {
    const page = await configScreen(900, 560);
    const tops = await buttonTops(page);
    expect(new Set(tops).size).toBeGreaterThan(1);
    const fits = await page.$eval(".pfbtns", (row) =>
      [...row.querySelectorAll("button")].every((b) => b.getBoundingClientRect().right <= row.getBoundingClientRect().right + 0.5),
    );
    expect(fits).toBe(true);
    await page.close();
  });
});

// Keys, hints and the pointer on the configuration screen in a real engine: the view's key
// handler together with the page's tooltip, the panel's controls and the area's drag.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { WAIT_MS, useBuiltPages } from "../../test-support/browser";

const built = useBuiltPages();

async function configScreen(context: BrowserContext): Promise<Page> {
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  // Outside the program: the query parameter selects this edition, and no host is asked.
  await page.goto(`${built.server.origin}/index.html?pralvedor`);
  await page.waitForSelector("#present.config .pconf [data-k=b]");
  return page;
}

const CENTRE_H = '.pcen button[data-c="h"]';
const tipShown = (page: Page) => page.$eval(".tip", (t) => t.classList.contains("on"));

describe("the hint of a button on the configuration screen", () => {
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    context = await built.browser.newContext({ viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 });
    // The page's clock runs freely while it starts, then stands still: the hint's wait only
    // passes when the test moves it on.
    await context.clock.install();
    page = await configScreen(context);
    await context.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  });
  afterAll(() => context?.close());

  /** Moves the pointer off the button and back onto it: a new wait for its hint starts. */
  async function restOnCentreH(): Promise<void> {
    const b = (await page.locator(CENTRE_H).boundingBox())!;
    await page.mouse.move(b.x - 40, b.y - 40);
    await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  }

  it("is cancelled by a key pressed 200 ms into the wait", async () => {
    await restOnCentreH();
    await context.clock.runFor(200);
    await page.keyboard.press("x");
    await context.clock.runFor(1000);
    expect(await tipShown(page)).toBe(false);
    // The pointer still rests there: only a new arrival starts a new wait, which shows it.
    await restOnCentreH();
    await context.clock.runFor(449);
    expect(await tipShown(page)).toBe(false);
    await context.clock.runFor(1);
    expect(await page.$eval(".tip.on", (t) => t.textContent)).toBe(
      "Centrar a caixa das legendas na horizontal (margens esquerda e direita iguais)",
    );
  });

  it.each(["x", "l", "Tab"])("is hidden by the key %s once shown, and the key still does what it does", async (key) => {
    await restOnCentreH();
    await context.clock.runFor(450);
    expect(await tipShown(page)).toBe(true);
    const debugBefore = await page.$eval(".pscr", (s) => s.classList.contains("debug"));
    await page.keyboard.press(key);
    expect(await tipShown(page)).toBe(false);
    // L still switches the outlines; the focus stays on the view.
    expect(await page.$eval(".pscr", (s) => s.classList.contains("debug"))).toBe(key === "l" ? !debugBefore : debugBefore);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("present");
  });
});

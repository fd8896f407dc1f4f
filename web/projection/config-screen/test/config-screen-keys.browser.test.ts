// Keys, hints and the pointer on the configuration screen in a real engine: the view's key
// handler together with the page's tooltip, the panel's controls and the area's drag.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { WAIT_MS, useBuiltPages } from "../../../test-support/browser";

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

describe("the view's keys and the area's pointer on the configuration screen", () => {
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    context = await built.browser.newContext({ viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 });
    page = await configScreen(context);
  });
  afterAll(() => context?.close());

  const focused = () => page.evaluate(() => document.activeElement?.id);
  const bottom = () => page.$eval(".pconf [data-k=b]", (f) => (f as HTMLInputElement).value);
  const focusPanelField = () => page.$eval(".pconf [data-k=l]", (f) => (f as HTMLElement).focus());
  const dragging = () => page.$eval(".parea", (a) => a.classList.contains("drag"));

  /** A point on the bottom handle, inside the screen. */
  async function bottomHandle(): Promise<{ x: number; y: number }> {
    const h = (await page.locator('.parea [data-h="s"]').boundingBox())!;
    const s = (await page.locator(".pscr").boundingBox())!;
    return { x: h.x + h.width / 2, y: Math.min(h.y + h.height / 2, s.y + s.height - 3) };
  }

  it("stops the keys it takes before any other listener sees them, and lets a dialog's keys through", async () => {
    await page.evaluate(() => {
      const seen: string[] = ((window as unknown as { __seen: string[] }).__seen = []);
      const note = (e: KeyboardEvent) => seen.push(e.key);
      document.addEventListener("keydown", note, true);
      document.body.addEventListener("keydown", note);
      window.addEventListener("keydown", note);
    });
    const seen = () => page.evaluate(() => (window as unknown as { __seen: string[] }).__seen.splice(0));
    const outlines = () => page.$eval(".pscr", (s) => s.classList.contains("debug"));

    const before = await outlines();
    for (const key of ["x", "l", "Tab", "Enter", "Control+a"]) await page.keyboard.press(key);
    expect(await seen()).toEqual([]);
    expect(await outlines()).toBe(!before);
    await page.keyboard.press("l");

    // Typed into a panel field: the field gets it, nobody else.
    await page.click(".pconf [data-k=b]");
    await page.keyboard.press("End");
    await page.keyboard.type("1");
    expect(await bottom()).toBe("1.681");
    await page.keyboard.press("Backspace");
    expect(await bottom()).toBe("1.68");
    expect(await seen()).toEqual([]);

    // Escape asks the quit question; while it is open, its keys go on to the page.
    await page.keyboard.press("Escape");
    await page.waitForSelector("dialog[open]");
    expect(await seen()).toEqual([]);
    await page.keyboard.press("x");
    await page.keyboard.press("Escape");
    expect(await page.$$eval("dialog[open]", (ds) => ds.length)).toBe(0);
    expect(await seen()).toEqual(["x", "x", "x", "Escape", "Escape", "Escape"]);
  });

  it.each([
    ["a panel checkbox", ".pconf input[type=checkbox]"],
    ["a panel button", ".pconf button"],
    ["a centring button", '.pcen button[data-c="h"]'],
    ["a sample button", '.psmp button[data-s="1"]'],
  ])("neither presses nor ticks %s with Space or Enter", async (_what, selector) => {
    await page.$eval(selector, (el) => {
      const target = el as HTMLInputElement;
      (window as unknown as { __clicks: number }).__clicks = 0;
      target.addEventListener("click", () => (window as unknown as { __clicks: number }).__clicks++);
      target.focus();
    });
    const state = () =>
      page.$eval(selector, (el) => ({
        checked: (el as HTMLInputElement).checked ?? null,
        clicks: (window as unknown as { __clicks: number }).__clicks,
        focused: document.activeElement === el,
      }));
    const before = await state();
    expect(before.focused).toBe(true);
    await page.keyboard.press(" ");
    await page.keyboard.press("Enter");
    expect(await state()).toEqual({ ...before, clicks: 0 });
    await page.$eval("#present", (v) => (v as HTMLElement).focus());
  });

  it("ends a drag on a pointer cancel and gives the focus back to the view", async () => {
    const start = await bottomHandle();
    const b = await bottom();
    await page.evaluate(() =>
      document.querySelector(".parea")!.addEventListener("pointerdown", (e) => ((window as unknown as { __pid: number }).__pid = (e as PointerEvent).pointerId), { once: true }),
    );
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y - 40, { steps: 4 });
    const moved = await bottom();
    expect(moved).not.toBe(b);
    expect(await dragging()).toBe(true);
    await focusPanelField();
    await page.evaluate(() => {
      const pointerId = (window as unknown as { __pid: number }).__pid;
      document.querySelector(".parea")!.dispatchEvent(new PointerEvent("pointercancel", { pointerId, bubbles: true }));
    });
    expect(await dragging()).toBe(false);
    expect(await focused()).toBe("present");
    // The button is still down, but the drag is over: moves change nothing any more.
    await page.mouse.move(start.x, start.y - 120, { steps: 4 });
    await page.mouse.up();
    expect(await bottom()).toBe(moved);
  });

  it("gives the focus back to the view on pointer up", async () => {
    const start = await bottomHandle();
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y + 20, { steps: 2 });
    await focusPanelField();
    expect(await focused()).toBe("cf-l");
    await page.mouse.up();
    expect(await dragging()).toBe(false);
    expect(await focused()).toBe("present");
  });

  it("goes on with a drag whose pointer capture fails", async () => {
    const start = await bottomHandle();
    const b = await bottom();
    const pointer = (type: string, dy: number, on: string) =>
      page.evaluate(
        ({ type, x, y, on }) => {
          const init = { pointerId: 77, button: 0, buttons: 1, clientX: x, clientY: y, bubbles: true, cancelable: true };
          document.querySelector(on)!.dispatchEvent(new PointerEvent(type, init));
        },
        { type, x: start.x, y: start.y + dy, on },
      );
    // No such pointer is down: this engine refuses to capture it.
    const refused = await page.evaluate(() => {
      try {
        document.querySelector(".parea")!.setPointerCapture(77);
        return "";
      } catch (error) {
        return (error as DOMException).name;
      }
    });
    expect(refused).toBe("NotFoundError");
    await pointer("pointerdown", 0, '.parea [data-h="s"]');
    expect(await page.$eval(".parea", (a) => a.hasPointerCapture(77))).toBe(false);
    expect(await dragging()).toBe(true);
    await pointer("pointermove", -60, ".parea");
    expect(Number(await bottom())).toBeGreaterThan(Number(b));
    await pointer("pointerup", -60, ".parea");
    expect(await dragging()).toBe(false);
  });
});

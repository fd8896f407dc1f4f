import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium, openPage, type StaticServer } from "../../test-support/browser";
import { serveShellHarness } from "./shell-harness-page";

const WIDTH = 1280;
const HEIGHT = 720;

let server: StaticServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  server = await serveShellHarness();
  browser = await launchChromium();
  page = await openPage(browser, WIDTH, HEIGHT);
});
beforeEach(async () => {
  await page.goto(`${server.origin}/shell.html`);
  await page.waitForFunction(() => "shell" in window);
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

interface Placed {
  el: { top: number; bottom: number; left: number; right: number };
  tip: { top: number; bottom: number; left: number; right: number; width: number };
  below: boolean;
  ax: string;
  arrowLeft: string;
}

/** Puts a hinted 40 × 24 button at (x, y), rests the pointer on it, and measures the bubble. */
async function hintAt(x: number, y: number, tip = "Uma dica bastante comprida para ter largura"): Promise<Placed> {
  await page.evaluate(
    ([left, top, text]) => {
      const b = document.createElement("button");
      b.id = "target";
      b.style.cssText = `position:fixed;left:${left}px;top:${top}px;width:40px;height:24px`;
      b.dataset.tip = text;
      document.body.append(b);
    },
    [x, y, tip] as const,
  );
  await page.mouse.move(x + 20, y + 12);
  await page.waitForSelector(".tip.on");
  // Measure once the show transition has ended.
  await page.waitForFunction(() => document.querySelector(".tip")!.getAnimations().length === 0);
  return page.evaluate(() => {
    const tipEl = document.querySelector<HTMLElement>(".tip")!;
    const r = (e: Element) => {
      const b = e.getBoundingClientRect();
      return { top: b.top, bottom: b.bottom, left: b.left, right: b.right, width: b.width };
    };
    return {
      el: r(document.getElementById("target")!),
      tip: r(tipEl),
      below: tipEl.classList.contains("below"),
      ax: tipEl.style.getPropertyValue("--ax"),
      arrowLeft: getComputedStyle(tipEl, "::after").left,
    };
  });
}

describe("tooltip placement", () => {
  it("sits above an element with room, centred on it", async () => {
    const p = await hintAt(600, 300);
    expect(p.below).toBe(false);
    // Top and left are whole pixels; the bubble's own size need not be.
    expect(Math.abs(p.tip.bottom - (p.el.top - 8))).toBeLessThanOrEqual(0.5);
    expect(Math.abs(p.tip.left + p.tip.width / 2 - 620)).toBeLessThanOrEqual(0.5);
    expect(p.ax).toBe(`${Math.round(620 - p.tip.left)}px`);
  });

  it("goes below an element near the top, with the arrow on top", async () => {
    const p = await hintAt(600, 4);
    expect(p.below).toBe(true);
    expect(p.tip.top).toBe(Math.round(p.el.bottom + 8));
  });

  it.each([
    ["right", WIDTH - 44, (t: Placed["tip"]) => expect(Math.abs(t.right - (WIDTH - 8))).toBeLessThanOrEqual(0.5)],
    ["left", 2, (t: Placed["tip"]) => expect(t.left).toBe(8)],
  ])("keeps 8px from the %s edge and still points at the element's centre", async (_edge, x, edge) => {
    const p = await hintAt(x, 300);
    edge(p.tip);
    const centre = x + 20;
    expect(p.ax).toBe(`${Math.round(centre - p.tip.left)}px`);
    expect(p.arrowLeft).toBe(p.ax);
  });

  it("measures a long hint at its own size after a short one at the right edge", async () => {
    const long = "Uma dica comprida, que ocupa quase toda a largura máxima da bolha";
    await hintAt(WIDTH - 44, 300, "Curta");
    await page.evaluate(() => document.getElementById("target")!.remove());
    await page.mouse.move(0, 0);
    const p = await hintAt(600, 300, long);
    expect(p.below).toBe(false);
    expect(Math.abs(p.tip.bottom - (p.el.top - 8))).toBeLessThanOrEqual(0.5);
    expect(Math.abs(p.tip.left + p.tip.width / 2 - 620)).toBeLessThanOrEqual(0.5);
    expect(p.tip.width).toBe(320);
  });

  it("a click hides a shown hint at once, without fading it out", async () => {
    await hintAt(600, 300);
    const visibility = await page.evaluate(() => {
      document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
      return getComputedStyle(document.querySelector(".tip")!).visibility;
    });
    expect(visibility).toBe("hidden");
  });

  it("shows the hint of an element inside an open dialog above the dialog", async () => {
    await page.evaluate(() => {
      void window.shell.confirmDialog("Pergunta com dica?");
      document.querySelector("dialog .primary")!.setAttribute("data-tip", "Dica no diálogo");
    });
    const box = (await page.locator("dialog .primary").boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForSelector("dialog .tip.on");
    await page.waitForFunction(() => document.querySelector(".tip")!.getAnimations().length === 0);
    const top = await page.evaluate(() => {
      const tip = document.querySelector(".tip")!.getBoundingClientRect();
      const hit = document.elementsFromPoint(tip.left + tip.width / 2, tip.top + tip.height / 2);
      // The bubble ignores the pointer, so look for what would cover it: nothing but its dialog.
      return hit[0]?.closest("dialog") !== null;
    });
    expect(top).toBe(true);
  });
});

// The launcher laid out by a real engine on the built main page, over a stand-in host whose
// release check answers as each test says.
import { afterEach, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { WAIT_MS, useBuiltPages } from "../../test-support/browser";

const built = useBuiltPages();
let context: BrowserContext | undefined;

afterEach(async () => {
  await context?.close();
  context = undefined;
});

const LONG_NOTES = Array.from({ length: 30 }, (_, i) => `- **Melhoria** número ${i + 1}`).join("\n");

/**
 * The host's bridge before the page's scripts: the check answers null ("none"), or an
 * offered release with long notes ("offer"); every other command answers null.
 */
function hostScript(check: "none" | "offer"): string {
  return `(() => {
    const notes = ${JSON.stringify(LONG_NOTES)};
    let next = 1;
    window.__FW_WINDOW_LABEL__ = "main";
    window.__PRALVEDOR = true;
    window.__FW_IPC__ = {
      invoke(command) {
        if (command === "plugin:updater|check" && ${JSON.stringify(check)} === "offer") {
          return Promise.resolve({ currentVersion: "1.2.0", version: "1.3.0", date: null, body: notes, rawJson: {} });
        }
        return Promise.resolve(null);
      },
      registerHandler() { return next++; },
      unregisterHandler() {},
    };
  })();`;
}

async function load(check: "none" | "offer", width = 1280, height = 720, reducedMotion: "reduce" | "no-preference" = "no-preference"): Promise<Page> {
  context = await built.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, reducedMotion });
  await context.addInitScript(hostScript(check));
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  await page.goto(`${built.server.origin}/index.html`);
  await page.waitForSelector("#launch");
  return page;
}

/** Waits for the offered update and for the box's entry animation to end. */
async function settled(page: Page): Promise<void> {
  await page.waitForSelector("#launch .lc-upd:not([hidden])");
  await page.waitForFunction(() => document.querySelector("#launch .lc-box")!.getAnimations().length === 0);
}

const box = (page: Page, sel: string) =>
  page.$eval(sel, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });

describe("the launcher panel", () => {
  it.each([
    [1280, 720, 460],
    [400, 600, 368],
  ])("covers a %d × %d window and centres a box %d px wide", async (width, height, boxWidth) => {
    const page = await load("offer", width, height);
    await settled(page);
    expect(await box(page, "#launch")).toEqual({ x: 0, y: 0, w: width, h: height });
    const b = await box(page, "#launch .lc-box");
    expect(b.w).toBe(boxWidth);
    expect(Math.abs(b.x + b.w / 2 - width / 2)).toBeLessThanOrEqual(0.5);
    expect(Math.abs(b.y + b.h / 2 - height / 2)).toBeLessThanOrEqual(0.5);
    const looks = await page.evaluate(() => {
      const panel = getComputedStyle(document.getElementById("launch")!);
      const root = getComputedStyle(document.documentElement);
      const probe = document.createElement("div");
      probe.style.background = root.getPropertyValue("--bg");
      document.body.append(probe);
      const bg = getComputedStyle(probe).backgroundColor;
      probe.remove();
      return { z: panel.zIndex, position: panel.position, bg: panel.backgroundColor, tokenBg: bg };
    });
    expect(looks).toEqual({ z: "2000", position: "fixed", bg: looks.tokenBg, tokenBg: looks.tokenBg });
  });

  it("lays out the head, the log, the scrolling notes and the buttons at the right", async () => {
    const page = await load("offer");
    await settled(page);
    expect(await box(page, ".lc-logo svg")).toMatchObject({ w: 44, h: 41 });
    const m = await page.evaluate(() => {
      const css = (sel: string) => getComputedStyle(document.querySelector(sel)!);
      const notes = document.querySelector(".lc-notes")!;
      return {
        name: css(".lc-head b").fontSize,
        ver: css(".lc-ver").fontSize,
        log: [css(".lc-log").fontSize, css(".lc-log").fontFamily.startsWith('"JetBrains Mono"'), css(".lc-log").listStyleType],
        logHeight: document.querySelector(".lc-log")!.getBoundingClientRect().height,
        notes: [notes.clientHeight, notes.scrollHeight > 200, css(".lc-notes").whiteSpace],
        bar: css(".lc-bar").display,
      };
    });
    expect(m).toEqual({
      name: "17px",
      ver: "12.5px",
      log: ["12px", true, "none"],
      logHeight: 44,
      notes: [200, true, "pre-wrap"],
      bar: "none",
    });
    const b = await box(page, ".lc-box");
    const later = await box(page, '[data-a="skip"]');
    const update = await box(page, '[data-a="install"]');
    expect(update.x + update.w).toBeCloseTo(b.x + b.w - 1 - 24, 0);
    expect(update.x - (later.x + later.w)).toBeCloseTo(8, 0);
  });

  it("shows the spinner of a running line and hides the install button while searching", async () => {
    context = await built.browser.newContext({ viewport: { width: 1280, height: 720 } });
    // A check that never answers keeps the panel searching.
    await context.addInitScript(hostScript("none").replace("return Promise.resolve(null);", 'return command === "plugin:updater|check" ? new Promise(() => {}) : Promise.resolve(null);'));
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_MS);
    await page.goto(`${built.server.origin}/index.html`);
    await page.waitForSelector("#launch .lc-log li.run");
    const spin = await page.evaluate(() => {
      const s = getComputedStyle(document.querySelector(".lc-log .run .lc-i")!, "::before");
      return [s.display, s.width, s.height, s.borderTopColor, s.borderRadius, s.animationName, s.animationDuration, s.animationIterationCount];
    });
    expect(spin).toEqual(["inline-block", "8px", "8px", "rgba(0, 0, 0, 0)", "50%", "lc-spin", "0.8s", "infinite"]);
    expect(await page.$eval('[data-a="install"]', (e) => getComputedStyle(e).display)).toBe("none");
  });
});

/** Records, in the page's own clock, when the configuration screen is there. */
const SCREEN_MARK_SCRIPT = `(() => {
  new MutationObserver((_, observer) => {
    if (!document.querySelector("#present.config")) return;
    performance.mark("test:screen");
    observer.disconnect();
  }).observe(document, { subtree: true, childList: true, attributes: true });
})();`;

/** The page's marks by name, as start times in its own clock. */
const marks = (page: Page) =>
  page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime])));

// The launcher takes its marks where it reads its own clock (the page's performance clock,
// which the engine rounds to a tenth of a millisecond).
const CLOCK_SLACK = 1;

describe("from the launcher to the configuration screen", () => {
  it.each([
    ["with motion", "no-preference" as const, "0.28s", "lc-in"],
    ["with reduced motion", "reduce" as const, "0s", "none"],
  ])("fades out %s and only then opens the configuration screen", async (_case, motion, transition, animation) => {
    context = await built.browser.newContext({ viewport: { width: 1280, height: 720 }, reducedMotion: motion });
    await context.addInitScript(hostScript("none"));
    await context.addInitScript(SCREEN_MARK_SCRIPT);
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_MS);
    await page.goto(`${built.server.origin}/index.html`);
    await page.waitForSelector("#launch");
    expect(
      await page.evaluate(() => [
        getComputedStyle(document.getElementById("launch")!).transitionDuration,
        getComputedStyle(document.querySelector("#launch .lc-box")!).animationName,
        document.getElementById("present") !== null,
      ]),
    ).toEqual([transition, animation, false]);
    await page.waitForSelector("#present.config");
    const m = await marks(page);
    // No update: shown at least 1,600 ms, then the 280 ms fade in either case, then the
    // screen. The exact moments are the fake-clock tests' to check; here the real engine's
    // timers and style must keep to the floors.
    expect(m["launcher:fade"]! - m["launcher:shown"]!).toBeGreaterThanOrEqual(1600 - CLOCK_SLACK);
    expect(m["launcher:removed"]! - m["launcher:fade"]!).toBeGreaterThanOrEqual(280 - CLOCK_SLACK);
    expect(m["test:screen"]!).toBeGreaterThanOrEqual(m["launcher:removed"]!);
  });
});

// A page dialog opened from the native menu while the launcher is showing, on the built main
// page in a real engine with real keys: the dialog keeps the keyboard, the launcher waits.
import { afterEach, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { WAIT_MS, useBuiltPages } from "../../test-support/browser";

const built = useBuiltPages();
let context: BrowserContext | undefined;

afterEach(async () => {
  await context?.close();
  context = undefined;
});

/**
 * The host's bridge before the page's scripts: the release check never answers, so the
 * launcher keeps searching; menu items are created, and `__chooseMenu` sends the menu event
 * of an item as the host does when it is chosen; every call is recorded.
 */
const HOST_SCRIPT = `(() => {
  const handlers = new Map();
  let next = 1;
  let rid = 1;
  let menuHandler = null;
  window.__FW_WINDOW_LABEL__ = "main";
  window.__PRALVEDOR = true;
  window.__calls = [];
  window.__FW_IPC__ = {
    invoke(command, args) {
      window.__calls.push([command, args]);
      if (command === "plugin:updater|check") return new Promise(() => {});
      if (command === "plugin:event|listen" && args.event === "fw://menu") menuHandler = args.handler;
      if (command === "plugin:menu|new") return Promise.resolve(rid++);
      return Promise.resolve(null);
    },
    registerHandler(callback) {
      handlers.set(next, callback);
      return next++;
    },
    unregisterHandler(id) {
      handlers.delete(id);
    },
  };
  window.__chooseMenu = (id) => handlers.get(menuHandler)("fw://menu", id);
})();`;

interface Host {
  __calls: [string, Record<string, unknown> | undefined][];
  __chooseMenu(id: string): void;
}

async function searchingLauncher(): Promise<Page> {
  context = await built.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  await context.addInitScript(HOST_SCRIPT);
  // The clock stands still once the page has started: the launcher's 8 s limit never runs out.
  await context.clock.install();
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  await page.goto(`${built.server.origin}/index.html`);
  await page.waitForSelector("#launch .lc-log li.run");
  await page.waitForFunction(() => document.activeElement?.matches('#launch [data-a="skip"]'));
  await context.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  // The menu's items exist once the page has asked for the menu event.
  await page.waitForFunction(() => (window as unknown as Host).__calls.some(([c]) => c === "plugin:menu|set_as_app_menu"));
  return page;
}

const choose = (page: Page, id: string) => page.evaluate((item) => (window as unknown as Host).__chooseMenu(item), id);
const openDialogs = (page: Page) => page.$$eval("dialog[open]", (ds) => ds.length);
const launcherState = (page: Page) =>
  page.evaluate(() => {
    const panel = document.getElementById("launch");
    return panel ? (panel.classList.contains("out") ? "fading" : "shown") : "gone";
  });
const saveCalls = (page: Page) =>
  page.evaluate(() => (window as unknown as Host).__calls.filter(([c]) => c === "plugin:dialog|save").map(([, a]) => a));

describe("a page dialog over the launcher", () => {
  it("takes typing, Tab and Enter: the save form goes on to the host's save dialog", async () => {
    const page = await searchingLauncher();
    await choose(page, "projCfgSave");
    await page.waitForSelector("dialog[open] .uid-in");
    expect(await page.evaluate(() => document.activeElement === document.querySelector("dialog[open] .uid-in"))).toBe(true);
    await page.keyboard.type("Sala");
    await page.keyboard.press("Tab");
    await page.keyboard.type("Ana");
    expect(await page.$$eval("dialog[open] .uid-in", (fs) => fs.map((f) => (f as HTMLInputElement).value))).toEqual(["Sala", "Ana", ""]);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => (window as unknown as Host).__calls.some(([c]) => c === "plugin:dialog|save"));
    const [save] = await saveCalls(page);
    expect((save as { options: { defaultPath: string } }).options.defaultPath).toMatch(/Sala\.json$/);
    expect(await openDialogs(page)).toBe(0);
    expect(await launcherState(page)).toBe("shown");
  });

  it("closes with Escape, and leaves the launcher showing until the next Escape", async () => {
    const page = await searchingLauncher();
    await choose(page, "projCfgSave");
    await page.waitForSelector("dialog[open] .uid-in");
    await page.keyboard.press("Escape");
    expect(await openDialogs(page)).toBe(0);
    expect(await launcherState(page)).toBe("shown");
    expect(await saveCalls(page)).toEqual([]);
    // The dialog gave the focus back: the launcher's own keys work again.
    await page.keyboard.press("Escape");
    expect(await launcherState(page)).toBe("fading");
  });

  it("acts on Enter on the focused button of a question", async () => {
    const page = await searchingLauncher();
    await choose(page, "projCfgReset");
    await page.waitForSelector("dialog[open] .foot .primary");
    // A dangerous question starts on its cancelling button; Shift+Tab reaches "Repor".
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Cancelar");
    await page.keyboard.press("Shift+Tab");
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Repor");
    await page.keyboard.press("Enter");
    expect(await openDialogs(page)).toBe(0);
    await page.waitForFunction(() => document.getElementById("msg")?.textContent === "Configuração reposta: a Predefinição");
    expect(await launcherState(page)).toBe("shown");
  });
});

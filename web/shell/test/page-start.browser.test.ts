import { afterEach, describe, expect, it } from "vitest";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { builtAsset, DIST, WAIT_MS, useBuiltPages } from "../../test-support/browser";
import { fakeHostScript, seedStorageScript, type FakeHost } from "./fake-host";

const DARK_BG = "rgb(20, 19, 18)";
const LIGHT_BG = "rgb(244, 242, 238)";

const built = useBuiltPages();
let context: BrowserContext | undefined;

afterEach(async () => {
  await context?.close();
  context = undefined;
});

interface Load {
  scheme?: "light" | "dark";
  stored?: Record<string, string>;
  host?: FakeHost | null;
  /** Only the head's own script and style: what the first frame is drawn from. */
  headOnly?: boolean;
}

async function load({ scheme = "light", stored = {}, host = {}, headOnly = false }: Load): Promise<Page> {
  context = await built.browser.newContext({ colorScheme: scheme, viewport: { width: 1280, height: 720 } });
  await context.addInitScript(seedStorageScript(stored));
  if (host) await context.addInitScript(fakeHostScript(host));
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  if (headOnly) await page.route("**/assets/**", (route) => route.abort());
  await page.goto(`${built.server.origin}/index.html`);
  return page;
}

const bodyClasses = (page: Page) => page.evaluate(() => [...document.body.classList]);
const rootBackground = (page: Page) => page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
const storedJson = (page: Page, key: string) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? "null"), key);

describe("built head", () => {
  it("loads the script, the preloads of the shared module and the fit measurement, and the two style sheets in order", () => {
    const html = readFileSync(join(DIST, "index.html"), "utf8");
    const tags = [...html.matchAll(/<(script|link)\b[^>]*>/g)].map((m) => m[0]);
    const main = builtAsset("main", ".js");
    expect(tags.slice(-5)).toEqual([
      `<script type="module" crossorigin src="${main}">`,
      `<link rel="modulepreload" crossorigin href="${builtAsset("testgrid", ".js")}">`,
      `<link rel="modulepreload" crossorigin href="${builtAsset("fit-measure", ".js")}">`,
      `<link rel="stylesheet" crossorigin href="${builtAsset("testgrid", ".css")}">`,
      `<link rel="stylesheet" crossorigin href="${builtAsset("main", ".css")}">`,
    ]);
    // The theme script comes before every style sheet and module.
    expect(html.indexOf("sulmeta.settings")).toBeLessThan(html.indexOf("<style>"));
    expect(html.indexOf("<style>")).toBeLessThan(html.indexOf(main));
  });
});

describe("theme of the first frame", () => {
  it.each([
    ["dark", "light", DARK_BG],
    ["light", "dark", LIGHT_BG],
    ["auto", "dark", DARK_BG],
    ["auto", "light", LIGHT_BG],
    [null, "dark", DARK_BG],
  ] as const)("stored theme %s with a %s system preference", async (theme, scheme, bg) => {
    const stored = theme === null ? { "sulmeta.settings": "{not json" } : { "sulmeta.settings": JSON.stringify({ theme }) };
    const first = await load({ scheme, stored, headOnly: true });
    expect(await rootBackground(first)).toBe(bg);
    await context?.close();

    const full = await load({ scheme, stored });
    await full.waitForFunction(() => document.body.classList.contains("welcome"));
    expect(await full.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(bg);
  });
});

describe("design tokens", () => {
  const tokens = (page: Page) =>
    page.evaluate(() => {
      const css = getComputedStyle(document.documentElement);
      const read = (name: string) => css.getPropertyValue(name).trim();
      return { bg: read("--bg"), acc: read("--acc"), accfg: read("--accfg"), ring: read("--ring"), scheme: css.colorScheme };
    });

  const VADREL_LIGHT = { bg: "#f4f2ee", acc: "#6f6b1c", accfg: "#ffffff", ring: "0 0 0 3px rgba(111, 107, 28, .25)", scheme: "light" };
  const VADREL_DARK = { bg: "#141312", acc: "#cdc977", accfg: "#1c1b0b", ring: "0 0 0 3px rgba(205, 201, 119, .25)", scheme: "dark" };
  const TOLMIRA_LIGHT = { bg: "#f4f2ee", acc: "#8b1e2d", accfg: "#ffffff", ring: "0 0 0 3px rgba(139, 30, 45, .25)", scheme: "light" };
  const TOLMIRA_DARK = { bg: "#141312", acc: "#e0798a", accfg: "#1b0c0f", ring: "0 0 0 3px rgba(224, 121, 138, .25)", scheme: "dark" };

  it.each([
    ["light", {}, VADREL_LIGHT],
    ["dark", {}, VADREL_DARK],
    ["dark", { theme: "light" }, VADREL_LIGHT],
    ["light", { theme: "dark" }, VADREL_DARK],
    ["light", { theme: "dark", accent: "tolmira" }, TOLMIRA_DARK],
    ["dark", { theme: "light", accent: "tolmira" }, TOLMIRA_LIGHT],
    ["dark", { theme: "auto", accent: "tolmira" }, TOLMIRA_DARK],
    ["dark", { theme: "sepia" }, VADREL_DARK],
    ["light", { theme: "sepia", accent: "tolmira" }, TOLMIRA_LIGHT],
  ] as const)("with a %s system preference and the settings %j", async (scheme, record, expected) => {
    const page = await load({ scheme, stored: { "sulmeta.settings": JSON.stringify(record) } });
    await page.waitForFunction(() => document.documentElement.hasAttribute("data-accent"));
    expect(await tokens(page)).toEqual(expected);
  });

  it("follow the system at once in the automatic theme, without a message", async () => {
    const page = await load({ scheme: "light" });
    await page.waitForFunction(() => document.body.classList.contains("pralvedor"));
    const messages = () => page.evaluate(() => [...document.querySelectorAll("#msg, #pmsg")].map((el) => el.textContent));
    const before = await messages();
    await page.emulateMedia({ colorScheme: "dark" });
    expect(await tokens(page)).toEqual(VADREL_DARK);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(DARK_BG);
    await page.emulateMedia({ colorScheme: "light" });
    expect(await tokens(page)).toEqual(VADREL_LIGHT);
    expect(await messages()).toEqual(before);
  });
});

describe("start-up in the program", () => {
  it("records the start, stores the migrated settings and shows the portable label", async () => {
    const page = await load({
      scheme: "light",
      stored: { "sulmeta.settings": JSON.stringify({ projArea: { t: 50 }, maxChars: 40, mine: 1 }) },
      host: { portableDir: "/media/pen/Vadrel Sulmeta - dados" },
    });
    await page.waitForFunction(() => document.getElementById("sApp")?.textContent?.endsWith("portátil"));
    expect(await page.locator("#sApp").textContent()).toBe("Vadrel Pralvedor 1.2.0 · portátil");
    expect(await bodyClasses(page)).toEqual(expect.arrayContaining(["welcome", "desktop"]));

    const settings = await storedJson(page, "sulmeta.settings");
    expect(settings).toMatchObject({ sv: 6, mine: 1, follow: true });
    expect(settings).not.toHaveProperty("maxChars");
    expect(settings.profiles.Principal).toEqual({
      v: 2,
      area: { l: 0, r: 0, t: 50, b: 1.68, v: "center", s: 0.9 },
      look: { bg: "#000000", fg: "#ffffff", shadow: 1 },
      font: "atkinson",
      weight: 500,
    });

    await page.waitForFunction(() => localStorage.getItem("sulmeta.log") !== null, undefined, { timeout: 3000 });
    const log = await storedJson(page, "sulmeta.log");
    expect(log.v).toBe(1);
    expect(log.items[0]).toEqual(
      expect.objectContaining({ k: "info", c: "app", m: "Vadrel Pralvedor 1.2.0 aberto (Linux)", x: "start", ver: "1.2.0 · Linux" }),
    );

    const commands = await page.evaluate(() => (window as unknown as { __hostCalls: { command: string; args: unknown }[] }).__hostCalls);
    // Asked by the status bar, the launcher's place and the launcher's check, all before the first answer.
    expect(commands.filter((c) => c.command === "portable_data_dir")).toHaveLength(3);
    expect(commands).toContainEqual({ command: "plugin:event|listen", args: expect.objectContaining({ event: "proj-log" }) });
  });

  it("outside the program shows no logo and no portable suffix, and asks nothing", async () => {
    const page = await load({ host: null });
    await page.waitForFunction(() => document.getElementById("sApp")?.textContent !== "");
    expect(await page.locator("#sApp").textContent()).toBe("Vadrel Pralvedor 1.2.0");
    expect(await page.locator("#sLogo").isVisible()).toBe(false);
    const classes = await bodyClasses(page);
    expect(classes).toContain("welcome");
    expect(classes).not.toContain("desktop");
  });

  it("writes the closing entry when the page is hidden, before the next load's start", async () => {
    const page = await load({ host: {} });
    await page.waitForFunction(() => document.body.classList.contains("desktop"));
    await page.reload();
    await page.waitForFunction(() => document.body.classList.contains("desktop"));
    const log = await storedJson(page, "sulmeta.log");
    const marks = log.items.filter((e: { x?: string }) => e.x).map((e: { m: string; x?: string }) => [e.m, e.x]);
    // The next load's own start entry may follow.
    expect(marks.slice(0, 2)).toEqual([
      ["Vadrel Pralvedor 1.2.0 aberto (Linux)", "start"],
      ["Vadrel Pralvedor fechado", "end"],
    ]);
  });

  it("ignores a file dropped on the window", async () => {
    const page = await load({ host: {} });
    await page.waitForFunction(() => document.body.classList.contains("desktop"));
    const cancelled = await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(["x"], "perfil.json", { type: "application/json" }));
      const drop = new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true });
      document.body.dispatchEvent(drop);
      return drop.defaultPrevented;
    });
    expect(cancelled).toBe(true);
    expect(page.url()).toBe(`${built.server.origin}/index.html`);
  });
});

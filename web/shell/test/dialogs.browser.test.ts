import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium, openPage, type StaticServer } from "../../test-support/browser";
import { serveShellHarness } from "./shell-harness-page";

let server: StaticServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  server = await serveShellHarness();
  browser = await launchChromium();
  page = await openPage(browser, 1280, 720);
});
beforeEach(async () => {
  await page.goto(`${server.origin}/shell.html`);
  await page.waitForFunction(() => "shell" in window);
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

type Kind = "message" | "confirm" | "danger" | "form";

/** Opens a dialog; its result lands in `window.settled`. */
async function open(kind: Kind): Promise<void> {
  await page.evaluate((k) => {
    const done =
      k === "message"
        ? window.shell.messageDialog("Gravado.")
        : k === "form"
          ? window.shell.formDialog("Dados", [
              { key: "sala", label: "Sala", value: " Coliseu " },
              { key: "notas", label: "Notas", area: true },
            ])
          : window.shell.confirmDialog("Repor tudo?", { danger: k === "danger" });
    void done.then((r) => window.settled.push(r));
  }, kind);
  await page.waitForSelector("dialog[open]");
}

const settled = () => page.evaluate(() => window.settled);

describe("dialogs in the engine", () => {
  it.each([
    ["message", "Escape", true],
    ["confirm", "Escape", false],
    ["form", "Escape", null],
    ["message", "Enter", true],
    ["confirm", "Enter", true],
    ["danger", "Enter", false],
  ] as const)("a %s dialog settles on %s with %s and leaves the page", async (kind, key, result) => {
    await open(kind);
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.settled.length === 1);
    expect(await settled()).toEqual([result]);
    expect(await page.locator("dialog").count()).toBe(0);
  });

  it("Enter in the notes adds a line; Enter in a line field confirms the form", async () => {
    await open("form");
    await page.locator("textarea").focus();
    await page.keyboard.type("linha 1");
    await page.keyboard.press("Enter");
    await page.keyboard.type("linha 2");
    expect(await settled()).toEqual([]);
    await page.locator("input").focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.settled.length === 1);
    expect(await settled()).toEqual([{ sala: "Coliseu", notas: "linha 1\nlinha 2" }]);
  });

  it("is modal: the page behind does not take clicks while it is open", async () => {
    await page.evaluate(() => {
      const b = document.createElement("button");
      b.id = "behind";
      b.textContent = "atrás";
      b.onclick = () => window.settled.push("behind");
      document.body.prepend(b);
    });
    await open("confirm");
    await page.mouse.click(20, 20);
    expect(await page.locator("dialog[open]").count()).toBe(1);
    expect(await settled()).toEqual([]);
  });
});

// A main page that never shows its window: the host shows it, 3 s after creating it.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { CdpSession, launchProgram, sleep, startDisplay, visibleWindows } from "./lib/index.mjs";

// The host's delay is 3 s; these bounds leave room for polling and the window manager.
const HIDDEN_AT_LEAST_MS = 2_500;
const SHOWN_BY_MS = 4_000;

describe("delayed show", { timeout: 60_000 }, () => {
  let display;
  let program;
  let page;

  before(async () => {
    display = await startDisplay();
  });

  after(async () => {
    page?.close();
    await program?.stop();
    await display?.stop();
  });

  it("shows a main window that its page never shows, about 3 s after creating it", async (t) => {
    program = await launchProgram({ display: display.display });
    // The page target appears when setup creates the window: the delay starts there.
    const target = await program.waitForPage("/index.html", { timeout: 20_000, interval: 10 });
    const createdAt = performance.now();
    page = await CdpSession.connect(target.webSocketDebuggerUrl);
    // No script of the page may run, so it cannot show the window itself; the reload makes
    // sure no document that started before this point keeps running.
    await page.send("Emulation.setScriptExecutionDisabled", { value: true });
    await page.send("Page.reload", { ignoreCache: true });
    const blockedAfter = performance.now() - createdAt;

    let shownAfter;
    while (performance.now() - createdAt < SHOWN_BY_MS + 4_000) {
      if ((await visibleWindows(display.x, { pid: program.pid })).length > 0) {
        shownAfter = performance.now() - createdAt;
        break;
      }
      await sleep(20);
    }
    const timing = `page scripts blocked ${Math.round(blockedAfter)} ms after the window appeared`;
    t.diagnostic(`shown ${Math.round(shownAfter ?? -1)} ms after creation; ${timing}`);
    assert.ok(shownAfter !== undefined, `main never became visible (${timing})`);
    assert.ok(shownAfter >= HIDDEN_AT_LEAST_MS, `visible already ${Math.round(shownAfter)} ms after creation (${timing})`);
    assert.ok(shownAfter <= SHOWN_BY_MS, `visible only ${Math.round(shownAfter)} ms after creation`);

    // Shown at the place and size of its configuration entry.
    const [id] = await visibleWindows(display.x, { pid: program.pid });
    const { width, height } = await display.x.geometry(id);
    assert.deepEqual({ width, height }, { width: 1440, height: 900 });
  });
});

// Closing the main window through the window manager while it projects: the page's last
// words, the closing entry and then the projection's, are in its stored activity log when the
// program starts again on the same home.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { closeThroughWindowManager, homeEnvironment, logEntries, programFixture, waitFor, waitForVisibleWindow } from "./lib/index.mjs";

describe("the activity log when the main window is closed", { timeout: 120_000 }, () => {
  const run = programFixture();
  let display;
  let home;
  let program;
  let page;

  before(async () => {
    ({ display } = run);
    home = await mkdtemp(join(tmpdir(), "vadrel-closing-"));
  });

  after(async () => {
    page?.close();
    await rm(home, { recursive: true, force: true });
  });

  it("keeps the closing entry and then the projection's closing, stored as the window went", async () => {
    program = await run.launch({ env: homeEnvironment(home) });
    const windowId = await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
    page = await program.connect("/index.html");
    // The configuration screen opens its projection on monitor B by itself.
    const session = await waitFor("the projection's opening, stored", async () => {
      const entries = await logEntries(page);
      const start = entries.filter((e) => e.x === "start").at(-1);
      return entries.some((e) => e.s === start?.s && e.m === "Projeção aberta em B (1920×1080)") && start.s;
    }, { timeout: 20_000, interval: 100 });

    await closeThroughWindowManager(display.x, windowId, { page, program });
    const { code, signal } = await program.waitExit(15_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, `stderr: ${program.stderr()}`);
    page.close();
    await program.reap();

    program = await run.launch({ env: homeEnvironment(home) });
    page = await program.connect("/index.html", { timeout: 20_000 });
    const closed = (await logEntries(page)).filter((e) => e.s === session);
    const why = `the closed session's entries: ${JSON.stringify(closed.map((e) => e.m))}`;
    const last = [
      ["app", "Vadrel Pralvedor fechado", "end"],
      ["screen", "Projeção em B fechada", null],
    ];
    // Last, in this order, and each once.
    assert.deepEqual(closed.slice(-2).map((e) => [e.c, e.m, e.x ?? null]), last, why);
    assert.deepEqual(closed.filter((e) => / fechad[oa]$/.test(e.m)).map((e) => e.m), last.map(([, m]) => m), why);
  });
});

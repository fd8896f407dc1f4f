// The call bridge across page loads, and the host's own events, which a page may not send.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { invoke, launchProgram, programFixture, waitFor, waitForVisibleWindow } from "./lib/index.mjs";

describe("call bridge", { timeout: 120_000 }, () => {
  const run = programFixture();
  let display;

  before(() => ({ display } = run));

  it("forgets a page's listeners when the page loads again, so closing works as before", async () => {
    const program = await launchProgram({ display: display.display });
    try {
      await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
      let page = await program.connect("/index.html");
      // This document takes over the close requests, and then goes away with a reload.
      await page.evaluate(`(async () => {
        const ipc = window.__FW_IPC__;
        const id = ipc.registerHandler(() => {});
        await ipc.invoke("plugin:event|listen", { event: "fw://close-requested", handler: id });
        return true;
      })()`);
      await page.evaluate("location.reload(); true");
      page.close();
      await waitFor("the reloaded page", async () => {
        const s = await program.connect("/index.html", { timeout: 5_000 });
        const fresh = await s.evaluate("performance.getEntriesByType('navigation')[0].type");
        if (fresh !== "reload") {
          s.close();
          return false;
        }
        page = s;
        return true;
      }, { timeout: 20_000 });
      page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});
      const { code } = await program.waitExit(15_000);
      page.close();
      assert.equal(code, 0);
    } finally {
      await program.stop();
    }
  });

  it("refuses only the call with a malformed option, with the argument error, and goes on answering", async () => {
    const program = await launchProgram({ display: display.display });
    try {
      const page = await program.connect("/index.html", { timeout: 20_000 });
      try {
        const bad = await invoke(page, "plugin:webview|create_webview_window", {
          options: { label: "other", url: "projection.html", decorations: "yes" },
        });
        assert.equal(bad.ok, false);
        assert.equal(bad.error, "invalid args `decorations` for command `plugin:webview|create_webview_window`: invalid type: expected a boolean");
        assert.deepEqual(await invoke(page, "plugin:window|get_all_windows").then((r) => r.value.includes("other")), false);
        assert.deepEqual(await invoke(page, "take_pending_files"), { ok: true, value: [] });
      } finally {
        page.close();
      }
    } finally {
      await program.stop();
    }
  });

  it("refuses to let a page send the host's window events or badly named events", async () => {
    const program = await launchProgram({ display: display.display });
    try {
      const projection = await program.connect("/projection.html", { timeout: 20_000 });
      try {
        const spoof = await invoke(projection, "plugin:event|emit_to", { target: "main", event: "fw://close-requested", payload: null });
        assert.deepEqual(spoof, { ok: false, error: "the event fw://close-requested is the host's own" });
        const bad = await invoke(projection, "plugin:event|emit", { event: "proj ready", payload: null });
        assert.equal(bad.ok, false);
        const fine = await invoke(projection, "plugin:event|emit_to", { target: "main", event: "proj-ready", payload: null });
        assert.equal(fine.ok, true);
      } finally {
        projection.close();
      }
    } finally {
      await program.stop();
    }
  });
});

// The permission check in the running program: the projection page may not drive its own
// window, while the host's own commands answer it.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { invoke, programFixture, waitForPageProjection } from "./lib/index.mjs";

const deniedToProjection = [
  ["plugin:window|set_position", { label: "projection", value: { type: "Physical", x: 0, y: 0 } }],
  ["plugin:window|set_size", { label: "projection", value: { type: "Physical", width: 800, height: 600 } }],
  ["plugin:window|show", { label: "projection" }],
  ["plugin:window|set_fullscreen", { label: "projection", value: false }],
  ["plugin:window|close", { label: "projection" }],
  ["plugin:window|destroy", { label: "projection" }],
  ["plugin:window|close", { label: "main" }],
  ["plugin:webview|create_webview_window", { options: { label: "other", url: "index.html" } }],
  ["plugin:fs|read_text_file", { path: "/etc/hostname" }],
  ["plugin:process|restart", {}],
];

// Malformed arguments from the main page, which may call these: each is refused with the
// framework's argument error, before anything is done.
const HUGE = 2 ** 64;
const malformedFromMain = [
  ["plugin:window|set_position", { label: "main", value: { type: "Physical", x: 1e300, y: 0 } }, "x"],
  ["plugin:window|set_position", { label: "main", value: { type: "Physical", y: 0 } }, "x"],
  ["plugin:window|set_size", { label: "main", value: { type: "Logical", width: -1, height: 600 } }, "width"],
  ["plugin:window|set_size", { label: "main", value: { type: "Logical", width: HUGE, height: 600 } }, "width"],
  ["plugin:window|set_title", { label: "main", value: 5 }, "value"],
  ["plugin:window|set_fullscreen", { label: "main", value: "yes" }, "value"],
  ["plugin:window|show", { label: 7 }, "label"],
  ["plugin:webview|create_webview_window", { options: { label: "other", width: "800" } }, "width"],
  ["plugin:webview|create_webview_window", { options: { label: "other", x: -HUGE } }, "x"],
  ["plugin:event|listen", { event: "e2e-args", handler: 1e300 }, "handler"],
  ["plugin:event|unlisten", { event: "e2e-args", eventId: 0.5 }, "eventId"],
  ["plugin:menu|set_enabled", { rid: HUGE, enabled: false }, "rid"],
  ["plugin:menu|remove_at", { rid: -1, position: 0 }, "rid"],
  ["plugin:fs|read_file", { path: 5 }, "path"],
  ["plugin:fs|write_text_file", { path: "/tmp/vadrel-e2e-never-written", data: 5 }, "data"],
  ["plugin:dialog|message", { message: 5 }, "message"],
  ["plugin:updater|check", { timeout: -1 }, "timeout"],
  ["portable_update", { url: 5, signature: "x" }, "url"],
];

const hostCommands = [
  // Not a portable copy: no marker file beside the program.
  ["portable_data_dir", null],
  ["take_pending_files", []],
  // The caller's own window is the projection window the command looks for.
  ["cover_projection", null],
];

describe("permissions of the projection window", { timeout: 90_000 }, () => {
  const run = programFixture({ launch: true, window: false, pageTimeout: 20_000 });
  let main;
  let projection;

  before(async () => {
    main = run.main;
    await waitForPageProjection(main);
    projection = await run.connect(run.program, "/projection.html");
  });

  for (const [command, args] of deniedToProjection) {
    it(`rejects ${command} ${JSON.stringify(args)} from the projection page`, async () => {
      assert.deepEqual(await invoke(projection, command, args), {
        ok: false,
        error: `Command ${command} not allowed by ACL`,
      });
    });
  }

  for (const [command, expected] of hostCommands) {
    it(`answers ${command} to the projection page`, async () => {
      assert.deepEqual(await invoke(projection, command), { ok: true, value: expected });
    });
  }

  it("lets the main page place the projection window, which the projection page may not", async () => {
    const place = { label: "projection", value: { type: "Physical", x: 1920, y: 0 } };
    assert.deepEqual(await invoke(main, "plugin:window|set_position", place), { ok: true, value: null });
    assert.deepEqual(await invoke(projection, "plugin:window|set_position", place), {
      ok: false,
      error: "Command plugin:window|set_position not allowed by ACL",
    });
  });

  it("lets the projection page listen to events and emit them to the main page", async () => {
    const listenIn = (session, event) => session.evaluate(`new Promise((resolve, reject) => {
      window.__e2eReceived = window.__e2eReceived || {};
      const id = window.__FW_IPC__.registerHandler((name, payload) => {
        if (name === ${JSON.stringify(event)}) window.__e2eReceived[name] = payload;
      });
      window.__FW_IPC__.invoke("plugin:event|listen", { event: ${JSON.stringify(event)}, handler: id })
        .then(() => resolve(true), (error) => reject(new Error(JSON.stringify(error))));
    })`);
    const received = (session, event) => session.evaluate(
      `new Promise((resolve) => { const started = Date.now(); (function poll() {
        const got = (window.__e2eReceived || {})[${JSON.stringify(event)}];
        if (got !== undefined || Date.now() - started > 5000) resolve(got === undefined ? "nothing" : got);
        else setTimeout(poll, 20);
      })(); })`);

    await listenIn(projection, "e2e-to-projection");
    await listenIn(main, "e2e-to-main");
    assert.deepEqual(await invoke(main, "plugin:event|emit_to",
      { target: "projection", event: "e2e-to-projection", payload: { n: 1 } }), { ok: true, value: null });
    assert.deepEqual(await invoke(projection, "plugin:event|emit_to",
      { target: "main", event: "e2e-to-main", payload: { n: 2 } }), { ok: true, value: null });
    assert.deepEqual(await received(projection, "e2e-to-projection"), { n: 1 });
    assert.deepEqual(await received(main, "e2e-to-main"), { n: 2 });
  });

  it("refuses malformed arguments from the main page with the argument error and goes on answering", async () => {
    for (const [command, args, key] of malformedFromMain) {
      const reply = await invoke(main, command, args);
      assert.equal(reply.ok, false, `${command} ${JSON.stringify(args)}: ${JSON.stringify(reply)}`);
      assert.match(reply.error, new RegExp(`^invalid args \`${key}\` for command \``), `${command} ${JSON.stringify(args)}`);
    }
    assert.deepEqual(await invoke(main, "portable_data_dir"), { ok: true, value: null });
    const scale = await invoke(main, "plugin:window|scale_factor", { label: "main" });
    assert.equal(scale.ok, true, JSON.stringify(scale));
  });

  it("still has both windows after the refused calls", async () => {
    const reply = await invoke(main, "plugin:window|get_all_windows");
    assert.equal(reply.ok, true, JSON.stringify(reply));
    assert.deepEqual([...reply.value].sort(), ["main", "projection"]);
  });
});

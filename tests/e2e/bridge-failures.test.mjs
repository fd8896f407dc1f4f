// Failures that pass through the call bridge, in the real program: a framework call whose
// rejection nobody handles, and an error thrown by a listener of a framework event, reach the
// activity log exactly as the same failure of the page's own code does, from the main page
// and from the projection page.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { invoke, logEntries, programFixture, waitFor, waitForPageProjection } from "./lib/index.mjs";

const RENAME = { oldPath: "/nonexistent/e2e-a", newPath: "/nonexistent/e2e-b" };

/** Each kind of failure: what the page does through the bridge, and the same in its own code. */
const KINDS = [
  {
    kind: "a rejected framework call that nobody handles",
    bridge: () => `void window.__FW_IPC__.invoke("plugin:fs|rename", ${JSON.stringify(RENAME)}); true`,
    own: (reason) => `void Promise.reject(${JSON.stringify(reason)}); true`,
  },
  {
    kind: "an error thrown by a listener of a framework event",
    bridge: (marker) => `(async () => {
      const ipc = window.__FW_IPC__;
      const id = ipc.registerHandler((event) => {
        if (event !== "e2e-probe") return;
        ipc.unregisterHandler(id);
        throw new Error(${JSON.stringify(marker)});
      });
      await ipc.invoke("plugin:event|listen", { event: "e2e-probe", handler: id });
      await ipc.invoke("plugin:event|emit_to", { target: window.__FW_WINDOW_LABEL__, event: "e2e-probe", payload: null });
      return true;
    })()`,
    own: (marker) => `setTimeout(() => { throw new Error(${JSON.stringify(marker)}); }); true`,
  },
];

describe("failures through the call bridge in the activity log", { timeout: 120_000 }, () => {
  const run = programFixture({ launch: true, configScreen: true });
  let pages;

  before(async () => {
    await waitForPageProjection(run.main);
    pages = { main: run.main, projection: await run.connect(run.program, "/projection.html") };
  });

  /** Runs `code` in `page` and resolves with the one entry it adds to the main page's log. */
  async function entryOf(page, code) {
    const mark = (await logEntries(run.main)).length;
    await page.evaluate(code);
    const [entry, ...more] = await waitFor("the failure's entry", async () => {
      const added = (await logEntries(run.main)).slice(mark).filter((e) => e.k !== "info");
      return added.length > 0 && added;
    }, { interval: 100 });
    assert.deepEqual(more, [], "one entry");
    const { t: _t, s: _s, ...rest } = entry;
    return rest;
  }

  for (const label of ["main", "projection"]) {
    for (const { kind, bridge, own } of KINDS) {
      it(`logs ${kind} on the ${label} page as its own`, async () => {
        const page = pages[label];
        const refused = await invoke(page, "plugin:fs|rename", RENAME);
        assert.equal(typeof refused.error, "string", JSON.stringify(refused));
        const text = kind.startsWith("a rejected") ? refused.error : `e2e: ${kind} on ${label}`;

        const throughBridge = await entryOf(page, bridge(text));
        const ownCode = await entryOf(page, own(text));
        const { d: bridgeDetail, ...bridgeRest } = throughBridge;
        const { d: ownDetail, ...ownRest } = ownCode;
        assert.deepEqual(bridgeRest, ownRest);
        assert.equal(ownRest.k, "error");
        assert.equal(ownRest.src, label === "projection" ? "Projeção" : undefined);
        // The detail holds the error's text and, for a thrown error, its stack.
        if (kind.startsWith("a rejected")) assert.deepEqual([bridgeDetail, ownDetail], [text, text]);
        else for (const d of [bridgeDetail, ownDetail]) assert.match(d, new RegExp(`^Error: ${text}\\n +at `));
      });
    }
  }
});

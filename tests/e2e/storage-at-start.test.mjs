// The main page's local storage at start when the page's renderer is slow to tell the host
// of its new document: the page still finds what the last session stored, and what it writes
// still reaches the disk. The renderer's IO thread, which carries the document's commit to the
// host, is held back by a preloaded library (fixtures/slow-renderer-io.c), as on a busy machine.
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { homeEnvironment, programFixture, runTool, waitFor } from "./lib/index.mjs";

const FIXTURE = join(dirname(fileURLToPath(import.meta.url)), "fixtures/slow-renderer-io.c");
const KEY = "sulmeta.e2e-probe";

describe("local storage at start with a slow renderer", { timeout: 240_000 }, () => {
  const run = programFixture();
  let work;
  let library;

  before(async () => {
    work = await mkdtemp(join(tmpdir(), "vadrel-storage-start-"));
    library = join(work, "slow-renderer-io.so");
    await runTool("cc", ["-O2", "-shared", "-fPIC", "-o", library, FIXTURE, "-ldl"], { timeout: 60_000 });
  });

  after(() => rm(work, { recursive: true, force: true }));

  /**
   * One session on the kept home: reads the probe the page's storage holds, writes `value`,
   * and ends the program through the main window's own close, so that the write is kept.
   */
  async function session(value, env = {}) {
    const program = await run.launch({ env: { ...homeEnvironment(join(work, "home")), ...env } });
    try {
      const page = await run.connect(program, "/index.html", { timeout: 90_000 });
      const found = await page.evaluate(`localStorage.getItem(${JSON.stringify(KEY)})`);
      // The empty document the host shows first leaves no entry to go back to.
      await waitFor("the page's history to hold the page alone", () => page.evaluate("history.length === 1"), { timeout: 20_000 });
      await page.evaluate(`localStorage.setItem(${JSON.stringify(KEY)}, ${JSON.stringify(value)}); true`);
      page.evaluate(`void window.__FW_IPC__.invoke("plugin:window|close", { label: "main" }); true`).catch(() => {});
      const { code } = await program.waitExit(60_000);
      assert.equal(code, 0, "the program did not end by its own close");
      return found;
    } finally {
      await program.stop();
    }
  }

  it("finds what the last session stored, and keeps what it writes", async () => {
    const log = join(work, "held-back.log");
    assert.equal(await session("first"), null);
    const slow = await session("second", { LD_PRELOAD: library, SLOW_IO_LOG: log });
    // The renderer did run held back: otherwise this row would prove nothing.
    assert.match(await readFile(log, "utf8"), /held back the IO thread of process \d+/);
    assert.equal(slow, "first", "the page's storage started empty");
    assert.equal(await session("third"), "second", "what the page wrote was lost");
  });
});

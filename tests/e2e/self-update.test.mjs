// The program replaces its own executable from a signed download and restarts; a download
// whose signature is not of the program's key is refused and nothing is written.
//
// The swap needs a program built with the test key:
//   cmake -S . -B build-update-test -G Ninja -DVADREL_TESTS=OFF \
//     -DVADREL_UPDATE_PUBKEY_FILE=$PWD/tests/e2e/fixtures/update-test-key.pub
//   cmake --build build-update-test --target vadrel-pralvedor
//   VADREL_BIN=build-update-test/src/vadrel-pralvedor node --test tests/e2e/self-update.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { chmod, copyFile, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { invoke, launchProgram, programFixture, programPath, waitFor } from "./lib/index.mjs";

const fixtures = join(dirname(fileURLToPath(import.meta.url)), "fixtures");
const testKey = join(fixtures, "update-test-key.key");
const testPub = join(fixtures, "update-test-key.pub");
const NOT_VERIFIED = "a assinatura da atualização não confere: não foi instalada";

/** True when the program under test checks updates against the test key. */
function builtWithTestKey() {
  const keyLine = readFileSync(testPub, "utf8").split("\n")[1];
  return readFileSync(programPath()).includes(Buffer.from(keyLine));
}

/** The base64 of the minisign signature file of `file`, made with `secretKey`. */
function signature(secretKey, file) {
  execFileSync("minisign", ["-S", "-s", secretKey, "-m", file, "-x", `${file}.minisig`, "-t", "e2e"], { stdio: "ignore" });
  return readFileSync(`${file}.minisig`).toString("base64");
}

/** An http server on the loopback that serves `body` at /next. */
async function serve(body) {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    if (req.url !== "/next") return res.writeHead(404).end();
    res.writeHead(200, { "Content-Length": body.length }).end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { url: `http://127.0.0.1:${server.address().port}/next`, requests, close: () => server.close() };
}

describe("self-update", { timeout: 180_000 }, () => {
  const run = programFixture();
  let display;
  let folder;
  let executable;
  let next; // the next version: the same program with a marker after its end
  const marker = `\n#vadrel-next-${Date.now()}\n`;

  before(async () => {
    ({ display } = run);
    folder = await mkdtemp(join(tmpdir(), "vadrel-update-"));
    executable = join(folder, "vadrel-pralvedor");
    await copyFile(programPath(), executable);
    await chmod(executable, 0o755);
    next = join(folder, "served-next");
    await writeFile(next, Buffer.concat([await readFile(programPath()), Buffer.from(marker)]));
  });
  after(async () => {
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("refuses a download signed with another key and leaves the program as it was", async () => {
    const otherKey = join(folder, "other.key");
    execFileSync("minisign", ["-G", "-W", "-f", "-p", join(folder, "other.pub"), "-s", otherKey], { stdio: "ignore" });
    const server = await serve(await readFile(next));
    const program = await launchProgram({ display: display.display, executable });
    try {
      const page = await program.connect("/index.html");
      try {
        const reply = await invoke(page, "portable_update", { url: server.url, signature: signature(otherKey, next) }, { timeout: 60_000 });
        assert.deepEqual(reply, { ok: false, error: NOT_VERIFIED });
      } finally {
        page.close();
      }
      assert.deepEqual(server.requests, ["/next"], "it was downloaded, then refused");
      assert.ok((await readFile(executable)).equals(await readFile(programPath())), "the executable is unchanged");
      assert.equal(existsSync(`${executable}.new`), false);
      assert.equal(existsSync(`${executable}.old`), false);
    } finally {
      await program.stop();
      server.close();
    }
  });

  it("swaps in a download signed with the program's key and restarts on it", async (t) => {
    if (!builtWithTestKey()) {
      t.skip("the program under test does not carry the test key (see the build lines at the top)");
      return;
    }
    const server = await serve(await readFile(next));
    const program = await launchProgram({ display: display.display, executable });
    try {
      const page = await program.connect("/index.html");
      await page.evaluate("window.__beforeUpdate = true");
      // No answer comes: the program restarts while the call is open.
      page.evaluate(`void window.__FW_IPC__.invoke("portable_update", ${JSON.stringify({ url: server.url, signature: signature(testKey, next) })})`)
        .catch(() => {});
      await waitFor("the new executable in place", async () => (await readFile(executable)).toString("latin1").endsWith(marker), { timeout: 60_000 });
      assert.ok(((await stat(executable)).mode & 0o111) !== 0, "the new executable can run");
      page.close();

      // The same process image starts again from the same path: a fresh page, and the
      // start-up removes the previous executable left as "old".
      const fresh = await waitFor("the page of the restarted program", async () => {
        try {
          const session = await program.connect("/index.html", { timeout: 5_000 });
          if (await session.evaluate("window.__beforeUpdate === undefined")) return session;
          session.close();
        } catch {
          // the old page going away, or the new one not there yet
        }
        return undefined;
      }, { timeout: 60_000 });
      fresh.close();
      await waitFor("the old executable removed", () => !existsSync(`${executable}.old`), { timeout: 15_000 });
      assert.equal(existsSync(`${executable}.new`), false);
      assert.deepEqual(server.requests, ["/next"]);
    } finally {
      await program.stop();
      server.close();
    }
  });

  it("refuses a signed file that the system would not start, keeps the copy startable and installs the next one", async (t) => {
    if (!builtWithTestKey()) {
      t.skip("the program under test does not carry the test key (see the build lines at the top)");
      return;
    }
    await copyFile(programPath(), executable);
    await chmod(executable, 0o755);
    await rm(`${executable}.old`, { force: true });
    // Signed with the right key, but nothing the system can start.
    const notAProgram = join(folder, "not-a-program");
    await writeFile(notAProgram, "signed, but not a program\n");
    const refused = await serve(await readFile(notAProgram));
    const good = await serve(await readFile(next));
    const program = await launchProgram({ display: display.display, executable });
    try {
      const page = await program.connect("/index.html");
      try {
        const reply = await invoke(page, "portable_update", { url: refused.url, signature: signature(testKey, notAProgram) }, { timeout: 60_000 });
        assert.deepEqual(reply, { ok: false, error: "Exec format error (os error 8)" });
        // The same program and page go on, and the copy still starts: nothing was swapped.
        assert.deepEqual(await invoke(page, "take_pending_files"), { ok: true, value: [] });
        assert.ok((await readFile(executable)).equals(await readFile(programPath())), "the executable is unchanged");
        assert.equal(existsSync(`${executable}.old`), false);
        assert.equal(await readFile(`${executable}.new`, "utf8"), "signed, but not a program\n");

        // The refused file is no obstacle to the next install in the same run.
        page.evaluate(`void window.__FW_IPC__.invoke("portable_update", ${JSON.stringify({ url: good.url, signature: signature(testKey, next) })})`)
          .catch(() => {});
        await waitFor("the new executable in place", async () => (await readFile(executable)).toString("latin1").endsWith(marker), { timeout: 60_000 });
        assert.equal(existsSync(`${executable}.new`), false, "the new file taken into place");
      } finally {
        page.close();
      }
    } finally {
      await program.stop();
      refused.close();
      good.close();
      await copyFile(programPath(), executable);
      await rm(`${executable}.old`, { force: true });
      await rm(`${executable}.new`, { force: true });
    }
  });
});

// Reading a file into the page as the file layer does (`plugin:fs|read_file`, then the bytes
// fetched once from where it answers, as an array buffer), beside a plain read of the same file by `cat` into /dev/null, and
// the growth of the process tree's memory while the page reads.
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep } from "../tests/e2e/lib/index.mjs";
import { treeMemory } from "./memory.mjs";

const SIZES_MIB = [1, 50];
const RUNS = 3;
const MEMORY_EVERY_MS = 20;

/** One read in the page, as the page's `readFile` makes it (web/framework/fs.ts). */
function readInPage(page, path) {
  return page.evaluate(`(async () => {
    const start = performance.now();
    const where = await window.__FW_IPC__.invoke("plugin:fs|read_file", { path: ${JSON.stringify(path)} });
    const buffer = await new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open("GET", where);
      request.responseType = "arraybuffer";
      request.onload = () => (request.status === 200 ? resolve(request.response) : reject(new Error("status " + request.status)));
      request.onerror = () => reject(new Error("the bytes did not reach the page"));
      request.send();
    });
    const bytes = new Uint8Array(buffer);
    return { ms: performance.now() - start, bytes: bytes.length };
  })()`, { timeout: 120_000 });
}

/** The time of `cat FILE > /dev/null`, in milliseconds. */
function plainRead(path) {
  const start = performance.now();
  execFileSync("sh", ["-c", 'cat "$1" > /dev/null', "sh", path]);
  return performance.now() - start;
}

/** Reads of 1 MiB and 50 MiB files in the program's main page and by `cat`. */
export async function fileReads(page, pid) {
  const folder = await mkdtemp(join(tmpdir(), "vadrel-bench-read-"));
  try {
    const rows = [];
    for (const mib of SIZES_MIB) {
      const path = join(folder, `${mib}MiB.bin`);
      await writeFile(path, randomBytes(mib * 1024 * 1024));
      plainRead(path); // in the page cache for both
      const inPage = [];
      const plain = [];
      let peakKiB = 0;
      for (let i = 0; i < RUNS; i++) {
        const before = treeMemory(pid).rssKiB;
        let reading = true;
        const sampler = (async () => {
          while (reading) {
            peakKiB = Math.max(peakKiB, treeMemory(pid).rssKiB - before);
            await sleep(MEMORY_EVERY_MS);
          }
        })();
        try {
          const read = await readInPage(page, path);
          if (read.bytes !== mib * 1024 * 1024) throw new Error(`${read.bytes} bytes read of ${mib} MiB`);
          inPage.push(read.ms);
        } finally {
          reading = false;
          await sampler;
        }
        plain.push(plainRead(path));
      }
      rows.push({ mib, page: inPage, plain, peakKiB });
    }
    return rows;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

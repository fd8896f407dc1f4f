// Prints the program's performance figures beside those of Debian's Chromium on the same built
// pages (start-up and memory, the same number of runs of each, alternated), how soon a real
// pointer drag on the preview shows on the projection window, the command round trip,
// serving an asset and reading a file into the page. Runs on a private virtual display with two monitors.
//   node bench/bench.mjs PROGRAM [RUNS] [MOVES]
import { loadavg } from "node:os";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import {
  launchProgram,
  sleep,
  startDisplay,
  visibleWindows,
  waitFor,
  waitForPageProjection,
  waitForVisibleWindow,
} from "../tests/e2e/lib/index.mjs";
import { dragLatency, waitForSamePicture } from "./latency.mjs";
import { treeMemory } from "./memory.mjs";
import { CHROMIUM, chromiumRun, loadEndEpoch } from "./peer.mjs";
import { fileReads } from "./file-read.mjs";
import { printFileReads, printLatency, printPeer, printInPage } from "./report.mjs";
import { serveFolder } from "./static-server.mjs";

const program = resolve(process.argv[2] ?? "build/src/vadrel-pralvedor");
const runs = Number(process.argv[3] ?? 7);
const moves = Number(process.argv[4] ?? 200);
const dist = resolve(dirname(fileURLToPath(import.meta.url)), "../dist");
const ROUND_TRIPS = 1_000;
const ASSET_LOADS = 500;
const SETTLE_MS = 2_000;

/**
 * One start of the program: launch → main shown, → first page loaded, and the memory of the
 * whole process tree once both pages are open and have settled.
 */
async function programRun(display) {
  const run = await launchProgram({ display: display.display, executable: program });
  try {
    let shown;
    while (shown === undefined) {
      if ((await visibleWindows(display.x, { pid: run.pid })).length > 0) shown = performance.now() - run.startedAt;
      else if (performance.now() - run.startedAt > 30_000) throw new Error("main was not shown within 30 s");
      else await sleep(5);
    }
    const page = await run.connect("/index.html", { timeout: 30_000 });
    try {
      const loaded = (await loadEndEpoch(page)) - run.startedAtEpoch;
      await waitForPageProjection(page);
      (await run.connect("/projection.html")).close();
      await sleep(SETTLE_MS);
      return { shown, loaded, memory: treeMemory(run.pid) };
    } finally {
      page.close();
    }
  } finally {
    await run.stop();
  }
}

/** Times `count` sequential runs of an async body inside the page, in milliseconds. */
function timeInPage(page, count, body, { warmUp = 50 } = {}) {
  return page.evaluate(`(async () => {
    const once = async () => { ${body} };
    for (let i = 0; i < ${warmUp}; i++) await once();
    const times = [];
    for (let i = 0; i < ${count}; i++) {
      const start = performance.now();
      await once();
      times.push(performance.now() - start);
    }
    return times;
  })()`, { timeout: 120_000 });
}

const XHR_INDEX = `await new Promise((resolve, reject) => {
  const request = new XMLHttpRequest();
  request.open("GET", "/index.html");
  request.onload = () => resolve({ status: request.status, bytes: request.responseText.length });
  request.onerror = () => reject(new Error("the request failed"));
  request.send();
})`;

/** The drag on the configuration screen, then the command round trip and asset serving. */
async function inProgram(display) {
  const run = await launchProgram({ display: display.display, executable: program });
  try {
    const mainWindow = await waitForVisibleWindow(display.x, { pid: run.pid, timeout: 30_000 });
    const main = await run.connect("/index.html", { timeout: 30_000 });
    try {
      await waitFor("the configuration screen", () => main.evaluate(`!!document.querySelector("#present.config .pconf")`), {
        timeout: 30_000,
      });
      await waitForPageProjection(main);
      const projection = await run.connect("/projection.html");
      let drag;
      try {
        await waitForSamePicture(main, projection);
        await sleep(SETTLE_MS);
        drag = await dragLatency({ x: display.x, main, projection, mainWindow, moves });
      } finally {
        projection.close();
      }
      const roundTrips = await timeInPage(main, ROUND_TRIPS, `await window.__FW_IPC__.invoke("portable_data_dir");`);
      const asset = await main.evaluate(`(async () => ${XHR_INDEX})()`);
      if (asset.status !== 200) throw new Error(`/index.html answered ${asset.status}`);
      const assetLoads = await timeInPage(main, ASSET_LOADS, `${XHR_INDEX};`);
      const reads = await fileReads(main, run.pid);
      return { drag, roundTrips, asset, assetLoads, reads };
    } finally {
      main.close();
    }
  } finally {
    await run.stop();
  }
}

const display = await startDisplay();
const server = await serveFolder(dist);
try {
  const ours = [];
  const peer = [];
  // Alternated, and each side goes first in half of the pairs, so that a busy spell of the
  // machine falls on both.
  for (let i = 0; i < runs; i++) {
    if (i % 2 === 0) {
      ours.push(await programRun(display));
      peer.push(await chromiumRun({ display: display.display, origin: server.origin, settle: SETTLE_MS }));
    } else {
      peer.push(await chromiumRun({ display: display.display, origin: server.origin, settle: SETTLE_MS }));
      ours.push(await programRun(display));
    }
  }
  const loadBefore = loadavg()[0];
  const { drag, roundTrips, asset, assetLoads, reads } = await inProgram(display);
  const loadAfter = loadavg()[0];

  console.log(`${program}`);
  printPeer({ runs, ours, peer, peerName: CHROMIUM });
  console.log();
  printLatency(drag, moves, [loadBefore, loadAfter]);
  console.log();
  printInPage({ roundTrips, asset, assetLoads, ROUND_TRIPS, ASSET_LOADS });
  printFileReads(reads);
} finally {
  await server.close();
  await display.stop();
}

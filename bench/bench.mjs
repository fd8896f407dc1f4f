// Prints the program's performance figures: start-up, command round trip, asset serving and
// memory with both windows open. Runs on a private virtual display with two monitors.
//   node bench/bench.mjs PROGRAM [RUNS]
import { resolve } from "node:path";
import {
  ensureProjection,
  launchProgram,
  sleep,
  startDisplay,
  visibleWindows,
  waitFor,
} from "../tests/e2e/lib/index.mjs";
import { treeMemory } from "./memory.mjs";
import { ms, quantile, spread } from "./stats.mjs";

const program = resolve(process.argv[2] ?? "build/src/vadrel-pralvedor");
const runs = Number(process.argv[3] ?? 7);
const ROUND_TRIPS = 1_000;
const ASSET_LOADS = 500;

/** Milliseconds from launch until main is visible, and until its first page has loaded. */
async function startUp(display) {
  const run = await launchProgram({ display: display.display, executable: program });
  try {
    let shown;
    while (shown === undefined) {
      if ((await visibleWindows(display.x, { pid: run.pid })).length > 0) shown = performance.now() - run.startedAt;
      else if (performance.now() - run.startedAt > 30_000) throw new Error("main was not shown within 30 s");
      else await sleep(5);
    }
    const page = await run.connect("/index.html");
    try {
      // The navigation entry's load end, on the page's clock, as wall-clock time.
      const loadedAtEpoch = await waitFor("the first page load", () => page.evaluate(`(() => {
        const [nav] = performance.getEntriesByType("navigation");
        return nav && nav.loadEventEnd > 0 ? performance.timeOrigin + nav.loadEventEnd : 0;
      })()`), { timeout: 30_000 });
      return { shown, loaded: loadedAtEpoch - run.startedAtEpoch };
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

async function inPageAndMemory(display) {
  const run = await launchProgram({ display: display.display, executable: program });
  try {
    const page = await run.connect("/index.html", { timeout: 30_000 });
    try {
      await ensureProjection(page);
      const projection = await run.connect("/projection.html");
      projection.close();
      // Let both pages finish their start-up before measuring.
      await sleep(2_000);
      const memory = treeMemory(run.pid);

      const roundTrips = await timeInPage(page, ROUND_TRIPS, `await window.__FW_IPC__.invoke("portable_data_dir");`);
      const asset = await page.evaluate(`new Promise((resolve, reject) => {
        const request = new XMLHttpRequest();
        request.open("GET", "/index.html");
        request.onload = () => resolve({ status: request.status, bytes: request.responseText.length });
        request.onerror = () => reject(new Error("the request failed"));
        request.send();
      })`);
      if (asset.status !== 200) throw new Error(`/index.html answered ${asset.status}`);
      const assetLoads = await timeInPage(page, ASSET_LOADS, `await new Promise((resolve, reject) => {
        const request = new XMLHttpRequest();
        request.open("GET", "/index.html");
        request.onload = resolve;
        request.onerror = () => reject(new Error("the request failed"));
        request.send();
      });`);
      return { roundTrips, asset, assetLoads, memory };
    } finally {
      page.close();
    }
  } finally {
    await run.stop();
  }
}

const display = await startDisplay();
try {
  const shown = [];
  const loaded = [];
  for (let i = 0; i < runs; i++) {
    const one = await startUp(display);
    shown.push(one.shown);
    loaded.push(one.loaded);
  }
  const { roundTrips, asset, assetLoads, memory } = await inPageAndMemory(display);

  const line = (label, text) => console.log(`${label.padEnd(34)}${text}`);
  const range = (samples) => {
    const { min, median, max } = spread(samples);
    return `min ${ms(min)}  median ${ms(median)}  max ${ms(max)}`;
  };
  // The page's clock moves in steps of 0.1 ms, so the mean (exact over many calls) is shown too.
  const mean = (samples) => samples.reduce((sum, value) => sum + value, 0) / samples.length;
  const tail = (samples) =>
    `median ${ms(quantile(samples, 0.5))}  p95 ${ms(quantile(samples, 0.95))}  mean ${ms(mean(samples))}`;
  const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;

  console.log(`${program}: ${runs} start-ups on Xvfb, software rendering, DevTools on, fresh home each run`);
  line("launch → main window shown", range(shown));
  line("launch → first page loaded", range(loaded));
  line("host command round trip", `${tail(roundTrips)}  (${ROUND_TRIPS} × portable_data_dir)`);
  line("serving one asset", `${tail(assetLoads)}  (${ASSET_LOADS} × XHR /index.html, ${asset.bytes} bytes)`);
  line("memory, both windows open", `RSS ${mib(memory.rssKiB)}  PSS ${mib(memory.pssKiB)}  (${memory.processes} processes)`);
} finally {
  await display.stop();
}

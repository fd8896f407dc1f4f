// The tables `make bench` prints.
import { cpus } from "node:os";
import { ms, quantile, spread } from "./stats.mjs";

const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const cell = (text, width) => String(text).padEnd(width);

function range(samples, unit) {
  const { min, median, max } = spread(samples);
  return `${unit(min)} / ${unit(median)} / ${unit(max)}`;
}

function ratio(a, b) {
  return (a / b).toFixed(2);
}

/** Start-up and memory of the program and of the peer, each as min / median / max, and the ratios. */
export function printPeer({ runs, ours, peer, peerName }) {
  console.log(
    `start-up and memory: ${runs} runs of each, alternated; Xvfb with two monitors, software rendering, ` +
      `DevTools on, a fresh home (and profile) each run; memory with both pages open, after 2 s`,
  );
  console.log(`peer: ${peerName} on the same built pages over loopback HTTP (main page on monitor A, projection page full screen on B)`);
  const rows = [
    ["launch → first page loaded", (r) => r.loaded, ms],
    ["memory, whole tree: PSS", (r) => r.memory.pssKiB, mib],
    ["memory, whole tree: RSS", (r) => r.memory.rssKiB, mib],
  ];
  const w = [32, 38, 38];
  console.log(`${cell("min / median / max", w[0])}${cell("ours", w[1])}${cell("Chromium", w[2])}ratio of medians`);
  for (const [label, pick, unit] of rows) {
    const a = ours.map(pick);
    const b = peer.map(pick);
    const text = `${cell(label, w[0])}${cell(range(a, unit), w[1])}${cell(range(b, unit), w[2])}`;
    console.log(`${text}${ratio(quantile(a, 0.5), quantile(b, 0.5))}`);
  }
  const processes = (list) => range(list.map((r) => r.memory.processes), String);
  console.log(`${cell("processes", w[0])}${cell(processes(ours), w[1])}${cell(processes(peer), w[2])}`);
  console.log(`${cell("launch → main window shown", w[0])}${cell(range(ours.map((r) => r.shown), ms), w[1])}`);
}

const STEPS = [
  ["main page starts handling the move", "start"],
  ["main page emits the payload", "emit"],
  ["projection page receives it", "received"],
  ["projection page has applied it", "projectionApplied"],
  ["projection page's next frame", "projectionFrame"],
];

/** The drag latency: each page's applied and next frame, the ratio, and where the projection's time goes. */
export function printLatency({ records, sent, shown }, moves, load) {
  const p = (key, q) => quantile(records.map((r) => r[key]), q);
  const pair = (a, b, q) => `${p(a, q).toFixed(1)} / ${p(b, q).toFixed(1)} ms`;
  console.log(
    `change → projection: ${moves} real pointer moves (xdotool) of the preview's bottom handle; ` +
      `${sent} payloads sent, ${shown} applied by the projection page, ${records.length} matched`,
  );
  console.log("times from the pointer event, on one clock; next frame = the first animation frame after applying");
  // The tail follows the machine's other work: every hop between processes can wait for a core.
  console.log(`machine load (1-minute average) before / after the drag: ${load.map((l) => l.toFixed(1)).join(" / ")} on ${cpus().length} cores`);
  const w = [40, 22];
  console.log(`${cell("pointer move →", w[0])}${cell("p50", w[1])}p95`);
  for (const [label, applied, frame] of [
    ["preview applied / next frame", "previewApplied", "previewFrame"],
    ["projection applied / next frame", "projectionApplied", "projectionFrame"],
  ]) {
    console.log(`${cell(label, w[0])}${cell(pair(applied, frame, 0.5), w[1])}${pair(applied, frame, 0.95)}`);
  }
  const r50 = p("projectionFrame", 0.5) / p("previewFrame", 0.5);
  const r95 = p("projectionFrame", 0.95) / p("previewFrame", 0.95);
  const d95 = p("projectionFrame", 0.95) - p("previewFrame", 0.95);
  console.log(
    `${cell("ratio projection / preview, frame", w[0])}${cell(r50.toFixed(2), w[1])}${r95.toFixed(2)}` +
      `  (p95 ${d95 >= 0 ? "+" : ""}${d95.toFixed(1)} ms)`,
  );
  console.log("where the projection's time goes (p50 / p95 of each step's end, from the pointer event):");
  for (const [label, key] of STEPS) {
    console.log(`  ${cell(label, w[0] - 2)}${cell(`${p(key, 0.5).toFixed(1)} ms`, w[1])}${p(key, 0.95).toFixed(1)} ms`);
  }
}

/** The command round trip and asset serving inside the main page. */
export function printInPage({ roundTrips, asset, assetLoads, ROUND_TRIPS, ASSET_LOADS }) {
  // The page's clock moves in steps of 0.1 ms, so the mean (exact over many calls) is shown too.
  const mean = (samples) => samples.reduce((sum, value) => sum + value, 0) / samples.length;
  const tail = (samples) =>
    `median ${ms(quantile(samples, 0.5))}  p95 ${ms(quantile(samples, 0.95))}  mean ${ms(mean(samples))}`;
  const line = (label, text) => console.log(`${cell(label, 30)}${text}`);
  line("host command round trip", `${tail(roundTrips)}  (${ROUND_TRIPS} × portable_data_dir)`);
  line("serving one asset", `${tail(assetLoads)}  (${ASSET_LOADS} × XHR /index.html, ${asset.bytes} bytes)`);
}

/** The page's read of a file beside `cat`'s, as medians and their ratio, and the memory growth. */
export function printFileReads(rows) {
  for (const { mib: size, page, plain, peakKiB } of rows) {
    const ours = quantile(page, 0.5);
    const cat = quantile(plain, 0.5);
    console.log(
      `${cell(`reading a ${size} MiB file`, 30)}median ${ms(ours)}  cat ${ms(cat)}  ratio ${ratio(ours, cat)}  ` +
        `memory +${mib(peakKiB)} (${(peakKiB / 1024 / size).toFixed(1)} × the file)  (${page.length} runs)`,
    );
  }
}

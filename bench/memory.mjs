// Resident and proportional memory of a process tree, from /proc/PID/smaps_rollup.
import { readFileSync } from "node:fs";
import { processTree } from "../tests/e2e/lib/index.mjs";

function rollupKiB(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? NaN);
  return { rss: field("Rss"), pss: field("Pss") };
}

/** Sums Rss and Pss (KiB) over the process and all its descendants. */
export function treeMemory(rootPid) {
  let rss = 0;
  let pss = 0;
  let processes = 0;
  for (const pid of processTree(rootPid)) {
    try {
      const one = rollupKiB(pid);
      rss += one.rss;
      pss += one.pss;
      processes += 1;
    } catch {
      // ended while we read
    }
  }
  return { rssKiB: rss, pssKiB: pss, processes };
}

// Child processes of the harness. Each one leads its own process group, so that the group
// (the program with its engine helpers, Xvfb, the window manager) can be ended as a whole;
// whatever is still alive when this process ends, however it ends, is killed.
import { spawn } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { sleep, withTimeout } from "./wait.mjs";

const liveGroups = new Set();

function signalGroup(pgid, signal) {
  try {
    process.kill(-pgid, signal);
  } catch {
    // already gone
  }
}

function killAllGroups() {
  for (const pgid of liveGroups) signalGroup(pgid, "SIGKILL");
  liveGroups.clear();
}

process.on("exit", killAllGroups);
for (const [signal, number] of [["SIGINT", 2], ["SIGTERM", 15], ["SIGHUP", 1]]) {
  process.on(signal, () => {
    killAllGroups();
    process.exit(128 + number);
  });
}

/** One row per process: pid, parent pid, process group (from /proc). */
export function processTable() {
  const rows = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // The command name is in parentheses and may hold spaces; the fields follow it.
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      rows.push({ pid: Number(entry), ppid: Number(fields[1]), pgid: Number(fields[2]), state: fields[0] });
    } catch {
      // ended while we looked
    }
  }
  return rows;
}

/** The pid itself and every live descendant of it. */
export function processTree(rootPid) {
  const rows = processTable().filter((row) => row.state !== "Z");
  if (!rows.some((row) => row.pid === rootPid)) return [];
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i++) {
    for (const row of rows) if (row.ppid === tree[i]) tree.push(row.pid);
  }
  return tree;
}

/** Live (not zombie) members of a process group. */
export function groupMembers(pgid) {
  return processTable().filter((row) => row.pgid === pgid && row.state !== "Z").map((row) => row.pid);
}

/**
 * Starts a command in a process group of its own and keeps its output.
 * Returns a handle: pid, stdout(), stderr(), exited (promise of {code, signal}),
 * waitExit(limit) and stop(limit).
 */
export function startProcess(command, args, { env = process.env, cwd, extraStdio = [] } = {}) {
  const child = spawn(command, args, {
    env,
    cwd,
    detached: true,
    stdio: ["ignore", "pipe", "pipe", ...extraStdio],
  });
  const pgid = child.pid;
  if (pgid === undefined) throw new Error(`could not start ${command}`);
  liveGroups.add(pgid);
  let out = "";
  let err = "";
  child.stdout.setEncoding("utf8").on("data", (text) => (out += text));
  child.stderr.setEncoding("utf8").on("data", (text) => (err += text));
  const exited = new Promise((resolve, reject) => {
    child.once("error", reject);
    // "close" comes after the output pipes are drained, so the captured text is complete.
    child.once("close", (code, signal) => resolve({ code, signal }));
  });
  exited.catch(() => {});

  let stopping;
  const handle = {
    pid: child.pid,
    child,
    exited,
    stdout: () => out,
    stderr: () => err,
    /** Waits for the process to end on its own; rejects after `limit` ms. */
    waitExit: (limit) => withTimeout(exited, limit, `${command} (pid ${pgid}) to exit`),
    /** SIGTERM to the group, SIGKILL after `limit` ms; returns once the group is empty. */
    stop(limit = 5_000) {
      stopping ??= (async () => {
        signalGroup(pgid, "SIGTERM");
        try {
          await withTimeout(exited, limit, `${command} to end after SIGTERM`);
        } catch {
          signalGroup(pgid, "SIGKILL");
          await withTimeout(exited, 5_000, `${command} to end after SIGKILL`).catch(() => {});
        }
        await reapGroup(pgid);
        return exited;
      })();
      return stopping;
    },
    /** Makes sure no member of the group is left, killing stragglers. */
    reap: () => reapGroup(pgid),
  };
  return handle;
}

async function reapGroup(pgid) {
  for (let attempt = 0; attempt < 50; attempt++) {
    if (groupMembers(pgid).length === 0) {
      liveGroups.delete(pgid);
      return;
    }
    signalGroup(pgid, "SIGKILL");
    await sleep(100);
  }
  throw new Error(`process group ${pgid} still has members: ${groupMembers(pgid).join(", ")}`);
}

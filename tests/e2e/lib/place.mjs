// The main window's place: as the page stores it, as the host reports it, and the program's
// data kept under one home across runs, so that a restart finds the place it left.
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { invokeOk } from "./bridge.mjs";
import { waitFor } from "./wait.mjs";

/** The program's data under `home`, which outlives each run (pass as launchProgram's env). */
export function homeEnvironment(home) {
  return {
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
  };
}

/** The place the page has stored. */
export const storedPlace = async (page) => JSON.parse(await page.evaluate(`localStorage.getItem("sulmeta.window")`));

/** The folder of the program's local-storage database under `home`. */
const storageFolder = (home) => join(home, ".local/share/Vadrel/vadrel-pralvedor/WebView/Local Storage/leveldb");

/**
 * Whether the program's local storage under `home` holds `place` as the page stores it
 * (for a red run's message: a place lost at quit, or one lost at start). Read once the
 * program has ended; a small store keeps its values uncompressed in its log.
 */
export async function placeOnDisk(home, place) {
  const folder = storageFolder(home);
  const text = JSON.stringify(place);
  const names = await readdir(folder).catch(() => []);
  for (const name of names) {
    if ((await readFile(join(folder, name))).toString("latin1").includes(text)) return true;
  }
  return false;
}

/**
 * For a red reopen row's message: the keys the page's storage holds now (a store that
 * started empty lacks "sulmeta.drafts", which every close writes), and the database's own
 * log of its last opening.
 */
export async function storageReport(page, home) {
  const keys = await page
    .evaluate(`JSON.stringify(Object.keys(localStorage).sort())`)
    .catch((error) => `unreadable (${error.message})`);
  const folder = storageFolder(home);
  const log = await readFile(join(folder, "LOG"), "utf8").catch(() => "");
  // Each line without its time stamp and thread, and the database's own files by name.
  const lines = log.trim().split("\n").map((line) => line.replace(/^\S+ \S+ /, "").replaceAll(`${folder}/`, ""));
  return `the page's keys now ${keys}, the database's log: ${lines.join(" | ") || "none"}`;
}

/** The window's place as the page reads it through the host. */
export async function hostPlace(page) {
  const call = (op) => invokeOk(page, `plugin:window|${op}`, { label: "main" });
  const [position, size, max] = await Promise.all([call("outer_position"), call("inner_size"), call("is_maximized")]);
  return { x: position.x, y: position.y, w: size.width, h: size.height, max };
}

/** Waits until the stored place is what the host reports now, and returns it. */
export function settledPlace(page, what) {
  return waitFor(what, async () => {
    const [stored, now] = await Promise.all([storedPlace(page), hostPlace(page)]);
    return JSON.stringify(stored) === JSON.stringify(now) && stored;
  }, { timeout: 10_000, interval: 100 });
}

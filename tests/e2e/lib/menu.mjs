// The main window's native menu bar as the host holds it, and choices made on it with real
// input: a click on the bar, then keys.
import { execFile } from "node:child_process";
import { join } from "node:path";
import { invoke } from "./bridge.mjs";
import { waitFor } from "./wait.mjs";
import { clientOrigin } from "./windows.mjs";

/** The menu bar's titles, left to right. */
export const MENU_TITLES = Object.freeze(["Configuração", "Projeção", "Ver", "Ajuda"]);

/**
 * Every menu container the host holds for the main page, by resource id: the host answers
 * `items` for menus and submenus only, and ids are small numbers given in order.
 */
async function menuContainers(page) {
  const found = new Map();
  for (let rid = 1; rid <= 200; rid++) {
    const reply = await invoke(page, "plugin:menu|items", { rid });
    if (reply.ok) found.set(rid, reply.value);
    else if (/not found/.test(String(reply.error)) && rid > found.size + 40) break;
  }
  return found;
}

/** The menu bar's submenus by title, each as its list of entries; null before the bar exists. */
export async function menuBar(page) {
  const containers = await menuContainers(page);
  const bar = [...containers.values()].find((rows) => rows.map((r) => r.text).join("|") === MENU_TITLES.join("|"));
  if (!bar) return null;
  const submenu = (rows, text) => containers.get(rows.find((r) => r.text === text)?.rid) ?? null;
  const menus = Object.fromEntries(bar.map((r) => [r.text, containers.get(r.rid)]));
  return { titles: bar.map((r) => r.text), menus, submenu };
}

/** An entry as one line: text, shortcut, "(off)" when disabled, "(x)" when ticked. */
export const menuLine = (r) =>
  r.kind === "Predefined" && r.id === "Separator"
    ? "-"
    : `${r.text}${r.accelerator ? ` ${r.accelerator}` : ""}${r.enabled ? "" : " (off)"}${r.checked ? " (x)" : ""}`;

/** The "Projeção" menu's entries as lines. */
export async function projectionLines(page) {
  const bar = await menuBar(page);
  return bar.menus["Projeção"].map(menuLine);
}

/** The "Projetar em" submenu's entries as lines. */
export async function screensLines(page) {
  const bar = await menuBar(page);
  return bar.submenu(bar.menus["Projeção"], "Projetar em").map(menuLine);
}

/** How many pixels of a region differ between two screenshots (ImageMagick's count). */
export function pixelsChanged(a, b, region) {
  return new Promise((resolve, reject) => {
    execFile("compare", ["-metric", "AE", `${a}[${region}]`, `${b}[${region}]`, "null:"], { timeout: 15_000 }, (error, _out, err) => {
      const count = Number.parseFloat(String(err));
      if (Number.isNaN(count)) reject(error ?? new Error(`compare: ${err}`));
      else resolve(count);
    });
  });
}

/**
 * The native menu of the main window `windowId`, whose page is the DevTools session `page`,
 * on `display`; screenshots for telling an open popup go into the folder `shots`.
 */
export function nativeMenu(display, page, windowId, shots) {
  /** Screenshots of the whole screen. */
  const wholeScreen = (file) => display.screenshot(file);

  /**
   * Screenshots of only the screen's area under the main window's frame (its popups show
   * there, over it): the whole screen of a 4K monitor and another takes too long to grab on a
   * busy machine. They keep their place on the screen, so a region of them is named in screen
   * coordinates as one of a whole screen's.
   */
  async function underTheWindow() {
    const frame = await display.x.frameOf(windowId);
    return (file) => display.screenshot(file, { window: frame });
  }

  /**
   * Waits until the area under the first title differs from the screenshot `closed` by a
   * popup's worth of pixels (`open`), or is back to it; resolves with the count. The
   * screenshots are of the whole screen unless `shoot` (underTheWindow's) takes them otherwise.
   */
  async function waitForPopup(origin, closed, open, shoot = wholeScreen) {
    const region = `300x150+${origin.x + 5}+${origin.y + 5}`;
    const now = join(shots, "now.png");
    let changed;
    await waitFor(open ? "the menu to open" : "the menu to close", async () => {
      await shoot(now);
      changed = await pixelsChanged(closed, now, region);
      return open ? changed > 2000 : changed < 200;
    }, { timeout: 10_000, interval: 100 });
    return changed;
  }

  /**
   * Opens the menu bar with a real click on its first title (the bar lies just above the
   * page), then presses `keys`: Right moves to the next menu with its first entry active (or
   * opens the active entry's submenu), Down to the next enabled entry, Return chooses it.
   */
  async function choose(keys) {
    await display.x.activate(windowId);
    const origin = await clientOrigin(display, page, windowId);
    const shoot = await underTheWindow();
    const closed = join(shots, "before-choice.png");
    await shoot(closed);
    await display.x.mouseMove(origin.x + 40, origin.y - 12);
    await display.x.click();
    await waitForPopup(origin, closed, true, shoot);
    // Right opens another popup (the next menu, or the active entry's submenu): the keys after
    // it are pressed once it shows, so that they reach it. The other keys act on the popup
    // that shows, in the order they come.
    const region = `1000x700+${origin.x}+${Math.max(0, origin.y - 30)}`;
    const pictures = [join(shots, "key-a.png"), join(shots, "key-b.png")];
    // The picture of the popup as it shows now, while no other key has changed it since: at
    // first the one that told it open.
    let shown = join(shots, "now.png");
    for (const key of keys) {
      if (key === "Right" && !shown) await shoot((shown = pictures[0]));
      await display.x.key(key);
      if (key !== "Right") {
        shown = null;
        continue;
      }
      const next = pictures.find((p) => p !== shown);
      await waitFor("the popup that Right opens", async () => {
        await shoot(next);
        return (await pixelsChanged(shown, next, region)) > 50;
      }, { timeout: 10_000, interval: 50 });
      shown = next;
    }
  }

  return {
    waitForPopup,
    choose,
    /** The same as `choose` with `right` presses of Right, then `down` of Down, then Return. */
    chooseAt: ({ right = 0, down = 0 }) =>
      choose([...Array(right).fill("Right"), ...Array(down).fill("Down"), "Return"]),
  };
}

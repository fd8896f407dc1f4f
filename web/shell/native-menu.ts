// The main window's native menu bar: what it holds, which items may act while the
// presentation is open, and the handle through which the rest of the page changes it.

import type { CheckMenuItem, MenuEntry, MenuItem, Submenu } from "../framework/menu";
import { ShortcutDedup } from "./menu-shortcuts";

/** An item action of the table. */
export type MenuAction = () => unknown;

/** Item id to action. */
export type ActionTable = Record<string, MenuAction>;

/** One entry of the "Projetar em" submenu: a separator or a check entry. */
export type ScreensMenuItem =
  | { sep: true }
  | { sep?: false; text: string; checked: boolean; enabled?: boolean; action: () => unknown };

/** The About box's data. */
export interface AboutData {
  name: string;
  version: string;
  comments: string;
}

/** One row of a menu: a separator, an item with an id, or a submenu. */
export type MenuRow =
  | { sep: true }
  | { kind: "plain" | "check"; id: string; text: string; accelerator?: string }
  | { kind: "screens" }
  | { kind: "submenu"; text: string; rows: MenuRow[] }
  | { kind: "about"; text: string };

/** The text of the one entry "Projetar em" holds before the presentation opens. */
export const SCREENS_PLACEHOLDER = "(só durante a apresentação)";
/** The title of the screens submenu. */
export const SCREENS_TITLE = "Projetar em";

/** The menu bar, in order. */
export const MENU_TABLE: ReadonlyArray<{ text: string; rows: MenuRow[] }> = [
  {
    text: "Configuração",
    rows: [
      { kind: "plain", id: "projCfgOpen", text: "Abrir configuração…", accelerator: "CmdOrCtrl+O" },
      { kind: "plain", id: "projCfgSave", text: "Gravar configuração…", accelerator: "CmdOrCtrl+S" },
      { sep: true },
      { kind: "plain", id: "projCfgReset", text: "Repor a Predefinição" },
      { sep: true },
      { kind: "plain", id: "quit", text: "Sair" },
    ],
  },
  {
    text: "Projeção",
    rows: [
      { kind: "check", id: "projDebug", text: "Contornos (depuração)  (L)" },
      { kind: "check", id: "projTest", text: "Grelha  (G)" },
      { sep: true },
      { kind: "plain", id: "projSwap", text: "Trocar os ecrãs (controlador ⇄ projeção)" },
      { kind: "screens" },
      { kind: "plain", id: "projScreen", text: "Repor a projeção" },
    ],
  },
  {
    text: "Ver",
    rows: [
      {
        kind: "submenu",
        text: "Tema",
        rows: [
          { kind: "check", id: "themeAuto", text: "Automático" },
          { kind: "check", id: "themeLight", text: "Claro" },
          { kind: "check", id: "themeDark", text: "Escuro" },
        ],
      },
    ],
  },
  {
    text: "Ajuda",
    rows: [
      { kind: "plain", id: "projCfgUpdates", text: "Verificar atualizações…" },
      { sep: true },
      { kind: "about", text: "Acerca do Vadrel Pralvedor" },
    ],
  },
];

/** The shortcut the table gives an id, or null. */
export function tableAccelerator(id: string): string | null {
  const find = (rows: MenuRow[]): string | null => {
    for (const r of rows) {
      if ("kind" in r && (r.kind === "plain" || r.kind === "check") && r.id === id) return r.accelerator ?? null;
      if ("kind" in r && r.kind === "submenu") {
        const inner = find(r.rows);
        if (inner) return inner;
      }
    }
    return null;
  };
  for (const menu of MENU_TABLE) {
    const found = find(menu.rows);
    if (found) return found;
  }
  return null;
}

/** The flags that decide which items are enabled. */
export interface MenuState {
  presenting: boolean;
  testMode: boolean;
  unavailable: Set<string>;
}

/** A fresh state: not presenting, no test mode, nothing unavailable. */
export function initialMenuState(): MenuState {
  return { presenting: false, testMode: false, unavailable: new Set() };
}

const PROJECTION_ONLY = new Set(["projDebug", "projTest", "projSwap", "projScreen"]);

/** Ids that may act while the presentation is open. */
export function allowedWhilePresenting(id: string): boolean {
  return id.startsWith("proj") || id.startsWith("theme") || id === "quit";
}

/** Whether the item with this id is enabled in that state. */
export function itemEnabled(id: string, state: MenuState): boolean {
  if (!state.presenting) return !PROJECTION_ONLY.has(id);
  if (!allowedWhilePresenting(id)) return false;
  if ((id === "projDebug" || id === "projTest") && !state.testMode) return false;
  return !state.unavailable.has(id);
}

/** Whether the guard lets the action of this id run in that state (before the de-duplication). */
export function actionAllowed(id: string, state: MenuState): boolean {
  if (!state.presenting) return true;
  if (!allowedWhilePresenting(id)) return false;
  return !((id === "projDebug" || id === "projTest") && !state.testMode);
}

/**
 * Puts the guard around every action of a table: the presentation rules, then the shortcut
 * de-duplication; the action runs only when both let it.
 */
export function guardActions(table: ActionTable, state: MenuState, dedup: ShortcutDedup): ActionTable {
  const guarded: ActionTable = {};
  for (const [id, action] of Object.entries(table)) {
    guarded[id] = () => {
      if (!actionAllowed(id, state)) return undefined;
      if (!dedup.menuAction(tableAccelerator(id))) return undefined;
      return action();
    };
  }
  return guarded;
}

/** What the rest of the page changes on the menu. */
export interface NativeMenuHandle {
  /** The shortcut given for that id when its item was made, or null. */
  accelerator(id: string): string | null;
  /** Ticks or unticks a check item; other ids are ignored. */
  setChecked(id: string, on: boolean): void;
  setPresenting(on: boolean): void;
  setTestMode(on: boolean): void;
  setAvailable(id: string, on: boolean): void;
  /** Replaces the entries of "Projetar em"; resolves when done. */
  setScreens(list: ScreensMenuItem[]): Promise<void>;
}

/** The framework's menu module, as the build uses it (tests give a stand-in). */
export type MenuModule = typeof import("../framework/menu");

function ignore(p: Promise<unknown>): void {
  p.catch(() => {});
}

/**
 * Builds the menu bar, makes it the application menu, and resolves with its handle.
 * `checks` gives the initial check states by id; `state` is shared with the guard.
 */
export async function buildNativeMenu(
  actions: ActionTable,
  checks: Record<string, boolean>,
  about: AboutData,
  state: MenuState = initialMenuState(),
  fw?: MenuModule,
): Promise<NativeMenuHandle> {
  const m = fw ?? (await import("../framework/menu"));
  const items = new Map<string, MenuItem>();
  const checkItems = new Map<string, CheckMenuItem>();
  const accelerators = new Map<string, string>();
  let screens: Submenu | null = null;

  const makeItem = async (kind: "plain" | "check", id: string, text: string, accelerator?: string) => {
    if (accelerator) accelerators.set(id, accelerator);
    const options = {
      id,
      text,
      enabled: itemEnabled(id, state),
      checked: checks[id] === true,
      // Looked up when chosen, so an id without an entry does nothing.
      action: () => void actions[id]?.(),
    };
    const make = (o: typeof options & { accelerator?: string }) =>
      kind === "check" ? m.CheckMenuItem.new(o) : m.MenuItem.new(o);
    let item: MenuItem;
    if (accelerator) {
      // A shortcut the framework refuses: the item goes without it.
      item = await make({ ...options, accelerator }).catch(() => make(options));
    } else {
      item = await make(options);
    }
    items.set(id, item);
    if (kind === "check") checkItems.set(id, item as CheckMenuItem);
    return item;
  };

  const makeRows = async (rows: MenuRow[]): Promise<MenuEntry[]> => {
    const out: MenuEntry[] = [];
    for (const row of rows) {
      if ("sep" in row) out.push(await m.PredefinedMenuItem.new({ item: "Separator" }));
      else if (row.kind === "plain" || row.kind === "check") out.push(await makeItem(row.kind, row.id, row.text, row.accelerator));
      else if (row.kind === "submenu") out.push(await m.Submenu.new({ text: row.text, items: await makeRows(row.rows) }));
      else if (row.kind === "about") out.push(await m.PredefinedMenuItem.new({ item: "About", text: row.text, about }));
      else {
        const placeholder = await m.MenuItem.new({ text: SCREENS_PLACEHOLDER, enabled: false });
        screens = await m.Submenu.new({ text: SCREENS_TITLE, enabled: false, items: [placeholder] });
        out.push(screens);
      }
    }
    return out;
  };

  const menus: MenuEntry[] = [];
  for (const menu of MENU_TABLE) menus.push(await m.Submenu.new({ text: menu.text, items: await makeRows(menu.rows) }));
  const bar = await m.Menu.new({ items: menus });
  await bar.setAsAppMenu();

  const reevaluate = () => {
    for (const [id, item] of items) ignore(item.setEnabled(itemEnabled(id, state)));
  };
  let screensQueue: Promise<void> = Promise.resolve();
  const fillScreens = async (sub: Submenu, list: ScreensMenuItem[]) => {
    try {
      const count = (await sub.items()).length;
      for (let i = 0; i < count; i++) await sub.removeAt(0);
    } catch (err) {
      console.error("Menu Projetar em (limpar):", err);
    }
    try {
      const entries: MenuEntry[] = [];
      for (const rec of list) {
        if (rec.sep) entries.push(await m.PredefinedMenuItem.new({ item: "Separator" }));
        else {
          const action = rec.action;
          entries.push(
            await m.CheckMenuItem.new({ text: rec.text, checked: rec.checked, enabled: rec.enabled !== false, action: () => void action() }),
          );
        }
      }
      if (entries.length) await sub.append(entries);
    } catch (err) {
      console.error("Menu Projetar em:", err);
    }
  };

  return {
    accelerator: (id) => accelerators.get(id) ?? null,
    setChecked(id, on) {
      const item = checkItems.get(id);
      if (item) ignore(item.setChecked(on));
    },
    setPresenting(on) {
      if (state.presenting === on) return;
      state.presenting = on;
      if (!on) state.testMode = false;
      state.unavailable.clear();
      if (on) {
        state.unavailable.add("projSwap");
        state.unavailable.add("projScreen");
      }
      reevaluate();
      if (screens) ignore(screens.setEnabled(on));
    },
    setTestMode(on) {
      if (state.testMode === on) return;
      state.testMode = on;
      reevaluate();
    },
    setAvailable(id, on) {
      if (state.unavailable.has(id) !== on) return;
      if (on) state.unavailable.delete(id);
      else state.unavailable.add(id);
      reevaluate();
    },
    setScreens(list) {
      const sub = screens;
      if (!sub) return Promise.resolve();
      // One after the other, so the submenu ends with the list of the last call.
      screensQueue = screensQueue.then(() => fillScreens(sub, list));
      return screensQueue;
    },
  };
}

let current: NativeMenuHandle | null = null;

/** The native menu's handle once it is built; null before that and when the build failed. */
export function nativeMenu(): NativeMenuHandle | null {
  return current;
}

/** Stores the built menu's handle (null forgets it). */
export function setNativeMenu(handle: NativeMenuHandle | null): void {
  current = handle;
}

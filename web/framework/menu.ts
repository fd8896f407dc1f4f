/**
 * Native menus: menu bars, submenus, plain, check and predefined items, held by the host
 * and addressed by resource id. A chosen item's id comes back as the host event
 * "fw://menu"; this module listens for it once and runs the item's action.
 */
import { bridge, invoke, type CallBridge } from "./core";
import { listen } from "./event";

/** The host event that carries the id of a chosen item. */
export const MENU_EVENT = "fw://menu";

/** What the host calls each kind of entry. */
export type MenuKind = "Menu" | "Submenu" | "MenuItem" | "Check" | "Predefined";

/** One entry of a menu as the host lists it. */
export interface MenuEntryInfo {
  rid: number;
  id: string;
  kind: MenuKind;
  text: string;
  enabled: boolean;
  checked?: boolean;
  accelerator?: string | null;
}

/** A plain item. Without an id one is made up, so that the host can name it when chosen. */
export interface MenuItemOptions {
  id?: string;
  text: string;
  enabled?: boolean;
  /** A shortcut in the framework's notation, e.g. "CmdOrCtrl+S"; the host refuses one it cannot read. */
  accelerator?: string | null;
  action?: (id: string) => void;
}

/** A check item. */
export interface CheckMenuItemOptions extends MenuItemOptions {
  checked?: boolean;
}

/** The About box's data. */
export interface AboutMetadata {
  name?: string;
  version?: string;
  comments?: string;
}

/** A predefined item: a separator, or the About item whose box the host shows itself. */
export type PredefinedMenuItemOptions = { item: "Separator" } | { item: "About"; text?: string; about?: AboutMetadata };

/** The listener for chosen items and the actions it runs, one set per call bridge. */
interface MenuEvents {
  actions: Map<string, (id: string) => void>;
  listening: Promise<void> | null;
  nextId: number;
}

// Kept with the bridge the listener was registered through: a page has one bridge, so
// one listener, and a new bridge starts with none.
const eventsByBridge = new WeakMap<CallBridge, MenuEvents>();

function menuEvents(): MenuEvents {
  const b = bridge();
  let events = eventsByBridge.get(b);
  if (!events) {
    events = { actions: new Map(), listening: null, nextId: 1 };
    eventsByBridge.set(b, events);
  }
  return events;
}

function ensureListening(events: MenuEvents): Promise<void> {
  if (!events.listening) {
    events.listening = listen<string>(MENU_EVENT, (e) => {
      const action = events.actions.get(e.payload);
      if (action) action(e.payload);
    }).then(
      () => undefined,
      (err: unknown) => {
        // The next item with an action asks again.
        events.listening = null;
        throw err;
      },
    );
  }
  return events.listening;
}

async function create(kind: MenuKind, options: Record<string, unknown>): Promise<number> {
  return invoke<number>("plugin:menu|new", { kind, options });
}

async function createItem(kind: "MenuItem" | "Check", options: CheckMenuItemOptions): Promise<[number, string]> {
  const { action, ...rest } = options;
  const events = menuEvents();
  const id = rest.id ?? `fw-menu-item-${events.nextId++}`;
  // The listener is in place before the item can be chosen.
  if (action) await ensureListening(events);
  const rid = await create(kind, { ...rest, id });
  if (action) events.actions.set(id, action);
  return [rid, id];
}

/** Something a menu holds, addressed by its resource id. */
export abstract class MenuEntry {
  protected constructor(
    readonly rid: number,
    readonly id: string,
    readonly kind: MenuKind,
  ) {}
}

/** A plain item. */
export class MenuItem extends MenuEntry {
  static async new(options: MenuItemOptions): Promise<MenuItem> {
    const [rid, id] = await createItem("MenuItem", options);
    return new MenuItem(rid, id, "MenuItem");
  }
  setEnabled(enabled: boolean): Promise<void> {
    return invoke("plugin:menu|set_enabled", { rid: this.rid, enabled });
  }
  setText(text: string): Promise<void> {
    return invoke("plugin:menu|set_text", { rid: this.rid, text });
  }
  /** Sets or (with null) removes the shortcut. */
  setAccelerator(accelerator: string | null): Promise<void> {
    return invoke("plugin:menu|set_accelerator", { rid: this.rid, accelerator });
  }
}

/** A check item. */
export class CheckMenuItem extends MenuItem {
  static override async new(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const [rid, id] = await createItem("Check", options);
    return new CheckMenuItem(rid, id, "Check");
  }
  setChecked(checked: boolean): Promise<void> {
    return invoke("plugin:menu|set_checked", { rid: this.rid, checked });
  }
}

/** A separator or the About item. */
export class PredefinedMenuItem extends MenuEntry {
  static async new(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    return new PredefinedMenuItem(await create("Predefined", { ...options }), options.item, "Predefined");
  }
}

abstract class Container extends MenuEntry {
  /** Adds entries at the end, in order. */
  append(items: MenuEntry | MenuEntry[]): Promise<void> {
    const list = (Array.isArray(items) ? items : [items]).map((i) => i.rid);
    return invoke("plugin:menu|append", { rid: this.rid, items: list });
  }
  /**
   * Takes out the entry at that position (0 is the first). An item that no menu holds
   * afterwards is gone, and so is its action; a submenu stays and can be appended again.
   */
  async removeAt(position: number): Promise<void> {
    const freed = await invoke<string | null>("plugin:menu|remove_at", { rid: this.rid, position });
    if (typeof freed === "string") menuEvents().actions.delete(freed);
  }
  /** The entries, in order. */
  items(): Promise<MenuEntryInfo[]> {
    return invoke<MenuEntryInfo[]>("plugin:menu|items", { rid: this.rid });
  }
}

/** A submenu: a titled entry that opens a menu of its own. */
export class Submenu extends Container {
  static async new(options: { id?: string; text: string; enabled?: boolean; items?: MenuEntry[] }): Promise<Submenu> {
    const { items, ...rest } = options;
    const id = rest.id ?? rest.text;
    const sub = new Submenu(await create("Submenu", { ...rest, id }), id, "Submenu");
    if (items?.length) await sub.append(items);
    return sub;
  }
  setEnabled(enabled: boolean): Promise<void> {
    return invoke("plugin:menu|set_enabled", { rid: this.rid, enabled });
  }
  setText(text: string): Promise<void> {
    return invoke("plugin:menu|set_text", { rid: this.rid, text });
  }
}

/** A menu bar. */
export class Menu extends Container {
  static async new(options: { id?: string; items?: MenuEntry[] } = {}): Promise<Menu> {
    const id = options.id ?? "menu";
    const menu = new Menu(await create("Menu", { id }), id, "Menu");
    if (options.items?.length) await menu.append(options.items);
    return menu;
  }
  /** Makes this the menu bar of the calling window. */
  setAsAppMenu(): Promise<void> {
    return invoke("plugin:menu|set_as_app_menu", { rid: this.rid });
  }
}

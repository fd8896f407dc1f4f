/** The native menu bar of the main window. */
import { invoke, registerEventHandler } from "./core";

export interface MenuItemOptions {
  id: string;
  text: string;
  enabled?: boolean;
  accelerator?: string;
  action?: (id: string) => void;
}

export interface CheckMenuItemOptions extends MenuItemOptions {
  checked?: boolean;
}

type Kind = "Menu" | "Submenu" | "MenuItem" | "Check" | "Predefined";

/** Something the host's menu holds, addressed by a resource id. */
abstract class MenuEntry {
  constructor(readonly rid: number, readonly id: string, readonly kind: Kind) {}
}

async function create(kind: Kind, options: Record<string, unknown>, action?: (id: string) => void): Promise<number> {
  const handler = action ? registerEventHandler((event, payload) => {
    if (event === "fw://menu" && payload === options.id) action(options.id as string);
  }) : null;
  return invoke<number>("plugin:menu|new", { kind, options, handler });
}

export class MenuItem extends MenuEntry {
  static async new(options: MenuItemOptions): Promise<MenuItem> {
    const { action, ...rest } = options;
    return new MenuItem(await create("MenuItem", rest, action), options.id, "MenuItem");
  }
  setEnabled(enabled: boolean): Promise<void> {
    return invoke("plugin:menu|set_enabled", { rid: this.rid, kind: this.kind, enabled });
  }
  setText(text: string): Promise<void> {
    return invoke("plugin:menu|set_text", { rid: this.rid, kind: this.kind, text });
  }
}

export class CheckMenuItem extends MenuItem {
  static override async new(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const { action, ...rest } = options;
    return new CheckMenuItem(await create("Check", rest, action), options.id, "Check");
  }
  setChecked(checked: boolean): Promise<void> {
    return invoke("plugin:menu|set_checked", { rid: this.rid, kind: this.kind, checked });
  }
}

export class PredefinedMenuItem extends MenuEntry {
  static async new(options: { item: string; text?: string }): Promise<PredefinedMenuItem> {
    return new PredefinedMenuItem(await create("Predefined", options), options.item, "Predefined");
  }
}

abstract class Container extends MenuEntry {
  append(items: MenuEntry | MenuEntry[]): Promise<void> {
    const list = (Array.isArray(items) ? items : [items]).map((i) => [i.rid, i.kind]);
    return invoke("plugin:menu|append", { rid: this.rid, kind: this.kind, items: list });
  }
  removeAt(position: number): Promise<void> {
    return invoke("plugin:menu|remove_at", { rid: this.rid, kind: this.kind, position });
  }
  items(): Promise<Array<{ rid: number; id: string; kind: Kind }>> {
    return invoke("plugin:menu|items", { rid: this.rid, kind: this.kind });
  }
}

export class Submenu extends Container {
  static async new(options: { id?: string; text: string; enabled?: boolean; items?: MenuEntry[] }): Promise<Submenu> {
    const { items, ...rest } = options;
    const sub = new Submenu(await create("Submenu", { id: rest.id ?? rest.text, ...rest }), rest.id ?? rest.text, "Submenu");
    if (items?.length) await sub.append(items);
    return sub;
  }
  setEnabled(enabled: boolean): Promise<void> {
    return invoke("plugin:menu|set_enabled", { rid: this.rid, kind: this.kind, enabled });
  }
}

export class Menu extends Container {
  static async new(options: { items?: MenuEntry[] } = {}): Promise<Menu> {
    const menu = new Menu(await create("Menu", { id: "menu" }), "menu", "Menu");
    if (options.items?.length) await menu.append(options.items);
    return menu;
  }
  /** Makes this the menu bar of the program's windows. */
  setAsAppMenu(): Promise<void> {
    return invoke("plugin:menu|set_as_app_menu", { rid: this.rid });
  }
}

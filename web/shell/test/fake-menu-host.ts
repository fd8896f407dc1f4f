// A stand-in for the host's menu service behind the fake call bridge: it keeps the
// entries the page creates, as the host would, so tests can read the menu back.
import type { FakeBridge } from "../../framework/test/fake-bridge";

export interface FakeMenuEntry {
  rid: number;
  kind: string;
  id: string;
  text: string;
  enabled: boolean;
  checked: boolean;
  accelerator: string | null;
  children: number[];
}

export class FakeMenuHost {
  entries = new Map<number, FakeMenuEntry>();
  appMenu: number | null = null;
  /** Refuse every item created with a shortcut, as the host does with one it cannot read. */
  refuseAccelerators = false;
  /** Make remove_at or append fail. */
  failRemove = false;
  failAppend = false;
  private next = 1;

  constructor(bridge: FakeBridge) {
    const entry = (args: Record<string, unknown>) => {
      const e = this.entries.get(args.rid as number);
      if (!e) throw `menu entry ${String(args.rid)} not found`;
      return e;
    };
    bridge.answers.set("plugin:event|listen", (args) => args.handler);
    bridge.answers.set("plugin:menu|new", (args) => {
      const o = args.options as Record<string, unknown>;
      if (this.refuseAccelerators && o.accelerator) throw `invalid accelerator \`${String(o.accelerator)}\``;
      const rid = this.next++;
      this.entries.set(rid, {
        rid,
        kind: args.kind as string,
        id: String(o.id ?? o.item ?? ""),
        text: String(o.text ?? ""),
        enabled: o.enabled !== false,
        checked: o.checked === true,
        accelerator: (o.accelerator as string | undefined) ?? null,
        children: [],
      });
      return rid;
    });
    bridge.answers.set("plugin:menu|append", (args) => {
      if (this.failAppend) throw "append refused";
      entry(args).children.push(...(args.items as number[]));
      return null;
    });
    bridge.answers.set("plugin:menu|items", (args) =>
      entry(args).children.map((rid) => {
        const c = this.entries.get(rid)!;
        return { rid, id: c.id, kind: c.kind, text: c.text, enabled: c.enabled };
      }),
    );
    bridge.answers.set("plugin:menu|remove_at", (args) => {
      if (this.failRemove) throw "remove refused";
      const e = entry(args);
      const p = args.position as number;
      if (p < 0 || p >= e.children.length) throw `no menu entry at position ${p}`;
      e.children.splice(p, 1);
      return null;
    });
    bridge.answers.set("plugin:menu|set_enabled", (args) => {
      entry(args).enabled = args.enabled as boolean;
      return null;
    });
    bridge.answers.set("plugin:menu|set_checked", (args) => {
      const e = entry(args);
      if (e.kind !== "Check") throw "not a check item";
      e.checked = args.checked as boolean;
      return null;
    });
    bridge.answers.set("plugin:menu|set_as_app_menu", (args) => {
      this.appMenu = entry(args).rid;
      return null;
    });
  }

  /** The entry with that id (items) or text (submenus). */
  get(idOrText: string): FakeMenuEntry {
    for (const e of this.entries.values()) if (e.id === idOrText || (e.kind === "Submenu" && e.text === idOrText)) return e;
    throw new Error(`no menu entry ${idOrText}`);
  }

  /** The entries under a submenu. */
  childrenOf(idOrText: string): FakeMenuEntry[] {
    return this.get(idOrText).children.map((rid) => this.entries.get(rid)!);
  }

  /**
   * The application menu as lines: submenus by text with their entries indented; items as
   * "text [id] shortcut", "-" for separators, "(off)" and "(x)" for disabled and checked.
   */
  outline(rid = this.appMenu, depth = 0): string[] {
    if (rid === null) return [];
    const lines: string[] = [];
    for (const child of this.entries.get(rid)!.children) {
      const e = this.entries.get(child)!;
      const pad = "  ".repeat(depth);
      let line: string;
      if (e.kind === "Predefined") line = e.id === "Separator" ? "-" : `<${e.id}> ${e.text}`;
      else if (e.kind === "Submenu") line = e.text;
      else line = `${e.text} [${e.id.startsWith("fw-menu-item-") ? "" : e.id}]${e.accelerator ? ` ${e.accelerator}` : ""}`;
      if (e.kind === "Check") line += e.checked ? " (x)" : " ( )";
      if (!e.enabled) line += " (off)";
      lines.push(pad + line);
      if (e.kind === "Submenu") lines.push(...this.outline(e.rid, depth + 1));
    }
    return lines;
  }
}

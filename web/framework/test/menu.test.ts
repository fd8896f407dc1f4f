import { beforeEach, describe, expect, it } from "vitest";
import { installBridge, type FakeBridge } from "./fake-bridge";
import * as menu from "../menu";

let bridge: FakeBridge;
let rid: number;

// Each test's page has a bridge of its own, and with it no listener and no actions yet.
beforeEach(() => {
  bridge = installBridge("main");
  rid = 0;
  bridge.answers.set("plugin:menu|new", () => ++rid);
  bridge.answers.set("plugin:event|listen", (args) => args.handler);
});

const commands = () => bridge.calls.map((c) => c.command);
const created = () => bridge.calls.filter((c) => c.command === "plugin:menu|new").map((c) => c.args);

describe("chosen items", () => {
  it("asks the host to send fw://menu once, before the first item with an action exists", async () => {
    await menu.MenuItem.new({ id: "open", text: "Abrir", action: () => {} });
    await menu.CheckMenuItem.new({ id: "grid", text: "Grelha", action: () => {} });
    expect(commands()).toEqual(["plugin:event|listen", "plugin:menu|new", "plugin:menu|new"]);
    expect(bridge.calls[0].args).toMatchObject({ event: "fw://menu" });
  });

  it("runs the action of the chosen id only", async () => {
    const ran: string[] = [];
    await menu.MenuItem.new({ id: "open", text: "Abrir", action: (id) => ran.push(`open:${id}`) });
    await menu.MenuItem.new({ id: "save", text: "Gravar", action: (id) => ran.push(`save:${id}`) });
    bridge.fire("fw://menu", "save");
    bridge.fire("fw://menu", "nothing");
    bridge.fire("fw://other", "open");
    expect(ran).toEqual(["save:save"]);
  });

  it("gives an item without id one of its own, and its action runs when the host names it", async () => {
    const ran: number[] = [];
    const a = await menu.CheckMenuItem.new({ text: "A", action: () => ran.push(1) });
    const b = await menu.CheckMenuItem.new({ text: "B", action: () => ran.push(2) });
    expect(a.id).not.toBe(b.id);
    expect(created().map((o) => (o.options as { id: string }).id)).toEqual([a.id, b.id]);
    bridge.fire("fw://menu", b.id);
    expect(ran).toEqual([2]);
  });

  it("makes no item when the host will not send its events, and asks again for the next", async () => {
    let refuse = true;
    bridge.answers.set("plugin:event|listen", (args) => {
      if (refuse) throw "not allowed";
      return args.handler;
    });
    await expect(menu.MenuItem.new({ id: "open", text: "Abrir", action: () => {} })).rejects.toBe("not allowed");
    expect(created()).toEqual([]);
    refuse = false;
    await menu.MenuItem.new({ id: "open", text: "Abrir", action: () => {} });
    expect(commands().filter((c) => c === "plugin:event|listen")).toHaveLength(2);
  });

  it("forgets the action of an item the host frees when it is removed, and only that one", async () => {
    const ran: string[] = [];
    const gone = await menu.CheckMenuItem.new({ text: "A", action: () => ran.push("gone") });
    await menu.CheckMenuItem.new({ id: "kept", text: "B", action: () => ran.push("kept") });
    const sub = await menu.Submenu.new({ text: "S" });
    bridge.answers.set("plugin:menu|remove_at", () => gone.id);
    await sub.removeAt(0);
    bridge.fire("fw://menu", gone.id);
    bridge.fire("fw://menu", "kept");
    expect(ran).toEqual(["kept"]);
  });

  it("does not listen for items without an action", async () => {
    await menu.MenuItem.new({ id: "x", text: "X" });
    await menu.PredefinedMenuItem.new({ item: "Separator" });
    expect(commands()).toEqual(["plugin:menu|new", "plugin:menu|new"]);
  });
});

describe("wire format", () => {
  it("creates each kind with its options", async () => {
    await menu.MenuItem.new({ id: "save", text: "Gravar", accelerator: "CmdOrCtrl+S", enabled: false });
    await menu.CheckMenuItem.new({ id: "dark", text: "Escuro", checked: true });
    await menu.PredefinedMenuItem.new({ item: "About", text: "Acerca", about: { name: "N", version: "1" } });
    await menu.Submenu.new({ text: "Ver", enabled: false });
    await menu.Menu.new();
    expect(created()).toEqual([
      { kind: "MenuItem", options: { id: "save", text: "Gravar", accelerator: "CmdOrCtrl+S", enabled: false } },
      { kind: "Check", options: { id: "dark", text: "Escuro", checked: true } },
      { kind: "Predefined", options: { item: "About", text: "Acerca", about: { name: "N", version: "1" } } },
      { kind: "Submenu", options: { id: "Ver", text: "Ver", enabled: false } },
      { kind: "Menu", options: { id: "menu" } },
    ]);
  });

  it.each([
    ["append", (m: Ops) => m.sub.append([m.item, m.check]), "plugin:menu|append", { rid: 3, items: [1, 2] }],
    ["removeAt", (m: Ops) => m.sub.removeAt(0), "plugin:menu|remove_at", { rid: 3, position: 0 }],
    ["items", (m: Ops) => m.sub.items(), "plugin:menu|items", { rid: 3 }],
    ["setAsAppMenu", (m: Ops) => m.bar.setAsAppMenu(), "plugin:menu|set_as_app_menu", { rid: 4 }],
    ["setEnabled", (m: Ops) => m.item.setEnabled(false), "plugin:menu|set_enabled", { rid: 1, enabled: false }],
    ["submenu setEnabled", (m: Ops) => m.sub.setEnabled(true), "plugin:menu|set_enabled", { rid: 3, enabled: true }],
    ["setChecked", (m: Ops) => m.check.setChecked(true), "plugin:menu|set_checked", { rid: 2, checked: true }],
    ["setText", (m: Ops) => m.item.setText("Novo"), "plugin:menu|set_text", { rid: 1, text: "Novo" }],
    ["setAccelerator", (m: Ops) => m.item.setAccelerator(null), "plugin:menu|set_accelerator", { rid: 1, accelerator: null }],
  ])("%s", async (_name, op, command, args) => {
    const m = await entries();
    bridge.calls = [];
    await op(m);
    expect(bridge.calls).toEqual([{ command, args }]);
  });

  it("appends the items given to a new submenu or menu bar", async () => {
    const item = await menu.MenuItem.new({ id: "a", text: "A" });
    const sub = await menu.Submenu.new({ text: "S", items: [item] });
    await menu.Menu.new({ items: [sub] });
    expect(bridge.calls.filter((c) => c.command === "plugin:menu|append").map((c) => c.args)).toEqual([
      { rid: 2, items: [1] },
      { rid: 3, items: [2] },
    ]);
  });

  it("passes the host's refusal on unchanged", async () => {
    bridge.answers.set("plugin:menu|new", () => {
      throw "invalid accelerator `Ctrl+Nope`: unknown key `Nope`";
    });
    await expect(menu.MenuItem.new({ id: "a", text: "A", accelerator: "Ctrl+Nope" })).rejects.toBe(
      "invalid accelerator `Ctrl+Nope`: unknown key `Nope`",
    );
  });
});

interface Ops {
  item: menu.MenuItem;
  check: menu.CheckMenuItem;
  sub: menu.Submenu;
  bar: menu.Menu;
}

async function entries(): Promise<Ops> {
  const item = await menu.MenuItem.new({ id: "a", text: "A" });
  const check = await menu.CheckMenuItem.new({ id: "b", text: "B" });
  const sub = await menu.Submenu.new({ text: "S" });
  const bar = await menu.Menu.new();
  return { item, check, sub, bar };
}

import { beforeEach, describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";
import { FakeMenuHost } from "./fake-menu-host";
import { MAIN_MENU } from "../../main-page/menu-table";
import * as nm from "../native-menu";

let bridge: FakeBridge;
let host: FakeMenuHost;

const ABOUT = { name: "Vadrel Pralvedor", version: "1.2.0", comments: "Configuração da projeção das legendas (para os técnicos das salas)." };
const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  bridge = installBridge("main");
  host = new FakeMenuHost(bridge);
});

async function build(actions: Record<string, () => unknown> = {}, checks: Record<string, boolean> = { themeAuto: true }) {
  const state = nm.initialMenuState();
  const handle = await nm.buildNativeMenu(MAIN_MENU, actions, checks, ABOUT, state);
  return { handle, state };
}

const enabled = (id: string) => host.get(id).enabled;

describe("building", () => {
  it("makes the application menu of the four submenus, as it stands before the presentation opens", async () => {
    await build();
    expect(host.outline()).toEqual([
      "Configuração",
      "  Abrir configuração… [projCfgOpen] CmdOrCtrl+O",
      "  Gravar configuração… [projCfgSave] CmdOrCtrl+S",
      "  -",
      "  Repor a Predefinição [projCfgReset]",
      "  -",
      "  Sair [quit]",
      "Projeção",
      "  Contornos (depuração)  (L) [projDebug] ( ) (off)",
      "  Grelha  (G) [projTest] ( ) (off)",
      "  -",
      "  Trocar os ecrãs (controlador ⇄ projeção) [projSwap] (off)",
      "  Projetar em (off)",
      "    (só durante a apresentação) [] (off)",
      "  Repor a projeção [projScreen] (off)",
      "Ver",
      "  Tema",
      "    Automático [themeAuto] (x)",
      "    Claro [themeLight] ( )",
      "    Escuro [themeDark] ( )",
      "Ajuda",
      "  Verificar atualizações… [projCfgUpdates]",
      "  -",
      "  <About> Acerca do Vadrel Pralvedor",
    ]);
  });

  it("gives the About item the About box's data", async () => {
    await build();
    const about = bridge.calls.find((c) => c.command === "plugin:menu|new" && (c.args.options as { item?: string }).item === "About");
    expect(about?.args.options).toEqual({ item: "About", text: "Acerca do Vadrel Pralvedor", about: ABOUT });
  });

  it.each([
    [{ themeLight: true }, ["themeLight"]],
    [{ themeDark: true }, ["themeDark"]],
    [{}, []],
  ])("ticks only the theme items given as checked (%j)", async (checks, ticked) => {
    await build({}, checks);
    const checked = ["themeAuto", "themeLight", "themeDark", "projDebug", "projTest"].filter((id) => host.get(id).checked);
    expect(checked).toEqual(ticked);
  });

  it("makes an item whose shortcut the host refuses without it, and still knows the shortcut", async () => {
    host.refuseAccelerators = true;
    const { handle } = await build();
    expect(host.get("projCfgSave").accelerator).toBeNull();
    expect(host.get("projCfgSave").text).toBe("Gravar configuração…");
    expect(handle.accelerator("projCfgSave")).toBe("CmdOrCtrl+S");
    expect(handle.accelerator("projCfgOpen")).toBe("CmdOrCtrl+O");
    expect(handle.accelerator("quit")).toBeNull();
  });

  it("runs the action of the chosen id, looked up when chosen; an id without one does nothing", async () => {
    const actions: Record<string, () => unknown> = { projCfgUpdates: vi.fn() };
    await build(actions);
    actions.quit = vi.fn();
    bridge.fire("fw://menu", "quit");
    bridge.fire("fw://menu", "projCfgReset");
    expect(actions.quit).toHaveBeenCalledTimes(1);
    expect(actions.projCfgUpdates).not.toHaveBeenCalled();
  });

  it("fails as a whole when the menu bar cannot be made the application menu", async () => {
    bridge.answers.set("plugin:menu|set_as_app_menu", () => {
      throw "window not found: main";
    });
    await expect(build()).rejects.toBe("window not found: main");
  });
});

describe("the handle", () => {
  it("enables the projection items and Projetar em once presenting in test mode, except swap and reopen", async () => {
    const { handle } = await build();
    handle.setPresenting(true);
    await flush();
    expect(host.get("Projetar em").enabled).toBe(true);
    expect(["projDebug", "projTest", "projSwap", "projScreen", "quit"].map(enabled)).toEqual([false, false, false, false, true]);
    handle.setTestMode(true);
    await flush();
    expect(["projDebug", "projTest", "projSwap", "projScreen"].map(enabled)).toEqual([true, true, false, false]);
    handle.setAvailable("projSwap", true);
    await flush();
    expect(enabled("projSwap")).toBe(true);
  });

  it("changes nothing when setPresenting is given the value it has", async () => {
    const { handle } = await build();
    handle.setPresenting(true);
    handle.setAvailable("projSwap", true);
    await flush();
    const before = bridge.calls.length;
    handle.setPresenting(true);
    handle.setTestMode(false);
    handle.setAvailable("projSwap", true);
    await flush();
    expect(bridge.calls.length).toBe(before);
    expect(enabled("projSwap")).toBe(true);
  });

  it("leaving the presenting state turns test mode off and disables the projection items again", async () => {
    const { handle, state } = await build();
    handle.setPresenting(true);
    handle.setTestMode(true);
    handle.setPresenting(false);
    await flush();
    expect(state.testMode).toBe(false);
    expect(state.unavailable.size).toBe(0);
    expect(host.get("Projetar em").enabled).toBe(false);
    expect(["projDebug", "projTest", "projSwap", "projScreen"].map(enabled)).toEqual([false, false, false, false]);
  });

  it.each(["projCfgSave", "nothing", "Projetar em"])("setChecked with %s, not a check item of this menu, changes nothing", async (id) => {
    const { handle } = await build();
    const before = bridge.calls.length;
    handle.setChecked(id, true);
    await flush();
    expect(bridge.calls.length).toBe(before);
  });

  it("ignores a failed state change", async () => {
    const { handle } = await build();
    bridge.answers.set("plugin:menu|set_checked", () => {
      throw "gone";
    });
    const rejections: unknown[] = [];
    const onRejection = (e: PromiseRejectionEvent) => rejections.push(e.reason);
    window.addEventListener("unhandledrejection", onRejection);
    handle.setChecked("projTest", true);
    await flush();
    window.removeEventListener("unhandledrejection", onRejection);
    expect(rejections).toEqual([]);
  });
});

describe("setScreens", () => {
  const entry = (text: string, checked = false, enabled?: boolean) => ({ text, checked, enabled, action: vi.fn() });

  it("replaces the whole content of Projetar em, in order, and the entries act when chosen", async () => {
    const { handle } = await build();
    const a = entry("A (1920×1080) · controlador", false, false);
    const here = entry("Esta janela (sem 2.º ecrã)", true);
    await handle.setScreens([a, entry("B (1920×1080)"), { sep: true }, here]);
    expect(host.outline(host.get("Projetar em").rid)).toEqual([
      "A (1920×1080) · controlador [] ( ) (off)",
      "B (1920×1080) [] ( )",
      "-",
      "Esta janela (sem 2.º ecrã) [] (x)",
    ]);
    bridge.fire("fw://menu", host.childrenOf("Projetar em")[3].id);
    expect(here.action).toHaveBeenCalledTimes(1);
    expect(a.action).not.toHaveBeenCalled();
  });

  it("ends with the list of the last of overlapping calls", async () => {
    const { handle } = await build();
    const first = handle.setScreens([entry("A"), entry("B")]);
    const second = handle.setScreens([entry("C")]);
    await Promise.all([first, second]);
    expect(host.outline(host.get("Projetar em").rid)).toEqual(["C [] ( )"]);
  });

  it.each([
    ["removing", "failRemove", "Menu Projetar em (limpar):", "remove refused"],
    ["appending", "failAppend", "Menu Projetar em:", "append refused"],
  ] as const)("writes a failure while %s to the console and settles", async (_name, flag, text, reason) => {
    const { handle } = await build();
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    host[flag] = true;
    await expect(handle.setScreens([entry("A")])).resolves.toBeUndefined();
    expect(errors).toHaveBeenCalledWith(text, reason);
    errors.mockRestore();
  });
});

// The native menu as the page start wires it: the theme marks, "Sair", and a failed build.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installBridge, type FakeBridge } from "../../framework/test/fake-bridge";
import { FakeMenuHost } from "../../shell/test/fake-menu-host";
import { eventually } from "../../test-support/eventually";
import { loadSettings, settings } from "../../shell/settings";
import * as start from "../menu-start";
import { createConfigScreen } from "../../projection/config-screen/config-edition";

let bridge: FakeBridge;
let host: FakeMenuHost;

const THEMES = ["themeAuto", "themeLight", "themeDark"];
const ticked = () => THEMES.filter((id) => host.get(id).checked);
const flush = () => new Promise((r) => setTimeout(r, 0));

async function started(theme: string) {
  localStorage.clear();
  bridge = installBridge("main");
  host = new FakeMenuHost(bridge);
  loadSettings();
  settings.theme = theme;
  expect(await start.startNativeMenu(createConfigScreen())).not.toBeNull();
}

describe("wired at start", () => {
  beforeEach(() => vi.restoreAllMocks());

  it.each([
    ["light", ["themeLight"]],
    ["dark", ["themeDark"]],
    ["auto", ["themeAuto"]],
  ])("ticks the stored theme %s", async (theme, expected) => {
    await started(theme);
    expect(ticked()).toEqual(expected);
  });

  it.each([
    ["themeDark", "dark"],
    ["themeLight", "light"],
    ["themeAuto", "auto"],
  ])("choosing %s stores that theme and leaves exactly its item ticked", async (id, theme) => {
    await started("light");
    // The host ticks a check item by itself when it is chosen.
    host.get(id).checked = !host.get(id).checked;
    bridge.fire("fw://menu", id);
    await flush();
    expect(settings.theme).toBe(theme);
    expect(ticked()).toEqual([id]);
  });

  it("closes the page's own window on Sair", async () => {
    await started("auto");
    bridge.fire("fw://menu", "quit");
    await eventually(() => expect(bridge.calls.some((c) => c.command === "plugin:window|close")).toBe(true));
    expect(bridge.calls.filter((c) => c.command === "plugin:window|close").map((c) => c.args)).toEqual([{ label: "main" }]);
  });

  it("writes a failed build to the console as Menu nativo: and keeps no handle", async () => {
    localStorage.clear();
    bridge = installBridge("main");
    host = new FakeMenuHost(bridge);
    bridge.answers.set("plugin:menu|set_as_app_menu", () => {
      throw "no window";
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    loadSettings();
    await expect(start.startNativeMenu(createConfigScreen())).resolves.toBeNull();
    expect(errors).toHaveBeenCalledWith("Menu nativo:", "no window");
  });
});

describe("menuActions", () => {
  it("has an action for every item id of the menu, and no other", async () => {
    const { menuActions } = await import("../menu-start");
    const { MENU_TABLE } = await import("../menu-table");
    const ids: string[] = [];
    const walk = (rows: (typeof MENU_TABLE)[number]["rows"]) => {
      for (const r of rows) {
        if ("kind" in r && (r.kind === "plain" || r.kind === "check")) ids.push(r.id);
        if ("kind" in r && r.kind === "submenu") walk(r.rows);
      }
    };
    for (const m of MENU_TABLE) walk(m.rows);
    expect(Object.keys(menuActions(createConfigScreen())).sort()).toEqual(ids.sort());
  });
});

describe("themeChecks", () => {
  it.each([
    ["auto", { themeAuto: true, themeLight: false, themeDark: false }],
    ["dark", { themeAuto: false, themeLight: false, themeDark: true }],
    ["sepia", { themeAuto: false, themeLight: false, themeDark: false }],
  ])("%s", async (theme, checks) => {
    const { themeChecks } = await import("../menu-start");
    expect(themeChecks(theme)).toEqual(checks);
  });
});

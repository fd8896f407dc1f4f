// The configuration screen as it starts on a computer with one monitor, and how it is left.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { installBridge, type FakeBridge } from "../../../framework/test/fake-bridge";
import { installDialogPolyfill } from "../../../shell/test/dialog-polyfill";
import { prepareViewPage, press, settingsWrites } from "./view-fixture";
import { eventually } from "../../../test-support/eventually";
import * as edition from "../config-edition";
import type { ConfigStore } from "../config-store";
import type { PresentationView } from "../presentation-view";
import { loadSettings, settings } from "../../../shell/settings";

const A = { name: "A", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };

let bridge: FakeBridge;
let screen: edition.ConfigScreen;
let view: PresentationView;
let store: ConfigStore;
let footerTexts: string[];
let footerWatch: MutationObserver;

const $ = <T extends Element = HTMLElement>(sel: string) => document.querySelector<T>(sel)!;
const overlay = () => $("#present");
const stored = () => JSON.parse(localStorage.getItem("sulmeta.settings") ?? "null");
const dialogs = () => [...document.querySelectorAll<HTMLDialogElement>("dialog[open]")];
const closeRequests = () => bridge.calls.filter((c) => c.command === "plugin:window|close");

beforeAll(async () => {
  installDialogPolyfill();
  prepareViewPage();
  bridge = installBridge("main");
  bridge.answers.set("plugin:window|available_monitors", () => [A]);
  bridge.answers.set("plugin:window|current_monitor", () => A);
  bridge.answers.set("plugin:window|get_all_windows", () => ["main"]);
  screen = edition.createConfigScreen();
  ({ view, store } = screen);
  loadSettings();
  screen.profile.loadActiveProfile();
  footerTexts = [];
  // Every text the footer's message is given, in order, batched records included.
  footerWatch = new MutationObserver((records) => {
    for (const r of records) {
      if (!(r.target instanceof HTMLElement) || !r.target.classList.contains("pmsg")) continue;
      r.addedNodes.forEach((n) => footerTexts.push(n.textContent ?? ""));
    }
  });
  footerWatch.observe(document.body, { childList: true, subtree: true });
  const started = edition.startConfigEdition(screen);
  await started;
  await Promise.resolve();
});

afterEach(() => dialogs().forEach((d) => d.close()));
afterAll(() => footerWatch.disconnect());

describe("start with one monitor", () => {
  it("marks the page, titles it Vadrel Pralvedor and asks the host for that title", () => {
    expect(document.body.classList.contains("pralvedor")).toBe(true);
    expect(document.title).toBe("Vadrel Pralvedor");
    expect(bridge.calls.filter((c) => c.command === "plugin:window|set_title").map((c) => c.args)).toEqual([
      { label: "main", value: "Vadrel Pralvedor" },
    ]);
  });

  it("creates the profile Configuração as a new profile and makes it active, in storage too", () => {
    const p = stored().profiles["Configuração"];
    expect(stored().profile).toBe("Configuração");
    expect(p).toMatchObject({ v: 2, font: "arial", weight: 400, grid: 0.5, area: { t: 58.05, b: 1.68 } });
    expect(settings.subFont).toBe("arial");
  });

  it("opens no projection window and says the preview is on this screen", () => {
    expect(bridge.calls.some((c) => c.command === "plugin:webview|create_webview_window")).toBe(false);
    expect(store.projectionMonitor()).toBeNull();
    expect(store.projectionOutput()).toBeNull();
    expect($(".ph b").textContent).toBe("Vadrel Pralvedor");
    expect($(".pout").textContent).toBe("neste ecrã · perfil Configuração");
  });

  it("is in configuration mode with test mode, the panel and the grid on", () => {
    expect(view.configMode()).toBe(true);
    expect(view.testMode()).toBe(true);
    expect($(".pconf [data-k=font]")).not.toBeNull();
    expect(store.screenState().test).toBe(true);
    expect($<HTMLInputElement>(".pconf [data-k=grid]").checked).toBe(true);
    expect(store.presentationBusy()).toBe(false);
  });

  it("flashed \"Grelha ligada\" once, in the footer", () => {
    expect(footerTexts).toEqual(["Grelha ligada"]);
    expect($("#msg").textContent).toBe("");
  });

  it("does not open a second view", async () => {
    await edition.presentText(screen, edition.sampleText, "Outra");
    expect(document.querySelectorAll("#present")).toHaveLength(1);
  });
});

describe("keys of this edition", () => {
  it("C does nothing", () => {
    const before = JSON.stringify(store.screenState());
    press("c", overlay());
    expect(JSON.stringify(store.screenState())).toBe(before);
  });

  it.each([
    ["l", "debug", "Contornos ligados"],
    ["l", "debug", "Contornos desligados"],
    ["g", "test", "Grelha desligada"],
    ["g", "test", "Grelha ligada"],
  ] as const)("%s switches %s and flashes %s", (key, field, text) => {
    const before = store.screenState()[field];
    press(key, overlay());
    expect(store.screenState()[field]).toBe(!before);
    expect($(".pmsg").textContent).toBe(text);
  });
});

describe("leaving", () => {
  it("Escape asks the quit question with its texts; Continuar keeps the panel and the keyboard", async () => {
    press("Escape", overlay());
    const [dialog] = await eventually(() => {
      const open = dialogs();
      expect(open).toHaveLength(1);
      return open;
    });
    expect(dialog.querySelector(".uid-m")!.textContent).toBe(
      "Sair do Vadrel Pralvedor?\n\nA configuração fica neste computador: da próxima vez, continua daqui. Para a enviar à Vadrel, use antes Gravar configuração…",
    );
    expect([...dialog.querySelectorAll(".foot button")].map((b) => b.textContent)).toEqual(["Continuar", "Sair"]);

    press("Escape", overlay());
    expect(dialogs()).toHaveLength(1);

    dialog.querySelector<HTMLButtonElement>('[data-r="0"]')!.click();
    await eventually(() => expect(document.activeElement).toBe(overlay()));
    expect(view.configMode()).toBe(true);
    expect(closeRequests()).toEqual([]);
  });

  it("Sair asks the host to close the main window, with no further question", async () => {
    press("Escape", overlay());
    const dialog = await eventually(() => dialogs()[0]!);
    dialog.querySelector<HTMLButtonElement>('[data-r="1"]')!.click();
    await eventually(() => expect(closeRequests().map((c) => c.args)).toEqual([{ label: "main" }]));
    expect(dialogs()).toEqual([]);
    expect(document.title).toBe("Vadrel Pralvedor");
  });
});

describe("what the view reports is stored", () => {
  it("a centring stores the area and copies it into the profile", () => {
    $<HTMLButtonElement>('.pcen button[data-c="v"]').click();
    expect(settings.projArea).toMatchObject({ t: 29.87, b: 29.87 });
    expect(stored().projArea).toMatchObject({ t: 29.87, b: 29.87 });
    expect(stored().profiles["Configuração"].area).toMatchObject({ t: 29.87, b: 29.87 });
  });

  it("the grid slider stores the opacity and copies it into the profile", () => {
    const slider = $<HTMLInputElement>(".pgrid input");
    slider.value = "80";
    slider.dispatchEvent(new Event("input"));
    expect(stored().projGrid).toBe(0.8);
    expect(stored().profiles["Configuração"].grid).toBe(0.8);
  });

  it.each<[string, number, () => void]>([
    [
      "a centring",
      1,
      () => {
        // Drawn only: the centring then has margins to change.
        view.updateScreenState({ area: { l: 2, r: 6 } });
        $<HTMLButtonElement>('.pcen button[data-c="h"]').click();
      },
    ],
    [
      "a move of the grid slider",
      1,
      () => {
        const slider = $<HTMLInputElement>(".pgrid input");
        slider.value = "35";
        slider.dispatchEvent(new Event("input"));
      },
    ],
    ["the outlines switched with L", 0, () => press("l", overlay())],
  ])("%s writes the settings %i times, the profile already holding the change", async (_name, count, change) => {
    const writes = await settingsWrites(change);
    expect(writes).toHaveLength(count);
    for (const text of writes) {
      const record = JSON.parse(text);
      expect(record.profiles["Configuração"]).toMatchObject({ area: record.projArea, grid: record.projGrid });
    }
    if (count > 0) expect(JSON.parse(writes[0]).projArea).toMatchObject({ l: 4, r: 4 });
  });

  it("the window title stays Vadrel Pralvedor after the changes", () => {
    expect(bridge.calls.filter((c) => c.command === "plugin:window|set_title")).toHaveLength(1);
    expect(document.title).toBe("Vadrel Pralvedor");
  });
});

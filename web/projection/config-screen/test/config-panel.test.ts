// The panel on the configuration screen: its fields, their limits, and what each change
// stores. One screen for the whole file, outside the host.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { prepareViewPage, settingsWrites } from "./view-fixture";
import { createConfigScreen, startConfigEdition } from "../config-edition";
import type { ConfigStore } from "../config-store";
import type { PresentationView } from "../presentation-view";
import { loadSettings, settings } from "../../../shell/settings";

let view: PresentationView;
let store: ConfigStore;

const field = <T extends HTMLElement = HTMLInputElement>(k: string) => document.querySelector<T>(`.pconf [data-k="${k}"]`)!;
const stored = () => JSON.parse(localStorage.getItem("sulmeta.settings") ?? "null");
const storedProfile = () => stored().profiles["Configuração"];

function type(k: string, value: string, event: "input" | "change" = "input"): void {
  const f = field<HTMLInputElement | HTMLSelectElement>(k);
  f.focus();
  f.value = value;
  f.dispatchEvent(new Event(event, { bubbles: true }));
}

beforeAll(async () => {
  prepareViewPage();
  const screen = createConfigScreen();
  ({ view, store } = screen);
  loadSettings();
  screen.profile.loadActiveProfile();
  await startConfigEdition(screen);
});

afterAll(() => (document.activeElement as HTMLElement | null)?.blur());

describe("the panel of a new profile", () => {
  it("holds the fields in order", () => {
    const keys = [...document.querySelectorAll<HTMLElement>(".pconf [data-k]")].map((e) => e.dataset.k);
    expect(keys).toEqual(["cfopen", "cfreset", "cfsave", "font", "weight", "l", "r", "t", "b", "v", "s", "bg", "inv", "fg", "sh", "grid", "debug", "olc", "olw", "ols"]);
  });

  it("puts the three file buttons in one row under the heading, the save button primary", () => {
    const row = document.querySelector<HTMLElement>(".pconf .pfbtns")!;
    expect(row.previousElementSibling?.textContent).toBe("Configuração (fica neste computador)");
    const buttons = [...row.querySelectorAll<HTMLButtonElement>("button")].map((b) => [b.dataset.k, b.textContent, b.title, b.classList.contains("primary")]);
    expect(buttons).toEqual([
      ["cfopen", "Abrir configuração…", "Continuar uma configuração gravada antes (ou um perfil enviado pela Vadrel)", false],
      ["cfreset", "Repor a Predefinição", "Voltar à Predefinição (como no slide do PowerPoint)", false],
      ["cfsave", "Gravar configuração…", "Gravar num ficheiro (.json) para enviar à Vadrel", true],
    ]);
  });

  it("shows the new profile's values, with the grid on from the start", () => {
    const values = ["font", "weight", "l", "r", "t", "b", "v", "s", "bg", "fg", "sh", "olc", "olw", "ols"].map((k) => field(k).value);
    expect(values).toEqual(["arial", "400", "0.0", "0.0", "58.05", "1.68", "center", "90", "#000000", "#ffffff", "1", "#3fa9f5", "3", "dashed"]);
    expect([field("grid").checked, field("debug").checked]).toEqual([true, false]);
  });

  it("labels the fields and lists their choices", () => {
    const label = (k: string) => document.querySelector(`label[for="${field(k).id}"]`)!.textContent;
    expect(["l", "r", "t", "b", "s", "olw", "grid", "debug"].map(label)).toEqual([
      "Margem esquerda",
      "Margem direita",
      "Margem de cima",
      "Margem de baixo",
      "Tamanho da letra (%)",
      "Caixa das legendas: espessura (px, ecrã Full HD)",
      "GrelhaG",
      "ContornosL",
    ]);
    const options = (k: string) => [...field<HTMLSelectElement>(k).options].map((o) => [o.value, o.textContent]);
    expect(options("font")).toEqual([
      ["atkinson", "Atkinson Hyperlegible Next"],
      ["source", "Source Sans 3"],
      ["arial", "Arial"],
    ]);
    expect(options("weight")).toEqual([["400", "Normal"], ["500", "Médio"], ["600", "Seminegrito"]]);
    expect(options("sh")).toEqual([["0", "Sem sombra"], ["1", "Suave (como no PowerPoint)"], ["2", "Forte"]]);
    expect(options("ols")).toEqual([["dashed", "Tracejada"], ["dotted", "Pontilhada"], ["solid", "Contínua"]]);
    expect(options("v")).toEqual([["flex-start", "Em cima"], ["center", "Ao centro"], ["flex-end", "Em baixo"]]);
  });

  it.each([
    ["l", "0", "45", "0.5"],
    ["t", "0", "90", "0.5"],
    ["s", "30", "250", "5"],
    ["olw", "1", "20", "1"],
  ])("gives %s the range %s to %s in steps of %s", (k, min, max, step) => {
    expect([field(k).min, field(k).max, field(k).step]).toEqual([min, max, step]);
  });
});

describe("a change in the panel", () => {
  beforeEach(() => {
    // Back to known margins before each row.
    view.updateScreenState({ area: { l: 0, r: 0, t: 58.05, b: 1.68, s: 0.9 } });
    (document.activeElement as HTMLElement | null)?.blur();
  });

  it.each<[string, string, string, Record<string, number>]>([
    ["50 as the left margin gives 45", "l", "50", { l: 45 }],
    ["12.34 as the left margin is kept", "l", "12.34", { l: 12.34 }],
    ["an emptied left margin gives 0", "l", "", { l: 0 }],
    ["an emptied size gives 30 %", "s", "", { s: 0.3 }],
    ["300 % gives 250 %", "s", "300", { s: 2.5 }],
    ["a top margin of 90 is accepted", "t", "90", { t: 90 }],
  ])("%s, on screen, in the settings and in the profile", (_name, k, value, expected) => {
    type(k, value);
    expect(store.screenState().area).toMatchObject(expected);
    expect(stored().projArea).toMatchObject(expected);
    expect(storedProfile().area).toMatchObject(expected);
  });

  it("writes the settings once per change, with the profile already holding it", async () => {
    const writes = await settingsWrites(() => {
      type("l", "3");
      type("olw", "5");
      type("font", "source", "change");
    });
    expect(writes).toHaveLength(3);
    const [margin, outline, font] = writes.map((w) => JSON.parse(w));
    expect([margin.projArea.l, margin.profiles["Configuração"].area.l]).toEqual([3, 3]);
    expect([outline.projOutline.width, outline.profiles["Configuração"].outline.width]).toEqual([5, 5]);
    expect([font.subFont, font.profiles["Configuração"].font]).toEqual(["source", "source"]);
  });

  it("accepts top and bottom margins of 90 together", () => {
    type("t", "90");
    type("b", "90", "change");
    expect(storedProfile().area).toMatchObject({ t: 90, b: 90 });
  });

  it("never overwrites the field being typed in, and updates the others", () => {
    type("l", "12.3");
    view.updateScreenState({ area: { l: 20, r: 7.5 } });
    expect(field("l").value).toBe("12.3");
    expect(field("r").value).toBe("7.5");
  });

  it("shows margins from the preview with two decimals or one", () => {
    view.updateScreenState({ area: { l: 12.5, r: 10, t: 58.05, b: 0 } });
    expect(["l", "r", "t", "b"].map((k) => field(k).value)).toEqual(["12.5", "10.0", "58.05", "0.0"]);
  });

  it("corrects every area and look field at once from any one of them", () => {
    view.updateScreenState({ area: { r: 70 }, look: { bg: "red" } });
    field("r").value = "70";
    type("v", "flex-start", "change");
    expect(storedProfile().area).toMatchObject({ r: 45, v: "flex-start" });
    expect(storedProfile().look.bg).toBe("#000000");
  });

  it("Inverter swaps the colours and the profile holds both", () => {
    view.updateScreenState({ look: { bg: "#000000", fg: "#ffffff" } });
    field<HTMLButtonElement>("inv").click();
    expect(store.screenState().look).toMatchObject({ bg: "#ffffff", fg: "#000000" });
    expect(storedProfile().look).toMatchObject({ bg: "#ffffff", fg: "#000000" });
  });

  it("the shadow list stores a number", () => {
    type("sh", "2", "change");
    expect(storedProfile().look.shadow).toBe(2);
  });
});

describe("outline fields", () => {
  it.each([
    ["0", 3],
    ["", 3],
    ["25", 20],
    ["7", 7],
  ])("a width of %j gives %d", (value, width) => {
    type("olw", value);
    expect(store.screenState().outline.width).toBe(width);
    expect(storedProfile().outline.width).toBe(width);
  });

  it("turns the outlines on when they were off, and flashes it", () => {
    view.updateScreenState({ debug: false });
    type("ols", "solid", "change");
    expect(store.screenState().debug).toBe(true);
    expect(document.querySelector(".pmsg")!.textContent).toBe("Contornos ligados");
    expect(field("debug").checked).toBe(true);
    expect(storedProfile().outline.style).toBe("solid");
  });

  it("keeps the outlines on when they were on", () => {
    type("olc", "#00ff00");
    expect(store.screenState().debug).toBe(true);
    expect(storedProfile().outline.color).toBe("#00ff00");
  });
});

describe("grid and outline check boxes", () => {
  it.each([
    ["grid", "test"],
    ["debug", "debug"],
  ] as const)("%s switches the %s layer, and the box follows the state", (k, layer) => {
    const before = store.screenState()[layer];
    const box = field(k);
    box.click();
    expect(store.screenState()[layer]).toBe(!before);
    expect(box.checked).toBe(!before);
  });
});

describe("font and weight", () => {
  it("apply at once, store, flash, and set the root's font variables", () => {
    type("font", "source", "change");
    type("weight", "500", "change");
    expect(settings.subFont).toBe("source");
    expect(settings.subW).toBe(500);
    expect(storedProfile()).toMatchObject({ font: "source", weight: 500 });
    expect(document.documentElement.style.getPropertyValue("--subfont")).toBe('"Source Sans 3",Arial,sans-serif');
    expect(document.documentElement.style.getPropertyValue("--subw")).toBe("500");
    expect(document.querySelector(".pmsg")!.textContent).toBe("Letra das legendas: Source Sans 3, médio");
    expect(document.activeElement).toBe(document.getElementById("present"));
  });

  it("names the weight it applies when the profile's weight is none of the three", () => {
    store.changeLive({ subW: 700, subFont: "atkinson" });
    view.refreshPresentation();
    expect(field<HTMLSelectElement>("weight").selectedIndex).toBe(-1);
    type("font", "source", "change");
    // The empty list reads as no weight, which is drawn at 500; the flash says so.
    expect(document.documentElement.style.getPropertyValue("--subw")).toBe("500");
    expect(document.querySelector(".pmsg")!.textContent).toBe("Letra das legendas: Source Sans 3, médio");
    expect(field("weight").value).toBe("500");
    expect(storedProfile()).toMatchObject({ font: "source", weight: 500 });
  });

  it("shows no weight for one outside the three, and Atkinson for an unknown font", () => {
    store.changeLive({ subW: 700, subFont: "comic" });
    view.refreshPresentation();
    expect(field<HTMLSelectElement>("weight").selectedIndex).toBe(-1);
    expect(field("font").value).toBe("atkinson");
  });
});

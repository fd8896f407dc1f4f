// Saving, opening and resetting the configuration file from the panel's buttons, on the
// configuration screen with one monitor and the stand-in bridge as the host.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { installBridge, wireBytes, type FakeBridge } from "../../../framework/test/fake-bridge";
import { installDialogPolyfill } from "../../../shell/test/dialog-polyfill";
import { prepareViewPage } from "./view-fixture";
import { eventually } from "../../../test-support/eventually";
import { createConfigScreen, startConfigEdition } from "../config-edition";
import * as log from "../../../shell/activity-log";
import * as profile from "../../../shell/profile";
import { loadSettings, settings } from "../../../shell/settings";

const A = { name: "A", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };
const SAVED_PATH = "C:\\Users\\tecnico\\Configuração Sala.json";

let bridge: FakeBridge;

const $ = <T extends Element = HTMLElement>(sel: string) => document.querySelector<T>(sel)!;
const field = (k: string) => $<HTMLInputElement>(`.pconf [data-k="${k}"]`);
const stored = () => JSON.parse(localStorage.getItem("sulmeta.settings") ?? "null");
const openDialog = () =>
  eventually(() => {
    const dialog = document.querySelector<HTMLDialogElement>("dialog[open]");
    if (!dialog) throw new Error("no dialog open yet");
    return dialog;
  });
const noDialog = () => eventually(() => expect(document.querySelector("dialog[open]")).toBeNull());
const footer = () => $(".pmsg").textContent;
const calls = (command: string) => bridge.calls.filter((c) => c.command === command);
const written = () => calls("plugin:fs|write_text_file").map((c) => c.args);

async function fillSaveForm(values: string[] | null): Promise<HTMLDialogElement> {
  const dialog = await openDialog();
  if (values === null) {
    dialog.querySelector<HTMLButtonElement>('[data-r="0"]')!.click();
    return dialog;
  }
  dialog.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>(".uid-in").forEach((input, i) => (input.value = values[i] ?? ""));
  dialog.querySelector<HTMLButtonElement>('[data-r="1"]')!.click();
  return dialog;
}

function answerOpen(text: string | Uint8Array, path = "/home/t/perfil.json"): void {
  const bytes = typeof text === "string" ? new TextEncoder().encode(text) : text;
  bridge.answers.set("plugin:dialog|open", () => path);
  bridge.answers.set("plugin:fs|read_file", () => wireBytes(bytes));
  bridge.answers.set("plugin:fs|stat", () => ({ isFile: true, isDirectory: false, isSymlink: false, size: bytes.length, mtime: 5 }));
}

beforeAll(async () => {
  installDialogPolyfill();
  prepareViewPage();
  bridge = installBridge("main");
  bridge.answers.set("plugin:window|available_monitors", () => [A]);
  bridge.answers.set("plugin:window|current_monitor", () => A);
  bridge.answers.set("plugin:window|get_all_windows", () => ["main"]);
  const screen = createConfigScreen();
  loadSettings();
  screen.profile.loadActiveProfile();
  await startConfigEdition(screen);
});

beforeEach(() => {
  bridge.calls = [];
  for (const k of ["plugin:dialog|open", "plugin:dialog|save", "plugin:fs|read_file", "plugin:fs|stat", "plugin:fs|write_text_file"])
    bridge.answers.delete(k);
});

afterEach(() => document.querySelectorAll<HTMLDialogElement>("dialog[open]").forEach((d) => d.close()));

describe("saving", () => {
  it("asks with the form, empty at first, and a cancelled form asks for no place", async () => {
    field("cfsave").click();
    const dialog = await openDialog();
    expect(dialog.querySelector("h2")!.textContent).toBe("Gravar configuração");
    expect(dialog.querySelector(".uid-m")!.textContent).toBe("Estes dados vão com a configuração, para a Vadrel saber de onde vem.");
    expect([...dialog.querySelectorAll("label > span")].map((s) => s.textContent)).toEqual(["Sala / local", "Técnico (nome e contacto)", "Notas"]);
    const inputs = [...dialog.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>(".uid-in")];
    expect(inputs.map((i) => [i.tagName, i.value])).toEqual([["INPUT", ""], ["INPUT", ""], ["TEXTAREA", ""]]);
    expect(inputs[0].placeholder).toMatch(/^ex\.: .+ – .+$/);
    expect(inputs[1].placeholder).toBe("");
    expect(inputs[2].placeholder).toBe("ex.: ledwall P2.6, 3840 × 768; projetor no balcão");
    expect([...dialog.querySelectorAll(".foot button")].map((b) => b.textContent)).toEqual(["Cancelar", "Gravar…"]);
    await fillSaveForm(null);
    await noDialog();
    expect(calls("plugin:dialog|save")).toEqual([]);
    expect(settings.cfgInfo).toBeUndefined();
  });

  it("writes the file to the chosen place, flashes and logs its name, and keeps the form's values", async () => {
    bridge.answers.set("plugin:dialog|save", () => SAVED_PATH);
    const before = Date.now();
    field("cfsave").click();
    await fillSaveForm(["  Teatro/Sala: 1?  ", "Ana, 912 345 678", "ledwall\nbalcão"]);
    await eventually(() => expect(written()).toHaveLength(1));

    expect(calls("plugin:dialog|save")[0].args).toEqual({
      options: { defaultPath: "Configuração Teatro-Sala- 1-.json", filters: [{ name: "Perfil da projeção", extensions: ["json"] }] },
    });
    const [{ path, data }] = written() as { path: string; data: string }[];
    expect(path).toBe(SAVED_PATH);
    expect(data.endsWith("}\n")).toBe(true);
    const json = JSON.parse(data);
    expect(json.nome).toBe("Teatro/Sala: 1?");
    expect(json.perfil).toEqual(profile.normaliseProfile(stored().profiles["Configuração"]));
    expect(json.origem).toMatchObject({ app: "Vadrel Pralvedor", versao: "1.2.0", sala: "Teatro/Sala: 1?", tecnico: "Ana, 912 345 678", notas: "ledwall\nbalcão" });
    expect(json.origem.ecra).toEqual({ nome: "A", largura: 1920, altura: 1080, escala: 1, segundoEcra: false });
    expect(Date.parse(json.origem.data)).toBeGreaterThanOrEqual(before);
    expect(json.origem.data).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    await eventually(() => expect(footer()).toBe("Configuração gravada: Configuração Sala.json. Envie este ficheiro à Vadrel."));
    expect(log.logEntries().at(-1)).toMatchObject({ k: "info", c: "screen", m: "Configuração gravada: Configuração Sala.json" });
    expect(stored().cfgInfo).toEqual({ sala: "Teatro/Sala: 1?", tecnico: "Ana, 912 345 678", notas: "ledwall\nbalcão" });
  });

  it("starts the next form from the remembered values, which stay remembered when the place is not chosen", async () => {
    bridge.answers.set("plugin:dialog|save", () => null);
    field("cfsave").click();
    const dialog = await openDialog();
    const values = [...dialog.querySelectorAll<HTMLInputElement>(".uid-in")].map((i) => i.value);
    expect(values).toEqual(["Teatro/Sala: 1?", "Ana, 912 345 678", "ledwall\nbalcão"]);
    await fillSaveForm(["", "Rui", ""]);
    await eventually(() => expect(calls("plugin:dialog|save")).toHaveLength(1));
    expect(calls("plugin:dialog|save")[0].args).toMatchObject({ options: { defaultPath: "Configuração Sala.json" } });
    await noDialog();
    expect(written()).toEqual([]);
    expect(stored().cfgInfo).toEqual({ sala: "", tecnico: "Rui", notas: "" });
  });

  it.each([
    ["an error with a message", new Error("cannot write C:\\x.json: Permission denied"), "cannot write C:\\x.json: Permission denied"],
    ["plain text", "forbidden path: C:\\x.json", "forbidden path: C:\\x.json"],
    ["an object with a message", { message: "disk full" }, "disk full"],
  ])("shows and logs a refused write that comes as %s, leaving the profile alone", async (_what, failure, text) => {
    const profileBefore = JSON.stringify(stored().profiles);
    const entries = log.logEntries().length;
    bridge.answers.set("plugin:dialog|save", () => "C:\\x.json");
    bridge.answers.set("plugin:fs|write_text_file", () => {
      throw failure;
    });
    field("cfsave").click();
    await fillSaveForm(["Sala 3", "", ""]);
    const message = await eventually(() => {
      const d = document.querySelector<HTMLDialogElement>("dialog[open]:not(.uif)");
      expect(d).not.toBeNull();
      return d!;
    });
    expect(message.querySelector(".uid-m")!.textContent).toBe(`Não foi possível gravar a configuração: ${text}`);
    expect(log.logEntries().length).toBe(entries + 1);
    expect(log.logEntries().at(-1)).toMatchObject({ c: "screen" });
    expect(JSON.stringify(log.logEntries().at(-1))).toContain("Não foi possível gravar a configuração");
    expect(JSON.stringify(stored().profiles)).toBe(profileBefore);
  });
});

describe("opening", () => {
  const configText = (perfil: unknown, origem?: unknown) =>
    JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", nome: "Sala Grande", perfil, ...(origem === undefined ? {} : { origem }) });

  it("takes the profile and the hall information, fills the panel and flashes the file's name", async () => {
    const perfil = { v: 2, area: { l: 10, r: 12.5, t: 50, b: 5, v: "flex-end", s: 1.2 }, look: { bg: "#112233", fg: "#ffee00", shadow: 2 }, font: "source", weight: 600, grid: 0.3, outline: { color: "#ff0000", width: 5, style: "solid" } };
    answerOpen(configText(perfil, { sala: "Sala 2", tecnico: "Rui", notas: "n" }), "C:\\perfis\\Sala 2.json");
    field("cfopen").click();
    await eventually(() => expect(footer()).toBe("Configuração aberta: Sala 2.json"));
    expect(calls("plugin:dialog|open")[0].args).toEqual({ options: { multiple: false, filters: [{ name: "Perfil da projeção", extensions: ["json"] }] } });
    expect(stored().profiles["Configuração"]).toEqual(perfil);
    expect(stored().cfgInfo).toEqual({ sala: "Sala 2", tecnico: "Rui", notas: "n" });
    expect(["l", "r", "t", "b", "v", "s", "bg", "fg", "sh", "font", "weight", "olc", "olw", "ols"].map((k) => field(k).value)).toEqual([
      "10.0", "12.5", "50.0", "5.0", "flex-end", "120", "#112233", "#ffee00", "2", "source", "600", "#ff0000", "5", "solid",
    ]);
    expect(document.documentElement.style.getPropertyValue("--subw")).toBe("600");
  });

  it("opens a file without origin with the hall from its name, from a byte-order mark on", async () => {
    answerOpen(new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode(configText({ v: 2, font: "arial" }))]));
    field("cfopen").click();
    await eventually(() => expect(footer()).toBe("Configuração aberta: perfil.json"));
    expect(stored().cfgInfo).toEqual({ sala: "Sala Grande", tecnico: "", notas: "" });
  });

  it.each([
    ["a file that is not JSON", () => answerOpen("nada disto"), "Este ficheiro não é uma configuração da projeção."],
    ["a file that cannot be read", () => {
      answerOpen("{}");
      bridge.answers.set("plugin:fs|read_file", () => {
        throw "cannot read /home/t/perfil.json: Permission denied";
      });
    }, "Este ficheiro não é uma configuração da projeção."],
    ["a failing dialog", () => bridge.answers.set("plugin:dialog|open", () => {
      throw "o diálogo falhou";
    }), "Este ficheiro não é uma configuração da projeção."],
    ["another type", () => answerOpen(JSON.stringify({ tipo: "Outro", perfil: {} })), "Este ficheiro não é uma configuração da projeção do Vadrel."],
    ["a profile given as text", () => answerOpen(configText("arial")), "Este ficheiro não é uma configuração da projeção do Vadrel."],
  ])("refuses %s with its message and changes nothing", async (_what, arrange, message) => {
    const before = localStorage.getItem("sulmeta.settings");
    const entries = log.logEntries().length;
    arrange();
    field("cfopen").click();
    const dialog = await openDialog();
    expect(dialog.querySelector(".uid-m")!.textContent).toBe(message);
    expect(localStorage.getItem("sulmeta.settings")).toBe(before);
    expect(log.logEntries().length).toBe(entries);
  });

  it("does nothing when the open dialog is cancelled", async () => {
    const before = localStorage.getItem("sulmeta.settings");
    bridge.answers.set("plugin:dialog|open", () => null);
    field("cfopen").click();
    await eventually(() => expect(calls("plugin:dialog|open")).toHaveLength(1));
    await Promise.resolve();
    expect(calls("plugin:fs|read_file")).toEqual([]);
    expect(document.querySelector("dialog[open]")).toBeNull();
    expect(localStorage.getItem("sulmeta.settings")).toBe(before);
  });

  const reset = async () => {
    field("cfreset").click();
    (await openDialog()).querySelector<HTMLButtonElement>('[data-r="1"]')!.click();
    await eventually(() => expect(footer()).toBe("Configuração reposta: a Predefinição"));
  };

  it("opens what saving wrote to the same profile and hall information", async () => {
    await reset();
    field("t").value = "61.5";
    field("t").dispatchEvent(new Event("input"));
    field("cfsave").blur();
    bridge.answers.set("plugin:dialog|save", () => "/home/t/c.json");
    field("cfsave").click();
    await fillSaveForm(["", "Técnica Ana", "uma\nduas"]);
    await eventually(() => expect(written()).toHaveLength(1));
    await noDialog();
    const profileThen = stored().profiles["Configuração"];
    expect(profileThen.area.t).toBe(61.5);
    await reset();
    expect(stored().profiles["Configuração"].area.t).toBe(58.05);

    answerOpen((written()[0] as { data: string }).data, "/home/t/c.json");
    field("cfopen").click();
    await eventually(() => expect(footer()).toBe("Configuração aberta: c.json"));
    expect(stored().profiles["Configuração"]).toEqual(profileThen);
    expect(stored().cfgInfo).toEqual({ sala: "Sala", tecnico: "Técnica Ana", notas: "uma\nduas" });
  });
});

describe("resetting", () => {
  it("asks first in the danger style; Cancelar changes nothing", async () => {
    const before = localStorage.getItem("sulmeta.settings");
    field("cfreset").click();
    const dialog = await openDialog();
    expect(dialog.querySelector(".uid-m")!.textContent).toBe(
      "Voltar à Predefinição (como no slide do PowerPoint)? O que está agora perde-se, se não o tiver gravado num ficheiro.",
    );
    expect([...dialog.querySelectorAll(".foot button")].map((b) => [b.textContent, b.classList.contains("primary")])).toEqual([
      ["Repor", false],
      ["Cancelar", true],
    ]);
    dialog.querySelector<HTMLButtonElement>('[data-r="0"]')!.click();
    await noDialog();
    expect(localStorage.getItem("sulmeta.settings")).toBe(before);
  });

  it("Repor shows the defaults at once, keeps the hall information and flashes", async () => {
    field("l").value = "20";
    field("l").dispatchEvent(new Event("input"));
    const info = stored().cfgInfo;
    field("cfreset").click();
    (await openDialog()).querySelector<HTMLButtonElement>('[data-r="1"]')!.click();
    await eventually(() => expect(footer()).toBe("Configuração reposta: a Predefinição"));
    expect(stored().profiles["Configuração"]).toEqual(profile.newProfile());
    expect(stored().cfgInfo).toEqual(info);
    expect(["l", "t", "b", "font", "weight"].map((k) => field(k).value)).toEqual(["0.0", "58.05", "1.68", "arial", "400"]);
  });
});

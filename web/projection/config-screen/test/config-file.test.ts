// The configuration file's text, its suggested name, what reading one accepts and refuses,
// and which screen it records.
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { MonitorInfo } from "../../../shell/monitor-rect";
import { createConfigStore } from "../config-store";
import { fakeOutput } from "./view-fixture";

const screens = vi.hoisted(() => ({
  projection: null as MonitorInfo | null,
  output: false,
  main: null as MonitorInfo | null,
  mainFails: false,
}));

vi.mock("../monitors", () => ({
  mainWindowMonitor: async () => {
    if (screens.mainFails) throw "monitor query failed";
    return screens.main;
  },
}));

let file: typeof import("../config-file");
let profile: typeof import("../../../shell/profile");

beforeAll(async () => {
  file = await import("../config-file");
  profile = await import("../../../shell/profile");
});

const encode = (text: string) => new TextEncoder().encode(text);
const SCREEN = { nome: "DELL U2720Q", largura: 3840, altura: 2160, escala: 1.25, segundoEcra: true };
const WHEN = new Date(Date.UTC(2026, 2, 5, 9, 7, 3, 45));

describe("the file's text", () => {
  it("writes every member of a new profile in order, two-space JSON, text as itself, one line feed at the end", () => {
    const info = { sala: "", tecnico: "Ana Lopes, 912 345 678", notas: "ledwall P2.6\nprojetor no balcão" };
    const text = file.configurationText(info, profile.newProfile(), SCREEN, WHEN);
    expect(text).toBe(`{
  "tipo": "Vadrel Sulmeta: perfil da projeção",
  "nome": "Sala",
  "perfil": {
    "v": 2,
    "area": {
      "l": 0,
      "r": 0,
      "t": 58.05,
      "b": 1.68,
      "v": "center",
      "s": 0.9
    },
    "look": {
      "bg": "#000000",
      "fg": "#ffffff",
      "shadow": 1
    },
    "font": "arial",
    "weight": 400,
    "grid": 0.5,
    "outline": {
      "color": "#3fa9f5",
      "width": 3,
      "style": "dashed"
    }
  },
  "origem": {
    "app": "Vadrel Pralvedor",
    "versao": "1.2.0",
    "data": "2026-03-05T09:07:03.045Z",
    "sala": "",
    "tecnico": "Ana Lopes, 912 345 678",
    "notas": "ledwall P2.6\\nprojetor no balcão",
    "ecra": {
      "nome": "DELL U2720Q",
      "largura": 3840,
      "altura": 2160,
      "escala": 1.25,
      "segundoEcra": true
    }
  }
}
`);
  });

  it("writes the hall as typed in both places and completes a partial profile", () => {
    const info = { sala: 'Teatro: Sala 1/2? "A"', tecnico: "", notas: "" };
    const written = JSON.parse(file.configurationText(info, { font: "source", area: { l: 12.5 } }, SCREEN, WHEN));
    expect(written.nome).toBe('Teatro: Sala 1/2? "A"');
    expect(written.origem.sala).toBe('Teatro: Sala 1/2? "A"');
    expect(Object.keys(written.perfil)).toEqual(["v", "area", "look", "font", "weight", "grid", "outline"]);
    expect(written.perfil.area).toEqual({ l: 12.5, r: 0, t: 58.05, b: 1.68, v: "center", s: 0.9 });
    expect(written.perfil.font).toBe("source");
  });
});

describe("the suggested file name", () => {
  it.each([
    ["", "Configuração Sala.json"],
    ["Teatro Aveirense", "Configuração Teatro Aveirense.json"],
    ["Teatro/Sala: 1?", "Configuração Teatro-Sala- 1-.json"],
    ['a\\b/c:d*e?f"g<h>i|j', "Configuração a-b-c-d-e-f-g-h-i-j.json"],
    ["Cine – Sala Ó", "Configuração Cine – Sala Ó.json"],
  ])("for the hall %j is %j", (sala, expected) => {
    expect(file.suggestedFileName(sala)).toBe(expected);
  });
});

describe("reading a file", () => {
  const good = (extra: Record<string, unknown> = {}) =>
    JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", nome: "Sala Grande", perfil: { v: 2, font: "source" }, ...extra });

  it.each([
    ["not JSON", "{ isto não é json", "first"],
    ["empty", "", "first"],
    ["JSON null", "null", "second"],
    ["a number", "42", "second"],
    ["another type", JSON.stringify({ tipo: "outra coisa", perfil: {} }), "second"],
    ["the type in other letter case", JSON.stringify({ tipo: "vadrel sulmeta: perfil da projeção", perfil: {} }), "second"],
    ["no type", JSON.stringify({ perfil: {} }), "second"],
    ["no profile", JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção" }), "second"],
    ["a null profile", JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", perfil: null }), "second"],
    ["a profile given as text", JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", perfil: "arial" }), "second"],
    ["a profile given as a number", JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", perfil: 2 }), "second"],
  ])("refuses %s", (_what, text, which) => {
    const expected = which === "second" ? file.NOT_OUR_CONFIGURATION : file.NOT_A_CONFIGURATION;
    expect(file.readConfiguration(encode(text))).toEqual({ ok: false, message: expected });
  });

  it("gives the two refusal messages their texts", () => {
    expect(file.NOT_A_CONFIGURATION).toBe("Este ficheiro não é uma configuração da projeção.");
    expect(file.NOT_OUR_CONFIGURATION).toBe("Este ficheiro não é uma configuração da projeção do Vadrel.");
  });

  it.each([
    ["full origin", { origem: { sala: "Sala 2", tecnico: "Rui", notas: "n" } }, { sala: "Sala 2", tecnico: "Rui", notas: "n" }],
    ["no origin: the hall from nome", {}, { sala: "Sala Grande", tecnico: "", notas: "" }],
    ["an empty origin hall: nome", { origem: { sala: "", tecnico: "Rui" } }, { sala: "Sala Grande", tecnico: "Rui", notas: "" }],
    ["no hall anywhere", { nome: "", origem: {} }, { sala: "", tecnico: "", notas: "" }],
    ["an origin that is not an object", { origem: "x" }, { sala: "Sala Grande", tecnico: "", notas: "" }],
    ["members that are not texts", { nome: 7, origem: { sala: 3, tecnico: null, notas: ["a"] } }, { sala: "", tecnico: "", notas: "" }],
  ])("takes the hall information with %s", (_what, extra, info) => {
    const read = file.readConfiguration(encode(good(extra)));
    expect(read).toMatchObject({ ok: true, info });
  });

  it("takes the profile through the version migration only, out-of-range values and all", () => {
    const perfil = { v: 2, area: { l: 80, r: 0, t: 10, b: 10, v: "center", s: 9 }, font: "comic", weight: 900, grid: 0.2 };
    const read = file.readConfiguration(encode(JSON.stringify({ tipo: file.profileFileType, perfil })));
    expect(read).toEqual({ ok: true, profile: perfil, info: { sala: "", tecnico: "", notas: "" } });
  });

  it("takes a profile given as a list, as an empty record", () => {
    const read = file.readConfiguration(encode(JSON.stringify({ tipo: file.profileFileType, perfil: [1, 2] })));
    expect(read).toMatchObject({ ok: true, profile: { v: 2 } });
  });

  it("skips a leading byte-order mark and replaces invalid bytes", () => {
    const body = encode(good({ origem: { notas: "X" } }));
    const notes = body.indexOf(0x58);
    const bytes = new Uint8Array([0xef, 0xbb, 0xbf, ...body]);
    bytes[notes + 3] = 0xff;
    expect(file.readConfiguration(bytes)).toMatchObject({ ok: true, info: { notas: "\ufffd" } });
  });

  it("reads back what it writes, an empty hall coming back as Sala", () => {
    const p = { ...profile.newProfile(), font: "source" as const, weight: 600, area: { l: 5, r: 5, t: 60, b: 2, v: "flex-end" as const, s: 1.25 } };
    const text = file.configurationText({ sala: "", tecnico: "Rui, 912", notas: "a\nb" }, p, SCREEN, WHEN);
    expect(file.readConfiguration(encode(text))).toEqual({ ok: true, profile: p, info: { sala: "Sala", tecnico: "Rui, 912", notas: "a\nb" } });
  });
});

// A store holding the monitor and the output the case names.
function screenStore() {
  const store = createConfigStore();
  store.setProjectionMonitor(screens.projection);
  store.setOutput(screens.output ? fakeOutput("B") : null);
  return store;
}

describe("the screen it records", () => {
  const B: MonitorInfo = { name: "B", position: { x: 1920, y: 0 }, size: { width: 3840, height: 2160 }, scaleFactor: 1.5 };
  const A: MonitorInfo = { name: null, position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 0 };

  beforeEach(() => {
    Object.assign(screens, { projection: null, output: false, main: null, mainFails: false });
  });

  it("is the projection monitor while a projection is shown", async () => {
    Object.assign(screens, { projection: B, output: true, main: A });
    expect(await file.screenInfo(screenStore())).toEqual({ nome: "B", largura: 3840, altura: 2160, escala: 1.5, segundoEcra: true });
  });

  it("is the main window's monitor without a projection, an unnamed one with the empty name and scale 1", async () => {
    Object.assign(screens, { projection: B, output: false, main: A });
    expect(await file.screenInfo(screenStore())).toEqual({ nome: "", largura: 1920, altura: 1080, escala: 1, segundoEcra: false });
  });

  it.each([
    ["no monitor answers", false],
    ["the monitor query fails", true],
  ])("is the page's own screen in physical pixels when %s", async (_what, fails) => {
    Object.assign(screens, { mainFails: fails });
    vi.stubGlobal("devicePixelRatio", 1.5);
    vi.spyOn(window.screen, "width", "get").mockReturnValue(1281);
    vi.spyOn(window.screen, "height", "get").mockReturnValue(721);
    expect(await file.screenInfo(screenStore())).toEqual({ nome: "este ecrã", largura: 1922, altura: 1082, escala: 1.5, segundoEcra: false });
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });
});

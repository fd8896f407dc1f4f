import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { fakeOutput, logFromNow, prepareViewPage } from "./view-fixture";
import { stepsFromText } from "../steps";
import { createActiveProfile } from "../active-profile";
import { createConfigStore, type ConfigStore } from "../config-store";
import { createPresentationView, type PresentationView } from "../presentation-view";
import * as settingsModule from "../../../shell/settings";

let view: PresentationView;
let store: ConfigStore;
let log: { logEntries: () => readonly import("../../../shell/activity-log").LogEntry[] };

const SAMPLE = "Um\n\nDois\ndois\n\nTrês\ntrês\ntrês\n";
const panel = { sync: vi.fn() };
const builder = vi.fn((_container: HTMLElement) => panel);
const onConfig = vi.fn();
const beforeConfigClose = vi.fn(async () => false);
const onArea = vi.fn();
const onGrid = vi.fn();
const actions = { area: vi.fn(), debug: vi.fn(), test: vi.fn() };

const $ = <T extends Element = HTMLElement>(sel: string) => document.querySelector<T>(sel)!;
const overlay = () => $("#present");

// A new page with the store, the view and the active profile that loads the view's screen.
function freshScreen(): void {
  prepareViewPage();
  log = { logEntries: logFromNow() };
  store = createConfigStore();
  view = createPresentationView(store);
  const profile = createActiveProfile(store, view);
  settingsModule.loadSettings();
  profile.loadActiveProfile();
}

function open(output = fakeOutput(), mode?: string) {
  view.openPresentation({
    slides: stepsFromText(SAMPLE),
    title: "Configuração",
    profile: "Configuração",
    output,
    mode,
    config: builder,
    onConfig,
    beforeConfigClose,
    onArea,
    onGrid,
    actions,
  });
  return output;
}

afterEach(() => vi.useRealTimers());

describe("before the view opens", () => {
  beforeAll(freshScreen);

  it("changes the screen state without drawing and answers as closed", () => {
    view.updateScreenState({ area: { t: 40 }, test: true });
    expect(store.screenState().area.t).toBe(40);
    expect(store.presenting()).toBe(false);
    expect(view.configMode()).toBe(false);
    expect(view.testMode()).toBe(false);
    expect(store.projectionOutput()).toBeNull();
    expect(document.getElementById("present")).toBeNull();
  });

  it("puts the state's font on the root element, which every screen inherits it from", () => {
    view.updateScreenState({ font: '"Source Sans 3",Arial,sans-serif', weight: "600" });
    const root = document.documentElement.style;
    expect([root.getPropertyValue("--subfont"), root.getPropertyValue("--subw")]).toEqual(['"Source Sans 3",Arial,sans-serif', "600"]);
  });

  it("ignores the operations that need a view", async () => {
    view.presentationMessage("olá");
    view.toggleProjLayer("debug");
    view.setViewTestMode(true);
    view.setProfileLabel("X");
    view.refreshPresentation();
    await view.setConfigMode(true);
    expect(store.screenState().debug).toBe(false);
    expect(document.getElementById("present")).toBeNull();
  });

  it("closes an output it is given without a view", () => {
    const output = fakeOutput();
    view.setProjectionOutput(output);
    expect(output.closed).toBe(1);
  });
});

describe("opening", () => {
  beforeAll(freshScreen);

  it.each([
    [undefined, "Apresentação iniciada: Configuração · modo RUROV · 3 passos · projeção em B"],
    ["ppt", "Apresentação iniciada: Configuração · modo PowerPoint · 7 passos · projeção em B"],
  ])("logs the start in mode %s", async (mode, message) => {
    freshScreen();
    open(fakeOutput(), mode);
    expect(log.logEntries().filter((e) => e.c === "pres").map((e) => e.m)).toEqual([message]);
  });

  it("logs a view without projection as shown in this window, and its header says so", async () => {
    freshScreen();
    view.openPresentation({ slides: stepsFromText(SAMPLE), title: "Configuração", profile: "Configuração", output: null });
    expect(log.logEntries().find((e) => e.c === "pres")?.m).toBe(
      "Apresentação iniciada: Configuração · modo RUROV · 3 passos · projeção nesta janela",
    );
    expect($(".pout").textContent).toBe("neste ecrã · perfil Configuração");
  });

  it("builds the tree: header, live screen with grid and eight handles, rows, panel, footer with the logo copy", async () => {
    freshScreen();
    open();
    const el = overlay();
    expect(el.tabIndex).toBe(-1);
    expect($(".ph b").textContent).toBe("Apresentação");
    expect($(".pcf").textContent).toBe("CONFIGURAÇÃO");
    expect($(".pscr").classList.contains("live")).toBe(true);
    expect($(".pscr").classList.contains("scr")).toBe(true);
    expect(document.querySelector(".pscr > .test > svg.grid")).not.toBeNull();
    expect([...document.querySelectorAll<HTMLElement>(".parea > [data-h]")].map((h) => h.dataset.h)).toEqual([
      "n", "s", "e", "w", "ne", "nw", "se", "sw",
    ]);
    expect([...document.querySelectorAll<HTMLButtonElement>(".pcen button")].map((b) => [b.dataset.c, b.textContent, b.title])).toEqual([
      ["h", "Centrar na horizontal", "Centrar a caixa das legendas na horizontal (margens esquerda e direita iguais)"],
      ["v", "Centrar na vertical", "Centrar a caixa das legendas na vertical (margens de cima e de baixo iguais)"],
    ]);
    expect([...document.querySelectorAll<HTMLButtonElement>(".psmp button")].map((b) => [b.dataset.s, b.textContent, b.className])).toEqual([
      ["0", "1 linha", ""],
      ["1", "2 linhas", "on"],
      ["2", "3 linhas", ""],
    ]);
    const footer = [...$(".pft").children];
    expect(footer[0].classList.contains("plogo")).toBe(true);
    expect(footer[0].id).toBe("");
    expect(footer.map((c) => c.getAttribute("class"))).toEqual(["plogo", "pti", "pov", "pmsg", "grow"]);
    expect($(".pti").textContent).toBe("Configuração");
    expect(document.activeElement).toBe(el);
  });

  it("draws black once and sends a black payload with no text", async () => {
    freshScreen();
    const output = open();
    expect(overlay().classList.contains("black")).toBe(true);
    expect($(".ptx").innerHTML).toBe("");
    expect(output.sent).toHaveLength(1);
    expect(output.sent[0]).toMatchObject({ html: "", black: true, name: "B" });
  });

  it("does nothing when opened a second time", () => {
    open();
    expect(document.querySelectorAll("#present")).toHaveLength(1);
  });
});

describe("configuration mode", () => {
  let output: ReturnType<typeof fakeOutput>;

  beforeAll(async () => {
    freshScreen();
    view.updateScreenState({ font: '"Source Sans 3",Arial,sans-serif', weight: "600" });
    output = open();
  });

  it("sent the opening payload black and empty", () => {
    expect(output.sent).toHaveLength(1);
    expect(output.sent[0]).toMatchObject({ html: "", black: true, name: "B", font: '"Source Sans 3",Arial,sans-serif', weight: "600" });
  });

  it("builds the panel on entry, draws the selected sample and calls onConfig", async () => {
    await view.setConfigMode(true);
    expect(builder).toHaveBeenCalledTimes(1);
    expect(builder.mock.calls[0][0]).toBe($(".pconf"));
    expect(view.configMode()).toBe(true);
    expect(overlay().classList.contains("config")).toBe(true);
    expect(overlay().classList.contains("black")).toBe(false);
    expect($(".ptx").querySelectorAll(".ln")).toHaveLength(2);
    expect(onConfig).toHaveBeenCalledWith(true);
    expect(output.sent.at(-1)).toMatchObject({ black: false, html: $(".ptx").innerHTML });
    expect(document.activeElement).toBe(overlay());
  });

  it("sends the whole payload at every change and syncs the panel", () => {
    const before = output.sent.length;
    panel.sync.mockClear();
    view.updateScreenState({ area: { l: 7 } });
    view.updateScreenState({ look: { bg: "#222222" } });
    expect(output.sent.length).toBe(before + 2);
    const last = output.sent.at(-1)!;
    expect(last.area.l).toBe(7);
    expect(last.look.bg).toBe("#222222");
    expect(Object.keys(last).sort()).toEqual(["area", "black", "debug", "font", "grid", "html", "look", "name", "outline", "test", "weight"]);
    expect(panel.sync).toHaveBeenCalledTimes(2);
    expect($(".pscr").style.getPropertyValue("--al")).toBe("7%");
    expect($(".parea").style.left).toBe("7%");
  });

  it("sends the payload before it styles the preview, so that the projector starts first", () => {
    const styledAtSend: string[] = [];
    const record = output.send;
    output.send = (payload) => {
      styledAtSend.push($(".pscr").style.getPropertyValue("--al"));
      record(payload);
    };
    try {
      view.updateScreenState({ area: { l: 8 } });
    } finally {
      output.send = record;
    }
    expect(output.sent.at(-1)!.area.l).toBe(8);
    expect(styledAtSend).toEqual(["7%"]);
    expect($(".pscr").style.getPropertyValue("--al")).toBe("8%");
  });

  it("keeps the panel built once and stays open when leaving is refused", async () => {
    beforeConfigClose.mockClear();
    await view.setConfigMode(false);
    expect(beforeConfigClose).toHaveBeenCalledTimes(1);
    expect(view.configMode()).toBe(true);
    await view.setConfigMode(true);
    expect(builder).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["debug", true, "Contornos ligados"],
    ["debug", false, "Contornos desligados"],
    ["test", true, "Grelha ligada"],
    ["test", false, "Grelha desligada"],
  ] as const)("toggleProjLayer %s to %s flashes %s in the footer", (which, on, text) => {
    view.toggleProjLayer(which);
    expect(store.screenState()[which]).toBe(on);
    expect($(".pmsg").textContent).toBe(text);
    expect(output.sent.at(-1)![which]).toBe(on);
    expect($(".pscr").classList.contains(which)).toBe(on);
  });

  it("shows the grid slider only while the grid is on, with its value", () => {
    view.updateScreenState({ test: false, grid: 0.35 });
    expect($(".pgrid").classList.contains("off")).toBe(true);
    view.updateScreenState({ test: true });
    expect($(".pgrid").classList.contains("off")).toBe(false);
    expect($<HTMLInputElement>(".pgrid input").value).toBe("35");
    expect($(".pgv").textContent).toBe("35%");
  });

  it("clears a footer message 3,500 ms after the last one", () => {
    vi.useFakeTimers();
    view.presentationMessage("primeira");
    vi.advanceTimersByTime(3000);
    view.presentationMessage("segunda");
    vi.advanceTimersByTime(3000);
    expect($(".pmsg").textContent).toBe("segunda");
    vi.advanceTimersByTime(500);
    expect($(".pmsg").textContent).toBe("");
  });

  it("rewrites the header when the output and the profile change", () => {
    view.setProjectionOutput(null);
    expect($(".pout").textContent).toBe("neste ecrã · perfil Configuração");
    const other = fakeOutput("HDMI-2");
    view.setProjectionOutput(other);
    expect($(".pout").textContent).toBe("a projetar em HDMI-2 · perfil Configuração");
    expect(other.sent).toHaveLength(1);
    expect(other.sent[0]).toMatchObject({ name: "HDMI-2", black: false, area: store.screenState().area });
    view.setProfileLabel("Sala 2");
    expect($(".pout").textContent).toBe("a projetar em HDMI-2 · perfil Sala 2");
    view.setProfileLabel("Configuração");
  });

  it("without a projection window no payload is sent", () => {
    const last = fakeOutput("HDMI-3");
    view.setProjectionOutput(last);
    const count = last.sent.length;
    view.setProjectionOutput(null);
    view.updateScreenState({ area: { r: 3 } });
    expect(store.screenState().area.r).toBe(3);
    expect(last.sent.length).toBe(count);
  });
});

// The configuration panel beside the preview: every value of the profile as a field.
// A change applies at once to the screens and to the live values, whose persist step stores
// them and copies them into the profile; the panel itself only shows values.

import "./config-panel.css";
import { flash } from "../../shell/flash";
import { readAreaLook, formatMargin, PANEL_LIMITS, type AreaLookTexts } from "./panel-values";
import { liveSubtitleFont } from "./active-profile";
import {
  isFontKey,
  normaliseOutline,
  SUBTITLE_FONTS,
  SUBTITLE_WEIGHTS,
  type FontKey,
} from "../../shell/profile";
import type { ConfigStore, PanelHandle } from "./config-store";
import type { ScreenStatePatch } from "../screen-state";
import { shadowLevel } from "../subtitle-screen";

type Field = HTMLInputElement | HTMLSelectElement;

/** What the panel calls on the rest of the screen; the edition hands it over. */
export interface PanelActions {
  updateScreenState(patch: ScreenStatePatch): void;
  refreshPresentation(): void;
  toggleProjLayer(which: "debug" | "test"): void;
  /** The three actions on the configuration file, the same as the menu's. */
  open(): Promise<void>;
  reset(): Promise<void>;
  save(): Promise<void>;
}

interface Choice {
  value: string;
  text: string;
}

const ALIGN_CHOICES: Choice[] = [
  { value: "flex-start", text: "Em cima" },
  { value: "center", text: "Ao centro" },
  { value: "flex-end", text: "Em baixo" },
];
const SHADOW_CHOICES: Choice[] = [
  { value: "0", text: "Sem sombra" },
  { value: "1", text: "Suave (como no PowerPoint)" },
  { value: "2", text: "Forte" },
];
const LINE_CHOICES: Choice[] = [
  { value: "dashed", text: "Tracejada" },
  { value: "dotted", text: "Pontilhada" },
  { value: "solid", text: "Contínua" },
];

const FONT_CHOICES: Choice[] = SUBTITLE_FONTS.map((f) => ({ value: f.key, text: f.label }));
const WEIGHT_CHOICES: Choice[] = SUBTITLE_WEIGHTS.map((w) => ({ value: String(w.weight), text: w.label }));

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className = "", text = ""): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text) e.textContent = text;
  return e;
}

function heading(text: string, small?: string): HTMLElement {
  const h = el("div", "phd", text);
  if (small) h.append(" ", el("small", "", small));
  return h;
}

function hint(...parts: (string | HTMLElement)[]): HTMLElement {
  const p = el("div", "xhint");
  p.append(...parts);
  return p;
}

function numberField(key: string, min: number, max: number, step: number): HTMLInputElement {
  const input = el("input");
  input.type = "number";
  input.min = String(min);
  input.max = String(max);
  input.step = String(step);
  input.dataset.k = key;
  return input;
}

function colourField(key: string): HTMLInputElement {
  const input = el("input");
  input.type = "color";
  input.dataset.k = key;
  return input;
}

function checkField(key: string): HTMLInputElement {
  const input = el("input");
  input.type = "checkbox";
  input.dataset.k = key;
  return input;
}

function listField(key: string, choices: Choice[]): HTMLSelectElement {
  const select = el("select");
  select.dataset.k = key;
  for (const c of choices) {
    const option = el("option", "", c.text);
    option.value = c.value;
    select.append(option);
  }
  return select;
}

function row(label: string | HTMLElement, control: HTMLElement, field?: Field): HTMLElement {
  const r = el("div", "row");
  const l = el("label");
  if (typeof label === "string") l.textContent = label;
  else l.append(label);
  if (field) {
    field.id = `cf-${field.dataset.k}`;
    l.htmlFor = field.id;
  }
  r.append(l, control);
  return r;
}

function fieldRow(label: string | HTMLElement, field: Field): HTMLElement {
  return row(label, field, field);
}

function keyCapLabel(text: string, key: string): HTMLElement {
  const span = el("span", "", text);
  span.append(el("kbd", "kcap", key));
  return span;
}

function smallLabel(text: string, small: string): HTMLElement {
  const span = el("span", "", text);
  span.append(" ", el("small", "", small));
  return span;
}

// The three actions on the configuration file, the same as the menu's.
function fileButtons(actions: PanelActions): HTMLElement {
  const box = el("div", "pfbtns");
  const add = (key: string, text: string, tip: string, action: () => Promise<void>, primary = false): void => {
    const b = el("button", primary ? "btn primary" : "btn", text);
    b.type = "button";
    b.dataset.k = key;
    b.title = tip;
    b.addEventListener("click", () => void action());
    box.append(b);
  };
  add("cfopen", "Abrir configuração…", "Continuar uma configuração gravada antes (ou um perfil enviado pela Vadrel)", actions.open);
  add("cfreset", "Repor a Predefinição", "Voltar à Predefinição (como no slide do PowerPoint)", actions.reset);
  add("cfsave", "Gravar configuração…", "Gravar num ficheiro (.json) para enviar à Vadrel", actions.save, true);
  return box;
}

/** Builds the panel in the container, connects its fields, fills them and returns its handle (the view keeps it in the store). */
export function buildConfigPanel(container: HTMLElement, store: ConfigStore, actions: PanelActions): PanelHandle {
  const { updateScreenState, refreshPresentation, toggleProjLayer } = actions;
  const f = {
    font: listField("font", FONT_CHOICES),
    weight: listField("weight", WEIGHT_CHOICES),
    l: numberField("l", PANEL_LIMITS.side.min, PANEL_LIMITS.side.max, 0.5),
    r: numberField("r", PANEL_LIMITS.side.min, PANEL_LIMITS.side.max, 0.5),
    t: numberField("t", PANEL_LIMITS.end.min, PANEL_LIMITS.end.max, 0.5),
    b: numberField("b", PANEL_LIMITS.end.min, PANEL_LIMITS.end.max, 0.5),
    v: listField("v", ALIGN_CHOICES),
    s: numberField("s", PANEL_LIMITS.size.min, PANEL_LIMITS.size.max, 5),
    bg: colourField("bg"),
    fg: colourField("fg"),
    sh: listField("sh", SHADOW_CHOICES),
    grid: checkField("grid"),
    debug: checkField("debug"),
    olc: colourField("olc"),
    olw: numberField("olw", 1, 20, 1),
    ols: listField("ols", LINE_CHOICES),
  };
  const invert = el("button", "btn", "Inverter");
  invert.type = "button";
  invert.dataset.k = "inv";
  invert.title = "Trocar a cor do fundo com a das legendas";
  const fgPair = el("span", "arow");
  fgPair.append(invert, f.fg);
  f.fg.id = "cf-fg";

  const fgLabel = el("label", "", "Cor das legendas");
  fgLabel.htmlFor = f.fg.id;
  const fgRow = el("div", "row");
  fgRow.append(fgLabel, fgPair);

  container.replaceChildren(
    heading("Configuração", "(fica neste computador)"),
    fileButtons(actions),
    hint(
      "Afine a letra, a área e as cores com a grelha e a legenda de exemplo no projetor ou na ledwall. Quando estiver como deve ser, carregue em ",
      el("b", "", "Gravar configuração…"),
      " e envie o ficheiro (.json) à Vadrel.",
    ),
    heading("Letra das legendas"),
    fieldRow("Letra", f.font),
    fieldRow("Peso", f.weight),
    hint("Nos projetores, médio ou seminegrito lê-se melhor. O PowerPoint exportado continua em Arial."),
    heading("Área das legendas", "(% do ecrã)"),
    fieldRow("Margem esquerda", f.l),
    fieldRow("Margem direita", f.r),
    fieldRow("Margem de cima", f.t),
    fieldRow("Margem de baixo", f.b),
    fieldRow("Legendas dentro da área", f.v),
    fieldRow("Tamanho da letra (%)", f.s),
    heading("Cores"),
    fieldRow("Cor do fundo", f.bg),
    fgRow,
    fieldRow("Sombra nas legendas", f.sh),
    heading("No projetor", "(grelha e contornos ligam-se para afinar; a caixa e a opacidade da grelha ficam no perfil)"),
    fieldRow(keyCapLabel("Grelha", "G"), f.grid),
    fieldRow(keyCapLabel("Contornos", "L"), f.debug),
    fieldRow("Caixa das legendas: cor", f.olc),
    fieldRow(smallLabel("Caixa das legendas: espessura", "(px, ecrã Full HD)"), f.olw),
    fieldRow("Caixa das legendas: linha", f.ols),
  );

  const applyAreaLook = (): void => {
    const texts: AreaLookTexts = {
      l: f.l.value,
      r: f.r.value,
      t: f.t.value,
      b: f.b.value,
      v: f.v.value,
      s: f.s.value,
      bg: f.bg.value,
      fg: f.fg.value,
      sh: f.sh.value,
    };
    const { area, look } = readAreaLook(texts, store.screenState().area);
    updateScreenState({ area, look });
    store.changeLive({ projArea: area, projLook: look });
  };

  const applyFont = (): void => {
    const key = f.font.value as FontKey;
    store.changeLive({ subFont: key, subW: Number(f.weight.value) });
    updateScreenState(liveSubtitleFont(store.liveValues()));
    refreshPresentation();
    const fontLabel = SUBTITLE_FONTS.find((x) => x.key === key)?.label ?? key;
    // The weight the screens draw: an empty weight list (a profile weight outside the
    // three) reads as none, which is drawn at the fallback weight.
    const { weight } = store.screenState();
    const weightLabel = SUBTITLE_WEIGHTS.find((w) => String(w.weight) === weight)?.label ?? weight;
    flash(`Letra das legendas: ${fontLabel}, ${weightLabel.toLowerCase()}`);
  };

  const applyOutline = (): void => {
    const outline = normaliseOutline({ color: f.olc.value, width: Number(f.olw.value), style: f.ols.value });
    store.changeLive({ projOutline: outline });
    updateScreenState({ outline: { ...outline } });
    if (!store.screenState().debug) toggleProjLayer("debug");
  };

  for (const field of [f.l, f.r, f.t, f.b, f.v, f.s, f.bg, f.fg, f.sh]) {
    field.addEventListener("input", applyAreaLook);
    field.addEventListener("change", applyAreaLook);
  }
  f.font.addEventListener("change", applyFont);
  f.weight.addEventListener("change", applyFont);
  invert.addEventListener("click", () => {
    const bg = f.bg.value;
    f.bg.value = f.fg.value;
    f.fg.value = bg;
    applyAreaLook();
  });
  f.grid.addEventListener("change", () => toggleProjLayer("test"));
  f.debug.addEventListener("change", () => toggleProjLayer("debug"));
  f.olc.addEventListener("input", applyOutline);
  f.olw.addEventListener("input", applyOutline);
  f.olw.addEventListener("change", applyOutline);
  f.ols.addEventListener("change", applyOutline);

  // Typing is never overwritten: the focused field keeps its text (check boxes excepted).
  const write = (field: Field, value: string): void => {
    if (document.activeElement === field) return;
    field.value = value;
  };
  const sync = (): void => {
    const { area, look, outline, test, debug } = store.screenState();
    write(f.l, formatMargin(area.l));
    write(f.r, formatMargin(area.r));
    write(f.t, formatMargin(area.t));
    write(f.b, formatMargin(area.b));
    write(f.v, String(area.v));
    write(f.s, String(Math.round(area.s * 100)));
    write(f.bg, String(look.bg));
    write(f.fg, String(look.fg));
    write(f.sh, String(shadowLevel(look.shadow)));
    f.grid.checked = test;
    f.debug.checked = debug;
    write(f.olc, String(outline.color));
    write(f.olw, String(outline.width));
    write(f.ols, String(outline.style));
    const { subFont, subW } = store.liveValues();
    write(f.font, isFontKey(subFont) ? subFont : "atkinson");
    write(f.weight, subW ? String(subW) : "500");
  };

  const handle: PanelHandle = { sync };
  sync();
  return handle;
}

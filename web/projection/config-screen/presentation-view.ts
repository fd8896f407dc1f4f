// The presentation view: the overlay with the live preview of the projection screen, its
// configuration mode and its footer messages. It is the one writer of the screen state,
// the projection output and the panel's handle, which the configuration store it is
// created with holds.

import "./presentation-view.css";
import { routeFlashToPresentation, flash } from "../../shell/flash";
import { presLog } from "../../shell/loggers";
import { createFitMeasure, fitKey, renderOverflowSummary, type FitMeasure } from "./fit-measure";
import type { ConfigStore, PanelHandle } from "./config-store";
import type { ProfileArea } from "../../shell/profile";
import { buildPresentationTree, type PresentationElements } from "./presentation-dom";
import { wirePreviewEditing, type PresentationActions } from "./preview-editing";
import type { ProjectionOutput } from "./projection-window";
import { FIRST_SAMPLE, sampleIndexOf, sampleRecord } from "./sample-subtitles";
import { buildPayload, type ScreenStatePatch } from "../screen-state";
import { placeAtArea, styleFont, styleScreen } from "../screen-style";
import { countedSteps, type PresentationMode, type Step } from "./steps";
import { markOverflowLines, watchOverflow } from "../subtitle-screen";
import { screenHtml } from "../subtitle-markup";

/** What opens the view. */
export interface PresentationOptions {
  slides: Step[];
  title: string;
  profile: string;
  output: ProjectionOutput | null;
  mode?: string;
  config?: (container: HTMLElement) => PanelHandle;
  onConfig?: (on: boolean) => void;
  beforeConfigClose?: () => Promise<boolean>;
  onArea?: (area: ProfileArea) => void;
  onGrid?: (grid: number) => void;
  actions?: PresentationActions;
  /** Rebuilds the screens submenu; `syncPresentationMenu` ends with it. */
  refreshScreensMenu?: () => void;
}

interface PresentationState {
  els: PresentationElements;
  all: Step[];
  slides: Step[];
  over: Step[];
  overKey: string | null;
  mode: PresentationMode;
  profile: string;
  testMode: boolean;
  config: boolean;
  black: boolean;
  /** Index of the sample subtitle the preview shows. */
  sample: number;
  options: PresentationOptions;
  /** The screen HTML last put into the live screen. */
  html: string;
  /** Clears the footer's message when it runs out. */
  messageTimer: ReturnType<typeof setTimeout> | undefined;
  /** Whether the steps fit the area, for the footer's summary. */
  fit: FitMeasure;
}

/** How long a footer message stays. */
export const FOOTER_MESSAGE_MS = 3500;

/** The header's output line. */
export function outputLine(output: { name: string } | null, profile: string): string {
  const where = output ? `a projetar em ${output.name}` : "neste ecrã";
  return profile ? `${where} · perfil ${profile}` : where;
}

/** The flash text of a layer switch. */
export function layerMessage(which: "debug" | "test", on: boolean): string {
  if (which === "debug") return `Contornos ${on ? "ligados" : "desligados"}`;
  return `Grelha ${on ? "ligada" : "desligada"}`;
}

/** The presentation view created with a store; at most one view is open at a time. */
export interface PresentationView {
  /** True while the view is open and in configuration mode. */
  configMode(): boolean;
  /** The view's test-mode flag; false without a view. */
  testMode(): boolean;
  /** Opens the view on a list of steps; does nothing while a view is open. */
  openPresentation(options: PresentationOptions): void;
  /** Sets the bold title at the left of the header. */
  setPresentationTitle(text: string): void;
  /** Turns configuration mode on or off; leaving asks `beforeConfigClose` first. */
  setConfigMode(on: boolean): Promise<void>;
  /** Sets the view's test-mode flag and rewrites the header's output line. */
  setViewTestMode(on: boolean): void;
  /** Redraws, brings the panel up to date and gives the keyboard to the view. */
  refreshPresentation(): void;
  /** Sets the profile name of the header. */
  setProfileLabel(name: string): void;
  /** Changes what the screens show; with a view open, redraws it and brings the panel up to date. */
  updateScreenState(patch: ScreenStatePatch): void;
  /** Makes an output the view's; without a view the output is closed. */
  setProjectionOutput(output: ProjectionOutput | null): void;
  /** Shows a message in the footer for 3,500 ms; a new one replaces it. */
  presentationMessage(text: string): void;
  /** Switches the outlines ("debug") or the grid ("test"), ticks the menu and flashes the state. */
  toggleProjLayer(which: "debug" | "test"): void;
  /** Brings the native menu up to the view's state once the menu is built. */
  syncPresentationMenu(): void;
}

/** The view of a store, not open yet: it draws from the store and writes to it. */
export function createPresentationView(store: ConfigStore): PresentationView {
  let view: PresentationState | null = null;

  function configMode(): boolean {
    return view !== null && view.config;
  }

  function testMode(): boolean {
    return view !== null && view.testMode;
  }

  function writeOutputLine(v: PresentationState): void {
    v.els.pout.textContent = outputLine(store.projectionOutput(), v.profile);
  }

  function draw(v: PresentationState): void {
    const { els } = v;
    const screen = store.screenState();
    if (!v.config) {
      const key = fitKey(screen);
      if (key !== v.overKey) {
        v.overKey = key;
        v.over = v.fit.overflowingSteps(v.all, screen);
        renderOverflowSummary(els.pov, v.slides, v.over);
      }
    }
    const blackShown = v.config ? false : v.black;
    els.el.classList.toggle("black", blackShown);
    els.el.classList.toggle("config", v.config);

    const html = blackShown || !v.config ? "" : screenHtml(sampleRecord(v.sample));
    // The payload leaves before the preview is styled and measured: the projection page then
    // works on it while this page lays out.
    const output = store.projectionOutput();
    if (output) output.send(buildPayload(screen, { html, black: blackShown }, output.name));

    // Screen HTML is built from escaped text by the markup module. Rewriting the same text
    // would only cost a new layout of the lines at every pointer step.
    if (html !== v.html) {
      els.ptx.innerHTML = html;
      v.html = html;
    }
    styleScreen(els.screen, screen);
    markOverflowLines(els.screen);
    placeAtArea(els.area, screen.area);

    els.gridBox.classList.toggle("off", !screen.test);
    const percent = Math.round(screen.grid * 100);
    els.gridInput.value = String(percent);
    els.gridValue.textContent = `${percent}%`;
  }

  function redrawAndSync(v: PresentationState): void {
    draw(v);
    store.configPanel()?.sync();
  }

  function openPresentation(options: PresentationOptions): void {
    if (view) return;
    const els = buildPresentationTree(FIRST_SAMPLE);
    document.body.append(els.el);
    watchOverflow(els.screen);

    const mode: PresentationMode = options.mode === "ppt" ? "ppt" : "rurov";
    const v: PresentationState = {
      els,
      all: options.slides,
      slides: countedSteps(options.slides, mode),
      over: [],
      overKey: null,
      mode,
      profile: options.profile,
      testMode: false,
      config: false,
      black: true,
      sample: FIRST_SAMPLE,
      options,
      html: "",
      messageTimer: undefined,
      fit: createFitMeasure(),
    };
    view = v;
    store.setOutput(options.output);
    store.setPresenting(true);

    document.fonts?.addEventListener?.("loadingdone", () => {
      if (view !== v) return;
      v.overKey = null;
      v.fit.reset();
      if (!v.config) draw(v);
    });

    renderOverflowSummary(els.pov, v.slides, v.over);
    els.pti.textContent = options.title;
    writeOutputLine(v);
    routeFlashToPresentation(presentationMessage);

    wirePreviewEditing({
      els,
      configMode,
      setConfigMode,
      updateScreenState,
      screenState: store.screenState,
      redraw: () => draw(v),
      selectSample: (value) => {
        v.sample = sampleIndexOf(value) ?? v.sample;
      },
      onArea: (area) => v.options.onArea?.(area),
      onGrid: (grid) => v.options.onGrid?.(grid),
      actions: options.actions ?? null,
    });

    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    els.el.focus();

    const modeName = mode === "ppt" ? "PowerPoint" : "RUROV";
    const where = options.output ? ` · projeção em ${options.output.name}` : " · projeção nesta janela";
    presLog.info(`Apresentação iniciada: ${options.title} · modo ${modeName} · ${v.slides.length} passos${where}`);

    draw(v);
  }

  function setPresentationTitle(text: string): void {
    if (view) view.els.title.textContent = text;
  }

  async function setConfigMode(on: boolean): Promise<void> {
    const v = view;
    if (!v || v.config === on) return;
    if (!on && v.options.beforeConfigClose) {
      const leave = await v.options.beforeConfigClose();
      if (!leave) {
        v.els.el.focus();
        return;
      }
    }
    if (view !== v || v.config === on) return;
    v.config = on;
    if (on && !store.configPanel() && v.options.config) store.setConfigPanel(v.options.config(v.els.pconf));
    draw(v);
    v.options.onConfig?.(on);
    v.els.el.focus();
  }

  function setViewTestMode(on: boolean): void {
    if (!view) return;
    view.testMode = on;
    writeOutputLine(view);
  }

  function refreshPresentation(): void {
    if (!view) return;
    redrawAndSync(view);
    view.els.el.focus();
  }

  function setProfileLabel(name: string): void {
    if (!view) return;
    view.profile = name;
    writeOutputLine(view);
  }

  function updateScreenState(patch: ScreenStatePatch): void {
    store.patchScreenState(patch);
    // The font lives on the root element, which every screen of the page inherits it from,
    // so it follows the state also before the view opens.
    const { font, weight } = store.screenState();
    styleFont(document.documentElement, font, weight);
    if (view) redrawAndSync(view);
  }

  function setProjectionOutput(output: ProjectionOutput | null): void {
    if (!view) {
      void output?.close();
      return;
    }
    store.setOutput(output);
    writeOutputLine(view);
    redrawAndSync(view);
  }

  function presentationMessage(text: string): void {
    const v = view;
    if (!v) return;
    const { pmsg } = v.els;
    pmsg.textContent = text;
    if (v.messageTimer !== undefined) clearTimeout(v.messageTimer);
    v.messageTimer = setTimeout(() => {
      v.messageTimer = undefined;
      pmsg.textContent = "";
    }, FOOTER_MESSAGE_MS);
  }


  function toggleProjLayer(which: "debug" | "test"): void {
    if (!view) return;
    const on = !store.screenState()[which];
    updateScreenState(which === "debug" ? { debug: on } : { test: on });
    store.nativeMenu()?.setChecked(which === "debug" ? "projDebug" : "projTest", on);
    flash(layerMessage(which, on));
  }

  function syncPresentationMenu(): void {
    const menu = store.nativeMenu();
    if (!menu || !view) return;
    menu.setPresenting(true);
    menu.setTestMode(view.testMode);
    menu.setChecked("projTest", store.screenState().test);
    menu.setChecked("projDebug", store.screenState().debug);
    view.options.refreshScreensMenu?.();
  }

  return {
    configMode,
    testMode,
    openPresentation,
    setPresentationTitle,
    setConfigMode,
    setViewTestMode,
    refreshPresentation,
    setProfileLabel,
    updateScreenState,
    setProjectionOutput,
    presentationMessage,
    toggleProjLayer,
    syncPresentationMenu,
  };
}

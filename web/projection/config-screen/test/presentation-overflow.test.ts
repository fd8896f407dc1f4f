// The presentation view's count of subtitles that do not fit: computed when the view first
// draws, shown in the footer, and left alone in configuration mode.
import { afterEach, describe, expect, it, vi } from "vitest";
import { prepareViewPage } from "./view-fixture";
import { stepsFromText } from "../steps";
import { createActiveProfile } from "../active-profile";
import { createConfigStore } from "../config-store";
import { createPresentationView, type PresentationView } from "../presentation-view";
import { loadSettings } from "../../../shell/settings";

const LINE_HEIGHT = 82.7172;
// Three lines fit the measuring screen's box; "largo" is wider than the screen.
const TEXT = "Um\n\nDois\ndois\n\nlargo\n\nA\nB\nC\nD\n";

let probes = 0;
let lines = 0;

function fakeRect(this: Element): DOMRect {
  const r = (width: number, height: number) => ({ width, height, left: 0, top: 0, right: width, bottom: height, x: 0, y: 0 }) as DOMRect;
  const measuring = this.closest(".fitscr") !== null;
  if (measuring && this.classList.contains("ptx")) return r(1920, LINE_HEIGHT * 3);
  if (measuring && this.classList.contains("ln")) {
    if (this.textContent === "Ág") probes++;
    else lines++;
    return r(this.textContent === "largo" ? 3000 : 100, LINE_HEIGHT);
  }
  return r(0, 0);
}

async function openView(withPanel: boolean): Promise<PresentationView> {
  prepareViewPage();
  loadSettings();
  const store = createConfigStore();
  const view = createPresentationView(store);
  createActiveProfile(store, view).loadActiveProfile();
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(fakeRect);
  probes = 0;
  lines = 0;
  view.openPresentation({
    slides: stepsFromText(TEXT),
    title: "Configuração",
    profile: "Configuração",
    output: null,
    config: withPanel ? () => ({ sync: vi.fn() }) : undefined,
  });
  return view;
}

const summary = () => document.querySelector<HTMLElement>(".pov")!;
const fontsLoaded = () => document.fonts.dispatchEvent(new Event("loadingdone"));

afterEach(() => vi.restoreAllMocks());

describe("the footer's overflow summary", () => {
  it("counts at opening a step too wide and a step with more lines than fit", async () => {
    await openView(false);
    expect(summary().hidden).toBe(false);
    expect(summary().textContent).toBe("⚠ Legendas: 2 não cabem");
    expect(summary().getAttribute("data-tip")).toBe(
      "Não cabem: com a área e a letra deste perfil, saem da área das legendas (divida-as ou encurte-as no editor, ou mude a configuração)",
    );
    expect(summary().getAttribute("data-tip-kind")).toBe("warn");
  });

  it("is not measured again while area, font and weight stay the same", async () => {
    const view = await openView(false);
    const before = [probes, lines];
    view.updateScreenState({ debug: true, look: { bg: "#101010" } });
    expect([probes, lines]).toEqual(before);
  });

  it("outside configuration mode measures again after a font load", async () => {
    await openView(false);
    const before = probes;
    fontsLoaded();
    expect(probes).toBe(before + 1);
    expect(summary().textContent).toBe("⚠ Legendas: 2 não cabem");
  });

  it("in configuration mode keeps the count of the opening through area changes and font loads", async () => {
    const view = await openView(true);
    await view.setConfigMode(true);
    const before = [probes, lines];
    view.updateScreenState({ area: { l: 40, r: 40, t: 0, b: 0 } });
    fontsLoaded();
    view.refreshPresentation();
    expect([probes, lines]).toEqual(before);
    expect(summary().textContent).toBe("⚠ Legendas: 2 não cabem");
  });
});

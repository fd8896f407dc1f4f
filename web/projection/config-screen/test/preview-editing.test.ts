// The view's keys, focus rules, buttons and slider, on one view opened for the whole file
// (its key handler stays on the window for the page's life).
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { fakeOutput, prepareViewPage, press } from "./view-fixture";
import { stepsFromText } from "../steps";
import { eventually } from "../../../test-support/eventually";
import { createConfigStore, type ConfigStore } from "../config-store";
import { createPresentationView, type PresentationView } from "../presentation-view";

let view: PresentationView;
let store: ConfigStore;
const beforeConfigClose = vi.fn(async () => false);
const onArea = vi.fn();
const onGrid = vi.fn();
const actions = { area: vi.fn(), debug: vi.fn(), test: vi.fn() };

const $ = <T extends Element = HTMLElement>(sel: string) => document.querySelector<T>(sel)!;
const overlay = () => $("#present");

afterEach(() => vi.useRealTimers());

describe("keys and buttons on the view", () => {
  let output: ReturnType<typeof fakeOutput>;

  beforeAll(async () => {
    prepareViewPage();
    store = createConfigStore();
    view = createPresentationView(store);
    output = fakeOutput();
    view.openPresentation({
      slides: stepsFromText("Um\n"),
      title: "Configuração",
      profile: "Configuração",
      output,
      config: () => ({ sync: () => {} }),
      beforeConfigClose,
      onArea,
      onGrid,
      actions,
    });
    await view.setConfigMode(true);
    // A stand-in panel with the three kinds of field.
    $(".pconf").innerHTML =
      '<input type="number" data-k="l"><input type="checkbox" data-k="grid"><select data-k="v"><option>a</option></select><button data-k="inv">x</button>';
  });

  it.each([
    ["l", "debug"],
    ["L", "debug"],
    ["g", "test"],
    ["c", "area"],
  ] as const)("%s on the view runs %s and its default is prevented", (key, action) => {
    Object.values(actions).forEach((a) => a.mockClear());
    const e = press(key, overlay());
    expect(actions[action]).toHaveBeenCalledTimes(1);
    expect(e.defaultPrevented).toBe(true);
  });

  it.each(['[data-k="l"]', '[data-k="v"]'])("L typed into the panel field %s goes to the field", (sel) => {
    actions.debug.mockClear();
    const e = press("l", $(sel));
    expect(actions.debug).not.toHaveBeenCalled();
    expect(e.defaultPrevented).toBe(false);
  });

  it("L with a panel check box focused still toggles", () => {
    actions.debug.mockClear();
    press("l", $('[data-k="grid"]'));
    expect(actions.debug).toHaveBeenCalledTimes(1);
  });

  it("Escape while typing in a panel field asks to leave", async () => {
    beforeConfigClose.mockClear();
    press("Escape", $('[data-k="l"]'));
    await eventually(() => expect(beforeConfigClose).toHaveBeenCalledTimes(1));
    expect(view.configMode()).toBe(true);
  });

  it("ignores keys while a dialog is open", () => {
    const dialog = document.createElement("dialog");
    dialog.setAttribute("open", "");
    document.body.append(dialog);
    actions.test.mockClear();
    beforeConfigClose.mockClear();
    const e = press("g", overlay());
    press("Escape", overlay());
    dialog.remove();
    expect(actions.test).not.toHaveBeenCalled();
    expect(beforeConfigClose).not.toHaveBeenCalled();
    expect(e.defaultPrevented).toBe(false);
  });

  it("picks a sample with its button, marks it and sends it", () => {
    $<HTMLButtonElement>('.psmp button[data-s="0"]').click();
    expect($(".ptx").querySelectorAll(".ln")).toHaveLength(1);
    expect($(".ptx").textContent).toBe("Ó Tolmira, não me deixes!");
    expect([...document.querySelectorAll(".psmp button.on")].map((b) => b.textContent)).toEqual(["1 linha"]);
    expect(output.sent.at(-1)!.html).toBe($(".ptx").innerHTML);
    expect(document.activeElement).toBe(overlay());
  });

  it("keeps the chosen sample when the profile's values change", () => {
    view.updateScreenState({ area: { t: 30 } });
    expect($(".ptx").textContent).toBe("Ó Tolmira, não me deixes!");
  });

  it.each([
    ["h", { l: 0, r: 1.5 }, { l: 0.75, r: 0.75 }],
    ["v", { t: 58.05, b: 1.68 }, { t: 29.87, b: 29.87 }],
  ])("centres with %s and reports the whole area", (c, start, expected) => {
    view.updateScreenState({ area: start });
    onArea.mockClear();
    $<HTMLButtonElement>(`.pcen button[data-c="${c}"]`).click();
    expect(store.screenState().area).toMatchObject(expected);
    expect(onArea).toHaveBeenCalledWith({ ...store.screenState().area });
    expect(onArea.mock.calls[0][0]).not.toBe(store.screenState().area);
  });

  it("moves the grid opacity with the slider, down to 0", () => {
    const slider = $<HTMLInputElement>(".pgrid input");
    slider.value = "0";
    slider.dispatchEvent(new Event("input"));
    expect(store.screenState().grid).toBe(0);
    expect(onGrid).toHaveBeenLastCalledWith(0);
    expect($(".pgv").textContent).toBe("0%");
    expect(output.sent.at(-1)!.grid).toBe(0);
  });

  it("takes the focus back after a click on a panel check box or button", async () => {
    vi.useFakeTimers();
    for (const sel of ['[data-k="grid"]', '[data-k="inv"]']) {
      $<HTMLElement>(sel).focus();
      $<HTMLElement>(sel).click();
      vi.runAllTimers();
      expect(document.activeElement).toBe(overlay());
    }
  });

  it("prevents a mouse press outside the panel and the slider, and focuses the view", () => {
    const button = $<HTMLButtonElement>(".psmp button");
    const field = $<HTMLInputElement>('[data-k="l"]');
    const slider = $<HTMLInputElement>(".pgrid input");
    field.focus();
    const outside = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    button.dispatchEvent(outside);
    expect(document.activeElement).toBe(overlay());
    // Presses in the panel and on the slider leave the focus where the press puts it.
    field.focus();
    const inPanel = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    field.dispatchEvent(inPanel);
    expect(document.activeElement).toBe(field);
    slider.focus();
    const onSlider = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    slider.dispatchEvent(onSlider);
    expect(document.activeElement).toBe(slider);
    expect([outside.defaultPrevented, inPanel.defaultPrevented, onSlider.defaultPrevented]).toEqual([true, false, false]);
  });
});

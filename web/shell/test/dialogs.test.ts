import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { confirmDialog, formDialog, messageDialog } from "../dialogs";
import { closeByEscape, installDialogPolyfill } from "./dialog-polyfill";

beforeAll(installDialogPolyfill);
// Closing (not just removing) lets each text leave the set of open texts.
afterEach(() => document.querySelectorAll("dialog").forEach((d) => d.close()));

const openDialogs = (): HTMLDialogElement[] => [...document.querySelectorAll<HTMLDialogElement>("dialog")];
const only = (): HTMLDialogElement => {
  const all = openDialogs();
  expect(all).toHaveLength(1);
  return all[0]!;
};
const buttons = (d: HTMLDialogElement) =>
  [...d.querySelectorAll<HTMLButtonElement>(".foot button")].map((b) => [b.textContent, b.className, b.dataset.r]);
const click = (d: HTMLDialogElement, r: "0" | "1") => d.querySelector<HTMLButtonElement>(`.foot [data-r="${r}"]`)!.click();

describe("message and confirm dialogs", () => {
  it("builds a message dialog: no heading, the text as typed, one primary OK", async () => {
    const done = messageDialog("Linha 1\n<b>não</b> é markup & \"aspas\"");
    const d = only();
    expect(d.className).toBe("uid");
    expect(d.querySelector("h2")).toBeNull();
    expect(d.querySelector(".uid-m")!.textContent).toBe("Linha 1\n<b>não</b> é markup & \"aspas\"");
    expect(d.querySelector("b")).toBeNull();
    expect(buttons(d)).toEqual([["OK", "btn primary", "1"]]);
    expect(document.activeElement).toBe(d.querySelector(".primary"));
    click(d, "1");
    await expect(done).resolves.toBe(true);
    expect(openDialogs()).toEqual([]);
  });

  it.each([
    ["ordinary", false, [["Não", "btn", "0"], ["Sim", "btn primary", "1"]], "1"],
    ["dangerous", true, [["Sim", "btn", "1"], ["Não", "btn primary", "0"]], "0"],
  ])("orders and focuses the buttons of an %s question", (_case, danger, expected, focused) => {
    void confirmDialog("Repor?", { title: "<i>Repor</i>", okText: "Sim", cancelText: "Não", danger });
    const d = only();
    expect(d.querySelector("h2")!.textContent).toBe("<i>Repor</i>");
    expect(buttons(d)).toEqual(expected);
    expect((document.activeElement as HTMLElement).dataset.r).toBe(focused);
  });

  it("uses OK and Cancelar when no texts are given", () => {
    void confirmDialog("Continuar?");
    expect(buttons(only())).toEqual([["Cancelar", "btn", "0"], ["OK", "btn primary", "1"]]);
  });

  it.each([
    ["the confirming button", (d: HTMLDialogElement) => click(d, "1"), true],
    ["the cancelling button", (d: HTMLDialogElement) => click(d, "0"), false],
    ["Escape", closeByEscape, false],
  ])("a question settles through %s", async (_case, act, result) => {
    const done = confirmDialog("Sair?");
    act(only());
    await expect(done).resolves.toBe(result);
    expect(openDialogs()).toEqual([]);
  });

  it("a message settles with true through Escape", async () => {
    const done = messageDialog("Gravado.");
    closeByEscape(only());
    await expect(done).resolves.toBe(true);
  });

  it("does not open a text that is already open, in either kind, until it closes", async () => {
    const first = messageDialog("Mesmo texto");
    await expect(messageDialog("Mesmo texto")).resolves.toBe(false);
    await expect(confirmDialog("Mesmo texto")).resolves.toBe(false);
    expect(openDialogs()).toHaveLength(1);
    click(only(), "1");
    await first;
    const again = confirmDialog("Mesmo texto");
    expect(openDialogs()).toHaveLength(1);
    click(only(), "0");
    await expect(again).resolves.toBe(false);
  });

  it("keeps several different dialogs open, the newest last", async () => {
    const a = messageDialog("A");
    const b = confirmDialog("B");
    const [da, db] = openDialogs();
    expect(db!.querySelector(".uid-m")!.textContent).toBe("B");
    click(db!, "1");
    click(da!, "1");
    await expect(Promise.all([a, b])).resolves.toEqual([true, true]);
  });
});

describe("form dialog", () => {
  const fields = [
    { key: "sala", label: "Sala", value: "  Grande Auditório  " },
    { key: "tecnico", label: "Técnico", hint: "nome" },
    { key: "notas", label: "Notas", area: true, value: "   " },
  ];

  it("builds labelled fields and focuses the first", () => {
    void formDialog("Dados da sala", fields, { title: "Sala" });
    const d = only();
    expect(d.className).toBe("uid uif");
    const labels = [...d.querySelectorAll(".uif-f label")].map((l) => [
      l.querySelector("span")!.textContent,
      l.querySelector(".uid-in")!.tagName,
      (l.querySelector(".uid-in") as HTMLInputElement).placeholder,
    ]);
    expect(labels).toEqual([["Sala", "INPUT", ""], ["Técnico", "INPUT", "nome"], ["Notas", "TEXTAREA", ""]]);
    expect((d.querySelector("textarea") as HTMLTextAreaElement).rows).toBe(3);
    expect(document.activeElement).toBe(d.querySelector("input"));
    expect(buttons(d)).toEqual([["Cancelar", "btn", "0"], ["OK", "btn primary", "1"]]);
  });

  it("returns every field trimmed, in field order", async () => {
    const done = formDialog("Dados", fields);
    click(only(), "1");
    const result = await done;
    expect(result).toEqual({ sala: "Grande Auditório", tecnico: "", notas: "" });
    expect(Object.keys(result!)).toEqual(["sala", "tecnico", "notas"]);
  });

  it("confirms on Enter in a line field but not in a multi-line field", async () => {
    const done = formDialog("Dados", fields);
    const d = only();
    const enter = () => new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    const inArea = enter();
    d.querySelector("textarea")!.dispatchEvent(inArea);
    expect(inArea.defaultPrevented).toBe(false);
    expect(d.open).toBe(true);
    const inLine = enter();
    d.querySelectorAll("input")[1]!.dispatchEvent(inLine);
    expect(inLine.defaultPrevented).toBe(true);
    await expect(done).resolves.toMatchObject({ sala: "Grande Auditório" });
  });

  it.each([
    ["the cancelling button", (d: HTMLDialogElement) => click(d, "0")],
    ["Escape", closeByEscape],
  ])("settles with null through %s", async (_case, act) => {
    const done = formDialog("Dados", fields);
    act(only());
    await expect(done).resolves.toBeNull();
    expect(openDialogs()).toEqual([]);
  });
});

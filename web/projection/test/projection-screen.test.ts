import { beforeEach, describe, expect, it } from "vitest";
import { applyProjectionPayload, projectionLogMessage, type ProjectionScreen } from "../projection-screen";
import type { ProjectionPayload } from "../screen-state";

const FULL: ProjectionPayload = {
  html: '<div><span class="ln">Olá</span></div>',
  black: false,
  font: '"Source Sans 3",Arial,sans-serif',
  weight: "600",
  area: { l: 5, r: 6, t: 50, b: 2.5, v: "flex-end", s: 1.2 },
  look: { bg: "#112233", fg: "#ffeedd", shadow: 2 },
  debug: true,
  test: true,
  grid: 0.3,
  outline: { color: "#ff0000", width: 7, style: "dotted" },
  name: "B",
};

let t: ProjectionScreen;

beforeEach(() => {
  document.documentElement.removeAttribute("style");
  document.body.removeAttribute("style");
  document.body.innerHTML = '<div class="scr" id="scr"><div class="ptx" id="tx"></div><div class="test" id="grid"></div></div>';
  t = {
    root: document.documentElement,
    body: document.body,
    screen: document.getElementById("scr")!,
    box: document.getElementById("tx")!,
  };
});

const vars = (el: HTMLElement, names: string[]) => Object.fromEntries(names.map((n) => [n, el.style.getPropertyValue(n)]));
const AREA_VARS = ["--al", "--ar", "--at", "--ab", "--av", "--as"];
const OTHER_VARS = ["--pbg", "--pfg", "--gop", "--olc", "--olw", "--ols"];

describe("applyProjectionPayload", () => {
  it("sets every variable, class and the text from a whole payload", () => {
    applyProjectionPayload(t, FULL);
    expect(vars(t.root, ["--subfont", "--subw"])).toEqual({ "--subfont": FULL.font, "--subw": "600" });
    expect(vars(t.screen, [...AREA_VARS, ...OTHER_VARS])).toEqual({
      "--al": "5%",
      "--ar": "6%",
      "--at": "50%",
      "--ab": "2.5%",
      "--av": "flex-end",
      "--as": "1.2",
      "--pbg": "#112233",
      "--pfg": "#ffeedd",
      "--gop": "0.3",
      "--olc": "#ff0000",
      "--olw": "7",
      "--ols": "dotted",
    });
    expect([...t.screen.classList].sort()).toEqual(["debug", "scr", "sh2", "test"]);
    expect(t.box.innerHTML).toBe(FULL.html);
    expect(t.root.style.background).toBe("rgb(17, 34, 51)");
    expect(t.body.style.background).toBe("rgb(17, 34, 51)");
  });

  it("empties the box when black, keeping background, grid and outlines", () => {
    applyProjectionPayload(t, { ...FULL, black: true });
    expect(t.box.innerHTML).toBe("");
    expect(t.screen.classList.contains("test")).toBe(true);
    expect(t.screen.classList.contains("debug")).toBe(true);
    expect(t.screen.style.getPropertyValue("--pbg")).toBe("#112233");
  });

  it("keeps the lines of an unchanged text, and shows the text again after a black screen", () => {
    applyProjectionPayload(t, FULL);
    const line = t.box.querySelector(".ln");
    applyProjectionPayload(t, { ...FULL, area: { ...FULL.area, b: 9 } });
    expect(t.box.querySelector(".ln")).toBe(line);
    applyProjectionPayload(t, { ...FULL, black: true });
    expect(t.box.innerHTML).toBe("");
    applyProjectionPayload(t, FULL);
    expect(t.box.innerHTML).toBe(FULL.html);
    applyProjectionPayload(t, { ...FULL, html: "<div>outra</div>" });
    expect(t.box.innerHTML).toBe("<div>outra</div>");
  });

  it.each<[string, keyof ProjectionPayload, string[]]>([
    ["area", "area", AREA_VARS],
    ["outline", "outline", ["--olc", "--olw", "--ols"]],
    ["grid", "grid", ["--gop"]],
    ["look", "look", ["--pbg", "--pfg"]],
  ])("keeps the earlier %s variables when a later payload has none", (_name, field, names) => {
    applyProjectionPayload(t, FULL);
    const before = vars(t.screen, names);
    const later = { ...FULL } as Partial<ProjectionPayload>;
    delete later[field];
    applyProjectionPayload(t, later);
    expect(vars(t.screen, names)).toEqual(before);
  });

  it("keeps the font when a later payload's font and weight are empty", () => {
    applyProjectionPayload(t, FULL);
    applyProjectionPayload(t, { ...FULL, font: "", weight: "" });
    expect(vars(t.root, ["--subfont", "--subw"])).toEqual({ "--subfont": FULL.font, "--subw": "600" });
  });

  it("sets grid opacity 0 and keeps it when a later payload has a null grid", () => {
    applyProjectionPayload(t, { ...FULL, grid: 0 });
    expect(t.screen.style.getPropertyValue("--gop")).toBe("0");
    applyProjectionPayload(t, { ...FULL, grid: null as unknown as number });
    expect(t.screen.style.getPropertyValue("--gop")).toBe("0");
  });

  it("leaves the page background black until a look arrives", () => {
    applyProjectionPayload(t, { html: "x" });
    expect(t.root.style.background).toBe("");
    expect(t.body.style.background).toBe("");
  });

  it("turns outlines and grid off when their flags are missing", () => {
    applyProjectionPayload(t, FULL);
    applyProjectionPayload(t, { html: "" });
    expect(t.screen.classList.contains("debug")).toBe(false);
    expect(t.screen.classList.contains("test")).toBe(false);
  });

  it.each([
    [0, "sh0"],
    [1, "sh1"],
    [true, "sh1"],
    [false, "sh0"],
    [7, "sh1"],
  ])("keeps exactly one shadow class for shadow %j", (shadow, cls) => {
    applyProjectionPayload(t, { look: { ...FULL.look, shadow: 2 } });
    applyProjectionPayload(t, { look: { ...FULL.look, shadow: shadow as number } });
    expect([...t.screen.classList].filter((c) => /^sh\d$/.test(c))).toEqual([cls]);
  });

  it.each([null, undefined])("treats a %s payload as empty: no text, no flags", (missing) => {
    applyProjectionPayload(t, FULL);
    applyProjectionPayload(t, missing);
    expect(t.box.innerHTML).toBe("");
    expect(t.screen.classList.contains("test")).toBe(false);
    expect(t.screen.style.getPropertyValue("--at")).toBe("50%");
  });
});

describe("projectionLogMessage", () => {
  it("sends an unknown script error as an error made of the context and its first line", () => {
    const error = new Error("x is not a function\nsecond line");
    const message = projectionLogMessage(error, "Erro de programa");
    expect(message).toEqual({ k: "error", m: "Erro de programa: x is not a function", d: error.stack });
  });

  it("cuts the first line of the message at 160 characters", () => {
    const long = "y".repeat(300);
    expect(projectionLogMessage(new Error(long), "Erro de programa")?.m).toBe(`Erro de programa: ${"y".repeat(160)}`);
  });

  it("uses the message as detail when the error has no stack", () => {
    const error = new Error("sem pilha");
    error.stack = "";
    expect(projectionLogMessage(error, "Erro de programa")?.d).toBe("sem pilha");
  });

  it("gives a value that is not an error as text", () => {
    expect(projectionLogMessage("falhou de vez", "Operação que falhou sem aviso")).toMatchObject({
      k: "error",
      d: "falhou de vez",
    });
  });

  it("sends nothing for an error that the classifier ignores", async () => {
    const { IGNORED_TEXTS } = await import("../../shell/error-classifier");
    expect(IGNORED_TEXTS.length).toBeGreaterThan(0);
    expect(projectionLogMessage(new Error(IGNORED_TEXTS[0]), "Erro de programa")).toBeNull();
  });
});

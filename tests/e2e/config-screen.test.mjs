// The configuration screen in the real program: the preview with its panel, the projection
// window on the second monitor showing the same picture, a real pointer drag of the area,
// the keys G and L, and leaving through the quit question.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import {
  MONITORS,
  programFixture,
  PROJECTION_TITLE,
  clientOrigin,
  visibleWindows,
  waitFor,
  waitForLogMessage,
} from "./lib/index.mjs";

const QUIT_TEXT =
  "Sair do Vadrel Pralvedor?\n\nA configuração fica neste computador: da próxima vez, continua daqui. Para a enviar à Vadrel, use antes Gravar configuração…";

/** The rectangle of the first element matching `selector`, in the page's client pixels. */
function clientRect(page, selector) {
  return page.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  })()`);
}

const marginFields = (page) =>
  page.evaluate(`["l", "r", "t", "b"].map((k) => document.querySelector('.pconf [data-k="' + k + '"]').value)`);
const screenVar = (page, selector, name) =>
  page.evaluate(`document.querySelector(${JSON.stringify(selector)}).style.getPropertyValue(${JSON.stringify(name)})`);
const classes = (page, selector) => page.evaluate(`[...document.querySelector(${JSON.stringify(selector)}).classList].sort()`);

describe("the configuration screen on two monitors", { timeout: 180_000 }, () => {
  const run = programFixture({ launch: true, configScreen: true });
  let display;
  let program;
  let mainWindow;
  let main;
  let projection;

  before(async () => {
    ({ display, program, mainWindow, main } = run);
    projection = await run.connect(program, "/projection.html");
  });

  it("shows the preview with the panel, projecting on monitor B with the grid on", async () => {
    const header = await main.evaluate(`[document.querySelector(".ph b").textContent, document.querySelector(".pout").textContent]`);
    assert.deepEqual(header, ["Vadrel Pralvedor", "a projetar em B · perfil Configuração"]);
    assert.equal(await display.x.wmName(mainWindow), "Vadrel Pralvedor");
    const panel = await clientRect(main, ".pconf");
    const screen = await clientRect(main, ".pscr");
    assert.ok(panel.width > 200 && panel.x > screen.x + screen.width, JSON.stringify({ panel, screen }));
    assert.ok((await classes(main, ".pscr")).includes("test"));
  });

  it("opens the projection window full screen on monitor B, out of the task bar", async () => {
    const [id] = await waitFor("the projection window", async () => {
      const ids = await visibleWindows(display.x, { pid: program.pid, title: PROJECTION_TITLE });
      return ids.length === 1 && ids;
    });
    const { x, y, width, height } = await display.x.geometry(id);
    assert.deepEqual({ x, y, width, height }, { x: MONITORS.B.x, y: MONITORS.B.y, width: MONITORS.B.width, height: MONITORS.B.height });
    const state = await display.x.netWmState(id);
    assert.ok(state.includes("FULLSCREEN") && state.includes("SKIP_TASKBAR"), state.join(","));
    assert.equal(await projection.evaluate("location.href"), "vadrel://localhost/projection.html");
  });

  it("titles each window exactly as the configuration and the page give it, for the window manager too", async () => {
    const projectionWindow = await waitFor("the projection window", async () => {
      const ids = await visibleWindows(display.x, { pid: program.pid, title: PROJECTION_TITLE });
      return ids.length === 1 && ids[0];
    });
    for (const [id, title] of [[mainWindow, "Vadrel Pralvedor"], [projectionWindow, "Vadrel Sulmeta · Projeção"]]) {
      assert.deepEqual([await display.x.wmName(id), await display.x.netWmName(id)], [title, title]);
    }
  });

  it("shows the same picture on both screens", async () => {
    await waitFor("the projection page to show the sample", async () => {
      const [here, there] = await Promise.all([
        main.evaluate(`document.querySelector(".pscr .ptx").innerHTML`),
        projection.evaluate(`document.getElementById("tx").innerHTML`),
      ]);
      return here !== "" && here === there;
    });
    // Every variable a payload sets: the screen's own, and the subtitle font on the root.
    for (const name of ["--al", "--ar", "--at", "--ab", "--av", "--as", "--pbg", "--pfg", "--gop", "--olc", "--olw", "--ols"]) {
      const value = await screenVar(main, ".pscr", name);
      assert.notEqual(value, "", name);
      assert.equal(await screenVar(projection, "#scr", name), value, name);
    }
    for (const name of ["--subfont", "--subw"]) {
      const read = `getComputedStyle(document.documentElement).getPropertyValue(${JSON.stringify(name)}).trim()`;
      const value = await main.evaluate(read);
      assert.notEqual(value, "", name);
      assert.equal(await projection.evaluate(read), value, name);
    }
    assert.deepEqual(
      (await classes(projection, "#scr")).filter((c) => c !== "scr"),
      (await classes(main, ".pscr")).filter((c) => !["scr", "pscr", "live"].includes(c)),
    );
  });

  it("follows a real pointer drag of the area's bottom edge on the preview, the projection at every step", async () => {
    const win = await clientOrigin(display, main, mainWindow);
    const screen = await clientRect(main, ".pscr");
    const handle = await clientRect(main, '.parea [data-h="s"]');
    const start = { x: Math.round(win.x + handle.x + handle.width / 2), y: Math.round(win.y + handle.y + handle.height / 2) };
    await display.x.mouseMove(start.x, start.y);
    await display.x.mouseDown();
    const seen = [];
    try {
      // Up by 4, 8 and 12 % of the preview's height.
      for (const fraction of [0.04, 0.08, 0.12]) {
        await display.x.mouseMove(start.x, Math.round(start.y - screen.height * fraction));
        const here = await waitFor("the preview to move", async () => {
          const v = await screenVar(main, ".pscr", "--ab");
          return v !== (seen.at(-1) ?? "1.68%") && v;
        });
        await waitFor(`the projection page to show ${here}`, async () => (await screenVar(projection, "#scr", "--ab")) === here);
        seen.push(here);
      }
    } finally {
      await display.x.mouseUp();
    }
    assert.equal(seen.length, 3);
    const values = seen.map((v) => Number.parseFloat(v));
    assert.ok(values.every((v) => v * 2 === Math.round(v * 2)), `snapped to 0.5: ${seen}`);
    assert.ok(values[0] < values[1] && values[1] < values[2], `${seen}`);
    const b = values[2];
    assert.ok(Math.abs(b - 13.5) <= 0.5, `bottom margin ${b}`);

    assert.deepEqual(await marginFields(main), ["0.0", "0.0", "58.0", b.toFixed(1)]);
    const storedAfter = await main.evaluate(`JSON.parse(localStorage.getItem("sulmeta.settings"))`);
    assert.equal(storedAfter.projArea.b, b);
    assert.equal(storedAfter.projArea.t, 58);
    assert.equal(storedAfter.profiles["Configuração"].area.b, b);
    assert.equal(await screenVar(projection, "#scr", "--at"), "58%");
  });

  it("switches outlines with L and the grid with G on both screens", async () => {
    await display.x.activate(mainWindow);
    const both = async () => [
      (await classes(main, ".pscr")).filter((c) => c === "debug" || c === "test"),
      (await classes(projection, "#scr")).filter((c) => c === "debug" || c === "test"),
    ];
    assert.deepEqual(await both(), [["test"], ["test"]]);
    await display.x.key("l");
    await waitFor("outlines on both screens", async () => JSON.stringify(await both()) === JSON.stringify([["debug", "test"], ["debug", "test"]]));
    assert.equal(await main.evaluate(`document.querySelector(".pmsg").textContent`), "Contornos ligados");
    await display.x.key("g");
    await waitFor("the grid off on both screens", async () => JSON.stringify(await both()) === JSON.stringify([["debug"], ["debug"]]));
    assert.equal(await main.evaluate(`document.querySelector(".pmsg").textContent`), "Grelha desligada");
    await display.x.key("l");
    await display.x.key("g");
    await waitFor("back to the grid alone", async () => JSON.stringify(await both()) === JSON.stringify([["test"], ["test"]]));
  });

  it("asks on Escape, and Sair ends the program with exit code 0 and no window left", async () => {
    await display.x.activate(mainWindow);
    await display.x.key("Escape");
    const text = await waitFor("the quit question", () => main.evaluate(`document.querySelector("dialog[open] .uid-m")?.textContent`));
    assert.equal(text, QUIT_TEXT);
    const win = await clientOrigin(display, main, mainWindow);
    const sair = await main.evaluate(`(() => {
      const b = [...document.querySelectorAll("dialog[open] .foot button")].find((x) => x.textContent === "Sair");
      const r = b.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    await display.x.mouseMove(Math.round(win.x + sair.x), Math.round(win.y + sair.y));
    await display.x.click();
    const { code, signal } = await program.waitExit(15_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, `stderr: ${program.stderr()}`);
    await waitFor("the engine helpers to end", () => program.groupMembers().length === 0, { timeout: 5_000 });
    assert.deepEqual(await display.x.search({ pid: program.pid }), []);
  });
});

describe("the configuration screen on one monitor", { timeout: 120_000 }, () => {
  const run = programFixture({ beforeLaunch: (display) => display.unplugB(), launch: true, configScreen: true });
  let display;
  let program;
  let main;

  before(() => ({ display, program, main } = run));

  it("opens no projection window and says the preview is on this screen", async () => {
    assert.equal(await main.evaluate(`document.querySelector(".pout").textContent`), "neste ecrã · perfil Configuração");
    // The first look at the monitors is logged once the presentation has opened, and so after
    // the step that would have made a projection window.
    const messages = await waitForLogMessage(main, "Ecrãs ligados: A (1920×1080)");
    assert.ok(!messages.some((m) => m.startsWith("Projeção aberta")), `a projection was opened: ${JSON.stringify(messages)}`);
    assert.deepEqual(await visibleWindows(display.x, { pid: program.pid, title: PROJECTION_TITLE }), []);
    assert.deepEqual((await program.targets()).map((t) => new URL(t.url).pathname), ["/index.html"]);
    assert.deepEqual(await main.evaluate(`window.__FW_IPC__.invoke("plugin:window|get_all_windows")`), ["main"]);
  });
});

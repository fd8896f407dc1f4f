// The launcher at start in the program itself: with no update server within reach (the
// built-in host is a reserved name), it says so, logs it, and gives way to the
// configuration screen.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { buildDir, launchProgram, startDisplay, waitFor, waitForVisibleWindow } from "./lib/index.mjs";

const OFFLINE = "Não foi possível ver se há atualizações: sem ligação ao servidor de atualizações (sem internet?)";
const NO_ANSWER = "Sem resposta do servidor de atualizações: continua sem atualizar";

// Records in the page's own clock when the panel appears, starts to fade, goes, and when
// the configuration screen is there; and the search line's last text.
const MARKS_SCRIPT = `(() => {
  const marks = (window.__launchMarks = {});
  new MutationObserver(() => {
    const now = performance.now();
    const panel = document.getElementById("launch");
    if (panel && marks.shown === undefined) marks.shown = now;
    const line = panel && panel.querySelector(".lc-log li");
    if (line && !line.classList.contains("run") && marks.answered === undefined) {
      marks.answered = now;
      marks.line = [line.className, line.textContent];
    }
    if (panel && panel.classList.contains("out") && marks.fade === undefined) marks.fade = now;
    if (!panel && marks.shown !== undefined && marks.removed === undefined) marks.removed = now;
    if (document.querySelector("#present.config") && marks.screen === undefined) marks.screen = now;
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();`;

/** The stored entries of category "update" written by the page's current load. */
const storedUpdateEntries = (page) =>
  page.evaluate(`(() => {
    const items = JSON.parse(localStorage.getItem("sulmeta.log") || "{}").items || [];
    const session = items.filter((e) => e.x === "start").at(-1)?.s;
    return items.filter((e) => e.s === session && e.c === "update").map((e) => [e.k, e.m, e.d ?? null]);
  })()`);

describe("the launcher at start", { timeout: 120_000 }, () => {
  let display;
  let program;
  let page;

  before(async () => {
    display = await startDisplay();
    program = await launchProgram({ display: display.display });
    await waitForVisibleWindow(display.x, { pid: program.pid, timeout: 20_000 });
    page = await program.connect("/index.html");
  });

  after(async () => {
    page?.close();
    await program?.stop();
    await display?.stop();
  });

  it("gives way to the configuration screen and logs why it did not update", async () => {
    await waitFor("the configuration screen", () => page.evaluate(`!!document.querySelector("#present.config") && !document.getElementById("launch")`), {
      timeout: 15_000,
    });
    // Warnings are stored within 1.5 s.
    const entries = await waitFor("the launcher's log entry", async () => {
      const found = await storedUpdateEntries(page);
      return found.length > 0 && found;
    }, { timeout: 5_000 });
    assert.equal(entries.length, 1);
    assert.ok([OFFLINE, NO_ANSWER].includes(entries[0][1]), `logged ${JSON.stringify(entries)}`);
    assert.deepEqual(entries[0], ["warn", entries[0][1], null]);
  });

  it("on a new load shows the panel at once, names this copy, and closes in its own time", async () => {
    await page.send("Page.enable");
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: MARKS_SCRIPT });
    await page.evaluate("setTimeout(() => location.reload(), 0); true");
    await waitFor("the new load's panel", () => page.evaluate(`!!(window.__launchMarks && document.getElementById("launch"))`), {
      timeout: 10_000,
      interval: 20,
    });
    const shown = await page.evaluate(`(() => {
      const p = document.getElementById("launch");
      return {
        label: p.getAttribute("aria-label"),
        head: p.querySelector(".lc-head b").textContent,
        ver: p.querySelector(".lc-ver").textContent,
        logo: !!p.querySelector(".lc-logo svg") && !p.querySelector(".lc-logo [id]"),
        skip: p.querySelector('[data-a="skip"]').textContent,
        screen: !!document.getElementById("present"),
      };
    })()`);
    assert.deepEqual(shown, {
      label: "Vadrel Pralvedor",
      head: "Vadrel Pralvedor",
      ver: "versão 1.2.0 · Linux",
      logo: true,
      skip: "Continuar",
      screen: false,
    });
    const shots = join(buildDir(), "e2e-shots");
    await mkdir(shots, { recursive: true });
    await page.screenshot(join(shots, "launcher.png"));

    await waitFor("the configuration screen", () => page.evaluate(`!!(window.__launchMarks && window.__launchMarks.screen)`), {
      timeout: 15_000,
    });
    const m = await page.evaluate("window.__launchMarks");
    const [state, text] = m.line;
    assert.equal(state, "warn");
    assert.ok(text === `!${OFFLINE}` || text === `!${NO_ANSWER}`, `line ${text}`);
    // A failed check holds 1,500 ms after its answer and at least 1,600 ms after the panel
    // appeared; no answer holds 1,500 ms after the 8,000 ms limit. The fade takes 280 ms.
    const answeredAfter = m.answered - m.shown;
    if (text.endsWith(NO_ANSWER)) assert.ok(Math.abs(answeredAfter - 8000) < 300, `answered after ${answeredAfter} ms`);
    const hold = m.fade - m.shown;
    assert.ok(hold >= Math.max(answeredAfter + 1500, 1600) - 60 && hold < Math.max(answeredAfter + 1500, 1600) + 500, `faded after ${hold} ms`);
    assert.ok(m.removed - m.fade >= 250 && m.removed - m.fade < 800, `removed ${m.removed - m.fade} ms after the fade began`);
    assert.ok(m.screen >= m.removed);

    const entries = await waitFor("the log entry", async () => {
      const found = await storedUpdateEntries(page);
      return found.length > 0 && found;
    }, { timeout: 5_000 });
    assert.deepEqual(entries, [["warn", text.slice(1), null]]);
    await page.screenshot(join(shots, "after-launcher.png"));
  });
});

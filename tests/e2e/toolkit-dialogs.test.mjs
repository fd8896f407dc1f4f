// The toolkit's own dialogs in the real program speak the program's language: the colour
// dialog that a colour field of the panel opens carries its European Portuguese title.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { programFixture, waitFor, waitForDialogWindow } from "./lib/index.mjs";

describe("the toolkit's dialogs in the program", { timeout: 120_000 }, () => {
  const run = programFixture({ launch: true });
  let display;
  let program;
  let main;

  before(async () => {
    ({ display, program, main } = run);
    await waitFor("the panel's colour fields", () => main.evaluate(`!!document.querySelector(".pconf input[type=color]")`), {
      timeout: 15_000,
    });
  });

  it("opens the colour dialog of a colour field under its Portuguese title", async () => {
    const before = await display.x.search({ pid: program.pid, onlyVisible: true });
    await main.evaluate(`(document.querySelector(".pconf input[type=color]").click(), true)`);
    const dialog = await waitForDialogWindow(display.x, { pid: program.pid, what: "the colour dialog", except: before });
    assert.equal(dialog.name, "Selecionar cor");
    // The title that window managers show is the same, with nothing of the program's added.
    assert.equal(await display.x.netWmName(dialog.id), "Selecionar cor");
  });
});

// The configuration file in the real program: the file-system service on a real folder, and
// a configuration saved through the panel and the toolkit's own save dialog, then opened
// again through its open dialog. The dialogs are driven as a user would, with real keys.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { copyFile, mkdir, readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { before, describe, it } from "node:test";
import { MONITORS, invoke, programFixture, runTool, waitFor, waitForDialogWindow } from "./lib/index.mjs";

const click = (page, selector) =>
  page.evaluate(`(document.querySelector(${JSON.stringify(selector)}).click(), true)`);
const footer = (page) => page.evaluate(`document.querySelector(".pmsg")?.textContent ?? ""`);
const storedSettings = (page) => page.evaluate(`JSON.parse(localStorage.getItem("sulmeta.settings"))`);
const openPageDialog = (page) =>
  waitFor("a page dialog", () => page.evaluate(`!!document.querySelector("dialog[open]")`), { timeout: 5_000 });

/** A GET from the page as its file module makes it: the status and the bytes (base64), or "failed". */
const fetchInPage = (page, where) =>
  page.evaluate(`new Promise((resolve) => {
    const request = new XMLHttpRequest();
    request.open("GET", ${JSON.stringify(where)});
    request.responseType = "arraybuffer";
    request.onload = () => {
      let binary = "";
      for (const byte of new Uint8Array(request.response)) binary += String.fromCharCode(byte);
      resolve({ status: request.status, bytes: btoa(binary) });
    };
    request.onerror = () => resolve("failed");
    request.send();
  })`);

const waitForFileDialog = (display, pid, { what = "the file dialog", except = [] } = {}) =>
  waitForDialogWindow(display.x, { pid, what, except });

/** Types `path` (ASCII) into the file dialog's name field with real keys and confirms it; the dialog. */
async function choosePathInFileDialog(display, pid, path) {
  const dialog = await waitForFileDialog(display, pid);
  await display.x.activate(dialog.id);
  await display.x.key("ctrl+a");
  await runTool("xdotool", ["type", "--delay", "15", path], { display: display.display, timeout: 15_000 });
  await display.x.key("Return");
  return dialog;
}

async function fileDialogGone(display, id) {
  await waitFor("the file dialog to close", async () => !(await display.x.isViewable(id).catch(() => false)), { timeout: 10_000 });
}

describe("the configuration file in the program", { timeout: 180_000 }, () => {
  const run = programFixture({ launch: true, configScreen: { field: "cfsave", timeout: 15_000 } });
  let display;
  let program;
  let main;
  let mainWindow;

  before(async () => {
    ({ display, program, mainWindow, main } = run);
    await waitFor("the projection on monitor B", () => main.evaluate(`document.querySelector(".pout").textContent.startsWith("a projetar em")`), {
      timeout: 15_000,
    });
  });

  it("writes UTF-8 text, reads it back as bytes and as text, and tells its metadata", async () => {
    const path = join(program.home, "Configuração teste.json");
    const text = '{\n  "nome": "Configuração"\n}\n';
    assert.deepEqual(await invoke(main, "plugin:fs|write_text_file", { path, data: text }), { ok: true, value: null });
    assert.equal(await readFile(path, "utf8"), text);
    // The answer names where the program's own scheme serves the bytes, once.
    const where = await invoke(main, "plugin:fs|read_file", { path });
    assert.match(where.value, /^\/\.bytes\/[0-9a-f]{32}$/);
    const fetched = await fetchInPage(main, where.value);
    assert.equal(fetched.status, 200);
    assert.deepEqual(Buffer.from(fetched.bytes, "base64"), Buffer.from(text, "utf8"));
    assert.equal(await fetchInPage(main, where.value), "failed");
    assert.deepEqual(await invoke(main, "plugin:fs|read_text_file", { path }), { ok: true, value: text });
    const info = await invoke(main, "plugin:fs|stat", { path });
    const real = await stat(path);
    assert.deepEqual(info.value, { isFile: true, isDirectory: false, isSymlink: false, size: real.size, mtime: Math.floor(real.mtimeMs) });
    assert.deepEqual(await invoke(main, "plugin:fs|exists", { path }), { ok: true, value: true });
  });

  it("hands the bytes to the program's own page only", async () => {
    const path = join(program.home, "so-para-a-pagina.bin");
    await writeFile(path, "bytes");
    const where = (await invoke(main, "plugin:fs|read_file", { path })).value;
    // A frame of another origin (a sandboxed one) is refused, and the name is still unclaimed.
    const fromFrame = await main.evaluate(`new Promise((resolve) => {
      const frame = document.createElement("iframe");
      frame.sandbox = "allow-scripts";
      frame.srcdoc = '<script>const r = new XMLHttpRequest(); r.open("GET", "vadrel://localhost${where}");' +
        'r.onload = () => parent.postMessage("status " + r.status, "*"); r.onerror = () => parent.postMessage("failed", "*"); r.send();</' + 'script>';
      addEventListener("message", (e) => { frame.remove(); resolve(String(e.data)); }, { once: true });
      document.body.append(frame);
    })`);
    assert.equal(fromFrame, "failed");
    assert.deepEqual(await fetchInPage(main, where), { status: 200, bytes: Buffer.from("bytes").toString("base64") });
  });

  it("passes the file system's own failure text to the page", async () => {
    const path = join(program.home, "nao-existe.json");
    assert.deepEqual(await invoke(main, "plugin:fs|read_file", { path }), {
      ok: false,
      error: `cannot read ${path}: No such file or directory`,
    });
    assert.deepEqual(await invoke(main, "plugin:fs|rename", { path }), { ok: false, error: "Command plugin:fs|rename not allowed by ACL" });
  });

  it("saves through the form and the save dialog, which proposes the name in the home folder", async () => {
    await click(main, ".pconf [data-k=cfsave]");
    await openPageDialog(main);
    // The form keeps the keyboard: the hall is typed with real keys into its first field.
    await display.x.activate(mainWindow);
    await waitFor("the hall field to hold the focus", () => main.evaluate(`document.activeElement === document.querySelector("dialog[open] .uid-in")`), {
      timeout: 5_000,
    });
    await runTool("xdotool", ["type", "--delay", "15", "Teatro: Sala 2"], { display: display.display, timeout: 15_000 });
    await waitFor("the typed hall", () => main.evaluate(`document.querySelector("dialog[open] .uid-in").value === "Teatro: Sala 2"`), { timeout: 5_000 });
    await main.evaluate(`(() => {
      const inputs = document.querySelectorAll("dialog[open] .uid-in");
      inputs[1].value = "Ana Lopes";
      inputs[2].value = "ledwall\\nbalcão";
      document.querySelector('dialog[open] [data-r="1"]').click();
      return true;
    })()`);
    const dialog = await waitForFileDialog(display, program.pid);
    // Modal to the main window, which it belongs to.
    const transient = await runTool("xprop", ["-id", String(dialog.id), "WM_TRANSIENT_FOR"], { display: display.display });
    assert.equal(Number(/window id # (0x[0-9a-f]+)/i.exec(transient)?.[1]), mainWindow, transient);
    await display.x.activate(dialog.id);
    // The proposed name is taken as it is.
    await display.x.key("Return");
    await fileDialogGone(display, dialog.id);

    const expectedName = "Configuração Teatro- Sala 2.json";
    await waitFor("the saved flash", async () => (await footer(main)) === `Configuração gravada: ${expectedName}. Envie este ficheiro à Vadrel.`);
    const saved = JSON.parse(await readFile(join(program.home, expectedName), "utf8"));
    assert.equal(saved.tipo, "Vadrel Sulmeta: perfil da projeção");
    assert.equal(saved.nome, "Teatro: Sala 2");
    assert.deepEqual(Object.keys(saved.perfil), ["v", "area", "look", "font", "weight", "grid", "outline"]);
    assert.deepEqual(saved.perfil, (await storedSettings(main)).profiles["Configuração"]);
    assert.deepEqual(
      { ...saved.origem, data: undefined },
      {
        app: "Vadrel Pralvedor",
        versao: "1.2.0",
        data: undefined,
        sala: "Teatro: Sala 2",
        tecnico: "Ana Lopes",
        notas: "ledwall\nbalcão",
        ecra: { nome: "B", largura: MONITORS.B.width, altura: MONITORS.B.height, escala: 1, segundoEcra: true },
      },
    );
    assert.match(saved.origem.data, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it("opens the saved file again through the open dialog after a reset", async () => {
    const savedProfile = (await storedSettings(main)).profiles["Configuração"];
    // A changed profile first, so that opening has something to undo.
    await click(main, ".pconf [data-k=cfreset]");
    await openPageDialog(main);
    await click(main, 'dialog[open] [data-r="1"]');
    await waitFor("the reset flash", async () => (await footer(main)) === "Configuração reposta: a Predefinição");
    await main.evaluate(`(() => { const f = document.querySelector(".pconf [data-k=t]"); f.value = "40"; f.dispatchEvent(new Event("input")); return true; })()`);
    assert.equal((await storedSettings(main)).profiles["Configuração"].area.t, 40);

    // Typed as ASCII: the keyboard tool is not asked for accented letters.
    const plainPath = join(program.home, "perfil-sala-2.json");
    await copyFile(join(program.home, "Configuração Teatro- Sala 2.json"), plainPath);
    await click(main, ".pconf [data-k=cfopen]");
    const dialog = await choosePathInFileDialog(display, program.pid, plainPath);
    await fileDialogGone(display, dialog.id);

    await waitFor("the opened flash", async () => (await footer(main)) === "Configuração aberta: perfil-sala-2.json");
    const settings = await storedSettings(main);
    assert.deepEqual(settings.profiles["Configuração"], savedProfile);
    assert.deepEqual(settings.cfgInfo, { sala: "Teatro: Sala 2", tecnico: "Ana Lopes", notas: "ledwall\nbalcão" });
    assert.equal(await main.evaluate(`document.querySelector(".pconf [data-k=t]").value`), "58.05");
  });

  it("answers the open of a 50 MB file that is no configuration with the one message, and goes on", async () => {
    const before = (await storedSettings(main)).profiles["Configuração"];
    const big = join(program.home, "video-por-engano.mp4");
    await writeFile(big, randomBytes(50 * 1024 * 1024));
    try {
      await click(main, ".pconf [data-k=cfopen]");
      const dialog = await choosePathInFileDialog(display, program.pid, big);
      await fileDialogGone(display, dialog.id);
      await waitFor("the message of a file that is no configuration", () =>
        main.evaluate(`document.querySelector("dialog[open] .uid-m")?.textContent === "Este ficheiro não é uma configuração da projeção."`),
        { timeout: 60_000 });
      await click(main, 'dialog[open] [data-r="1"]');
      await waitFor("the message closed", async () => !(await main.evaluate(`!!document.querySelector("dialog[open]")`)));
      assert.deepEqual((await storedSettings(main)).profiles["Configuração"], before);
      assert.deepEqual(await invoke(main, "portable_data_dir"), { ok: true, value: null });
    } finally {
      await rm(big, { force: true });
    }
  });

  it("saves over an existing longer file, which then holds the new configuration and nothing of the old", async () => {
    const folder = join(program.home, "gravadas");
    const path = join(folder, "perfil-antigo.json");
    await mkdir(folder, { recursive: true });
    const old = `${JSON.stringify({ tipo: "Vadrel Sulmeta: perfil da projeção", nome: "Antiga", origem: { notas: "antiga ".repeat(4_000) } }, null, 2)}\n`;
    await writeFile(path, old);

    await click(main, ".pconf [data-k=cfsave]");
    await openPageDialog(main);
    await click(main, 'dialog[open] [data-r="1"]');
    const dialog = await choosePathInFileDialog(display, program.pid, path);
    // The toolkit asks before a file is replaced, with "no" chosen at first; the other
    // button is the one that replaces it, whatever language it speaks.
    const question = await waitForFileDialog(display, program.pid, { what: "the question to replace the file", except: [dialog.id] });
    await display.x.activate(question.id);
    await display.x.key("Tab");
    await display.x.key("space");
    await fileDialogGone(display, dialog.id);

    await waitFor("the saved flash", async () => (await footer(main)) === "Configuração gravada: perfil-antigo.json. Envie este ficheiro à Vadrel.");
    const text = await readFile(path, "utf8");
    // One configuration text, whole, and nothing after it.
    const saved = JSON.parse(text);
    assert.equal(text, `${JSON.stringify(saved, null, 2)}\n`);
    assert.ok(text.length < old.length, `${text.length} characters`);
    assert.ok(!text.includes("antiga"));
    const settings = await storedSettings(main);
    assert.equal(saved.nome, settings.cfgInfo.sala || "Sala");
    assert.deepEqual(saved.perfil, settings.profiles["Configuração"]);
    // Nothing left beside it.
    assert.deepEqual(await readdir(folder), ["perfil-antigo.json"]);
  });
});

// The update check started from the menu: dialogs, log entries, the install and its failures.
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installDialogPolyfill } from "../../shell/test/dialog-polyfill";
import { CHECK, callsTo, deferred, freshUpdateModules, offered, updateEntries } from "./update-fixture";
import { eventually } from "../../test-support/eventually";

beforeAll(installDialogPolyfill);
afterEach(() => {
  document.querySelectorAll("dialog").forEach((d) => d.close());
  vi.restoreAllMocks();
});

const dialogs = () => [...document.querySelectorAll<HTMLDialogElement>("dialog[open]")];
const dialogText = (d: HTMLDialogElement) => d.querySelector(".uid-m")!.textContent;
const buttons = (d: HTMLDialogElement) => [...d.querySelectorAll(".foot button")].map((b) => b.textContent);
const press = (d: HTMLDialogElement, r: "0" | "1") => d.querySelector<HTMLButtonElement>(`[data-r="${r}"]`)!.click();

/** Waits until exactly one dialog is open and returns it. */
async function oneDialog(): Promise<HTMLDialogElement> {
  await eventually(() => expect(dialogs()).toHaveLength(1));
  return dialogs()[0]!;
}

async function withCheck(answer: () => unknown) {
  const m = await freshUpdateModules();
  m.bridge.answers.set(CHECK, answer);
  document.body.append(Object.assign(document.createElement("span"), { id: "msg" }));
  return m;
}

describe("a failed manual check", () => {
  it.each([
    [
      "a manifest the server does not have",
      "Could not fetch a valid release JSON from the remote",
      "Atualizações: o servidor não tem informação sobre versões novas",
      "Não foi possível ver se há atualizações: o servidor de atualizações não tem informação sobre versões novas neste momento.\n\nTente mais tarde.",
    ],
    [
      "an address with 404 in it",
      "error sending request for url (https://h.example/404.json)",
      "Atualizações: o servidor não tem informação sobre versões novas",
      "Não foi possível ver se há atualizações: o servidor de atualizações não tem informação sobre versões novas neste momento.\n\nTente mais tarde.",
    ],
    [
      "an unreachable server",
      "error sending request for url (https://updates.invalid/latest.json)",
      "Atualizações: não foi possível ver se há versão nova (sem internet?)",
      "Não foi possível ver se há atualizações.\n\nConfirme a ligação à internet e tente de novo.\n\n(error sending request for url (https://updates.invalid/latest.json))",
    ],
    [
      "the host's time-out",
      "error sending request for url (https://updates.invalid/latest.json): operation timed out",
      "Atualizações: não foi possível ver se há versão nova (sem internet?)",
      "Não foi possível ver se há atualizações.\n\nConfirme a ligação à internet e tente de novo.\n\n(error sending request for url (https://updates.invalid/latest.json): operation timed out)",
    ],
  ])("after %s warns with the failure as detail and says why", async (_case, failure, logged, text) => {
    const m = await withCheck(() => Promise.reject(failure));
    const done = m.checkUpdates(false);
    const d = await oneDialog();
    expect(dialogText(d)).toBe(text);
    expect(buttons(d)).toEqual(["OK"]);
    expect(updateEntries(m.logEntries())).toEqual([["warn", logged, failure]]);
    expect(m.manualCheckRunning()).toBe(true);
    press(d, "1");
    await done;
    expect(m.manualCheckRunning()).toBe(false);
  });

  it("shows the message of an error object, not its name", async () => {
    const m = await withCheck(() => Promise.reject(new Error("dns error")));
    void m.checkUpdates(false);
    expect(dialogText(await oneDialog())).toMatch(/\n\n\(dns error\)$/);
  });
});

describe("a manual check that finds nothing newer", () => {
  it("says so and logs nothing", async () => {
    const m = await withCheck(() => null);
    const done = m.checkUpdates(false);
    const d = await oneDialog();
    expect(dialogText(d)).toBe("Tem a versão mais recente do Vadrel Pralvedor (1.2.0).");
    press(d, "1");
    await done;
    expect(updateEntries(m.logEntries())).toEqual([]);
    expect(callsTo(m.bridge, CHECK)).toEqual([{ timeout: 10_000, target: "linux-x86_64-portable" }]);
  });

  it("does nothing when chosen again while its dialog is open, and checks afresh once it has closed", async () => {
    const m = await withCheck(() => null);
    const first = m.checkUpdates(false);
    const d = await oneDialog();
    await m.checkUpdates(false);
    expect(dialogs()).toHaveLength(1);
    expect(callsTo(m.bridge, CHECK)).toHaveLength(1);
    press(d, "1");
    await first;
    void m.checkUpdates(false);
    await oneDialog();
    expect(callsTo(m.bridge, CHECK)).toHaveLength(2);
  });
});

describe("a manual check that finds a newer version", () => {
  it.each([
    ["without notes", null, "Há uma versão nova do Vadrel Pralvedor: 1.3.0 (tem a 1.2.0)."],
    ["with empty notes", "", "Há uma versão nova do Vadrel Pralvedor: 1.3.0 (tem a 1.2.0)."],
    [
      "with notes",
      "### Novo\n**Grelha** mais *fina*",
      "Há uma versão nova do Vadrel Pralvedor: 1.3.0 (tem a 1.2.0).\n\nNovidades:\nNovo\nGrelha mais fina",
    ],
    ["with notes that clean to nothing", "###  ", "Há uma versão nova do Vadrel Pralvedor: 1.3.0 (tem a 1.2.0).\n\nNovidades:\n"],
  ])("asks %s, and declining ends it with nothing installed", async (_case, body, question) => {
    const m = await withCheck(() => offered("1.3.0", body));
    const done = m.checkUpdates(false);
    const d = await oneDialog();
    expect(d.querySelector("h2")!.textContent).toBe("Atualização disponível");
    expect(dialogText(d)).toBe(question);
    expect(buttons(d)).toEqual(["Mais tarde", "Atualizar e reiniciar"]);
    expect(updateEntries(m.logEntries())).toEqual([["info", "Há uma versão nova: 1.3.0 (esta é a 1.2.0)", undefined]]);
    press(d, "0");
    await done;
    expect(callsTo(m.bridge, "portable_update")).toEqual([]);
    expect(m.manualCheckRunning()).toBe(false);
  });

  it("installs when accepted: the download in a flash message, the host asked once, still running until the restart", async () => {
    const m = await withCheck(() => offered("1.3.0"));
    const host = deferred();
    m.bridge.answers.set("portable_update", () => host.promise);
    void m.checkUpdates(false);
    press(await oneDialog(), "1");
    await eventually(() => expect(callsTo(m.bridge, "portable_update")).toHaveLength(1));
    expect(callsTo(m.bridge, "portable_update")[0]).toEqual({
      url: "https://updates.example/v/vadrel-pralvedor",
      signature: "dW50cnVzdGVkIGNvbW1lbnQ6",
    });
    expect(document.getElementById("msg")!.textContent).toBe("A descarregar a atualização…");
    expect(m.manualCheckRunning()).toBe(true);
    await m.checkUpdates(false);
    expect(callsTo(m.bridge, CHECK)).toHaveLength(1);
    expect(updateEntries(m.logEntries()).map((e) => e[1])).toEqual([
      "Há uma versão nova: 1.3.0 (esta é a 1.2.0)",
      "A instalar a versão 1.3.0 (portátil)",
    ]);
  });

  it.each([
    [
      "a signature that does not verify",
      () => offered("1.3.0"),
      "a assinatura da atualização não confere: não foi instalada",
      "error",
      "Não foi possível instalar a atualização: a assinatura da atualização não confere: não foi instalada",
      1,
    ],
    [
      "a download the network cut",
      () => offered("1.3.0"),
      "não foi possível descarregar: error sending request for url (https://updates.example/v/vadrel-pralvedor)",
      "warn",
      "Não foi possível instalar a atualização: sem ligação à internet (ou o servidor não respondeu)",
      1,
    ],
    [
      "a manifest without this build's entry",
      () => offered("1.3.0", null, { version: "1.3.0", platforms: {} }),
      "esta versão não tem atualização para a versão portátil",
      "error",
      "Não foi possível instalar a atualização: esta versão não tem atualização para a versão portátil",
      0,
    ],
  ] as const)("after %s logs the classified failure and shows the failure's text", async (_case, release, failure, level, logged, downloads) => {
    const m = await withCheck(release);
    m.bridge.answers.set("portable_update", () => Promise.reject(failure));
    const done = m.checkUpdates(false);
    press(await oneDialog(), "1");
    await eventually(() => expect(dialogs()[0]?.querySelector("h2")).toBeNull());
    const d = await oneDialog();
    expect(dialogText(d)).toBe(`Não foi possível instalar a atualização.\n\n${failure}`);
    const entries = updateEntries(m.logEntries());
    expect(entries.at(-1)!.slice(0, 2)).toEqual([level, logged]);
    expect(entries.at(-1)![2]).toContain(failure);
    // Without this build's entry nothing is downloaded: the host is never asked.
    expect(callsTo(m.bridge, "portable_update")).toHaveLength(downloads);
    expect(m.manualCheckRunning()).toBe(true);
    press(d, "1");
    await done;
    expect(m.manualCheckRunning()).toBe(false);
  });
});

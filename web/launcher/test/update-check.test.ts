// The release check, its failure reasons, the release notes' mark-up and the install call.
import { afterEach, describe, expect, it, vi } from "vitest";
import { CHECK, callsTo, freshUpdateModules, offered, updateEntries } from "./update-fixture";

afterEach(() => vi.restoreAllMocks());

describe("checkForUpdate", () => {
  it.each([
    ["asked for the portable target", { portable: true }, null, { timeout: 10_000, target: "linux-x86_64-portable" }, true],
    ["with a portable data folder", {}, "/opt/v/Vadrel Sulmeta - dados", { timeout: 10_000, target: "linux-x86_64-portable" }, true],
    ["installed and not asked for the portable target", {}, null, { timeout: 10_000 }, false],
    ["with its own time-out", { portable: true, timeout: 2500 }, null, { timeout: 2500, target: "linux-x86_64-portable" }, true],
  ])("asks the updater %s", async (_case, options, dir, args, portable) => {
    const m = await freshUpdateModules(dir);
    m.bridge.answers.set(CHECK, () => null);
    await expect(m.checkForUpdate(options)).resolves.toEqual({ upd: null, portable });
    expect(callsTo(m.bridge, CHECK)).toEqual([args]);
  });

  it("resolves with the offered release as the updater gives it", async () => {
    const m = await freshUpdateModules();
    const release = offered("1.3.0", "### Novo");
    m.bridge.answers.set(CHECK, () => release);
    await expect(m.checkForUpdate({ portable: true })).resolves.toEqual({ upd: release, portable: true });
  });

  it("rejects with the updater's own text", async () => {
    const m = await freshUpdateModules();
    m.bridge.answers.set(CHECK, () => Promise.reject("Could not fetch a valid release JSON from the remote"));
    await expect(m.checkForUpdate({ portable: true })).rejects.toBe("Could not fetch a valid release JSON from the remote");
  });
});

describe("updateFailureReason", () => {
  const NO_INFO = "o servidor de atualizações não tem informação sobre versões novas";
  const OFFLINE = "sem ligação ao servidor de atualizações (sem internet?)";
  it.each([
    ["Could not fetch a valid release JSON from the remote", NO_INFO],
    ["server answered with status code 500", NO_INFO],
    ["error sending request for url (https://x.example/404/latest.json)", NO_INFO],
    ["HTTP 403", NO_INFO],
    ["could not fetch a VALID RELEASE json", NO_INFO],
    [new Error("Could not fetch a valid release JSON from the remote"), NO_INFO],
    ["error sending request for url (https://updates.invalid/latest.json): dns error", OFFLINE],
    ["operation timed out", OFFLINE],
    [new Error("the desktop host's call bridge is not present in this page"), OFFLINE],
    [{ message: 404 }, OFFLINE],
    [4040, NO_INFO],
  ])("gives the reason for %s", async (error, reason) => {
    const m = await freshUpdateModules();
    expect(m.updateFailureReason(error)).toBe(reason);
  });
});

describe("cleanNotes", () => {
  it.each([
    ["a heading, a bold and an italic word", "### \n  Novidades\n**Grelha** e *contorno*", "Novidades\nGrelha e contorno"],
    ["code spans", "Use `Ctrl+G` para a `grelha`", "Use Ctrl+G para a grelha"],
    ["the shortest bold span, on one line only", "**a** e **b**\n**c\nd**", "a e b\n**c\nd**"],
    ["emphasis at the start and after a bracket", "*já* (*novo*) x*y*", "já (novo) x*y*"],
    ["an asterisk followed by a blank", "2 * 3 * 4", "2 * 3 * 4"],
    ["a heading mark inside a line", "a ### b", "a ### b"],
    ["white space around", "\n\n  texto  \n", "texto"],
    ["only marks", "###   \n", ""],
  ])("removes %s", async (_case, notes, clean) => {
    const m = await freshUpdateModules();
    expect(m.cleanNotes(notes)).toBe(clean);
  });
});

describe("installUpdate", () => {
  it("logs the start, reports the download and hands the entry's address and signature to the host unchanged", async () => {
    const m = await freshUpdateModules();
    const report = vi.fn();
    m.bridge.answers.set("portable_update", () => null);
    await m.installUpdate(offered("1.3.0"), true, report);
    expect(report.mock.calls).toEqual([["A descarregar a atualização…"]]);
    expect(callsTo(m.bridge, "portable_update")).toEqual([
      { url: "https://updates.example/v/vadrel-pralvedor", signature: "dW50cnVzdGVkIGNvbW1lbnQ6" },
    ]);
    expect(updateEntries(m.logEntries())).toEqual([["info", "A instalar a versão 1.3.0 (portátil)", undefined]]);
  });

  it.each([
    ["no platforms", { version: "1.3.0" }],
    ["platforms that are not an object", { version: "1.3.0", platforms: "linux-x86_64-portable" }],
    ["only other platforms", { version: "1.3.0", platforms: { "windows-x86_64-portable": { url: "https://a/b", signature: "c" } } }],
    ["an empty entry value", { version: "1.3.0", platforms: { "linux-x86_64-portable": null } }],
  ])("fails before any download for a manifest with %s", async (_case, rawJson) => {
    const m = await freshUpdateModules();
    const report = vi.fn();
    await expect(m.installUpdate(offered("1.3.0", null, rawJson), true, report)).rejects.toThrow(
      /^esta versão não tem atualização para a versão portátil$/,
    );
    expect(report).not.toHaveBeenCalled();
    expect(callsTo(m.bridge, "portable_update")).toEqual([]);
    expect(updateEntries(m.logEntries())).toEqual([["info", "A instalar a versão 1.3.0 (portátil)", undefined]]);
  });

  it("rejects with the host's text unchanged", async () => {
    const m = await freshUpdateModules();
    m.bridge.answers.set("portable_update", () => Promise.reject("a assinatura da atualização não confere: não foi instalada"));
    await expect(m.installUpdate(offered(), true, () => {})).rejects.toBe("a assinatura da atualização não confere: não foi instalada");
  });
});

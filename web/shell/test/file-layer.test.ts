// The file layer over the framework's dialogs and file system, against the stand-in bridge.
import { beforeEach, describe, expect, it } from "vitest";
import { installBridge, wireBytes, type FakeBridge } from "../../framework/test/fake-bridge";
import { kindOfName, name, pickFile, pickSave, read, write } from "../file-layer";

const JSON_FILTER = [{ name: "Perfil da projeção", extensions: ["json"] }];
const statOf = (mtime: number | null) => ({ isFile: true, isDirectory: false, isSymlink: false, size: 3, mtime });

let bridge: FakeBridge;
const commands = () => bridge.calls.map((c) => c.command);

beforeEach(() => {
  bridge = installBridge("main");
});

describe("pickFile", () => {
  it("settles with null and reads nothing when the dialog is cancelled", async () => {
    bridge.answers.set("plugin:dialog|open", () => null);
    expect(await pickFile("json")).toBeNull();
    expect(commands()).toEqual(["plugin:dialog|open"]);
  });

  it("asks for one file with the JSON filter, reads it, then its metadata", async () => {
    bridge.answers.set("plugin:dialog|open", () => "C:\\Salas\\Configuração Sala.json");
    bridge.answers.set("plugin:fs|read_file", () => wireBytes([123, 125, 10]));
    bridge.answers.set("plugin:fs|stat", () => statOf(1_700_000_000_500));
    const picked = await pickFile("json");
    expect(bridge.calls).toEqual([
      { command: "plugin:dialog|open", args: { options: { multiple: false, filters: JSON_FILTER } } },
      { command: "plugin:fs|read_file", args: { path: "C:\\Salas\\Configuração Sala.json" } },
      { command: "plugin:fs|stat", args: { path: "C:\\Salas\\Configuração Sala.json" } },
    ]);
    expect(picked).toEqual({
      ref: { path: "C:\\Salas\\Configuração Sala.json" },
      name: "Configuração Sala.json",
      bytes: new Uint8Array([123, 125, 10]),
      mtime: 1_700_000_000_500,
    });
  });

  it("gives mtime 0 when the file system gives no modification time", async () => {
    bridge.answers.set("plugin:dialog|open", () => "/t/a.json");
    bridge.answers.set("plugin:fs|read_file", () => wireBytes([]));
    bridge.answers.set("plugin:fs|stat", () => statOf(null));
    expect((await pickFile("json"))?.mtime).toBe(0);
  });

  it.each([
    ["plugin:dialog|open", "o diálogo falhou"],
    ["plugin:fs|read_file", "cannot read /t/a.json: Permission denied"],
    ["plugin:fs|stat", "cannot stat /t/a.json: No such file or directory"],
  ])("rejects with the framework's value unchanged when %s fails", async (failing, text) => {
    bridge.answers.set("plugin:dialog|open", () => "/t/a.json");
    bridge.answers.set("plugin:fs|read_file", () => wireBytes([1]));
    bridge.answers.set("plugin:fs|stat", () => statOf(1));
    bridge.answers.set(failing, () => {
      throw text;
    });
    await expect(pickFile("json")).rejects.toBe(text);
    expect(document.querySelector("dialog")).toBeNull();
  });
});

describe("read", () => {
  it("fails as a whole when the metadata query fails after a good read", async () => {
    bridge.answers.set("plugin:fs|read_file", () => wireBytes([1, 2]));
    bridge.answers.set("plugin:fs|stat", () => {
      throw "cannot stat /t/a.json: Permission denied";
    });
    await expect(read({ path: "/t/a.json" })).rejects.toBe("cannot stat /t/a.json: Permission denied");
    expect(commands()).toEqual(["plugin:fs|read_file", "plugin:fs|stat"]);
  });
});

describe("pickSave", () => {
  it("offers the proposed name with the JSON filter and gives the chosen file", async () => {
    bridge.answers.set("plugin:dialog|save", () => "/home/t/Configuração Sala.json");
    expect(await pickSave("Configuração Sala.json")).toEqual({ path: "/home/t/Configuração Sala.json" });
    expect(bridge.calls).toEqual([
      { command: "plugin:dialog|save", args: { options: { defaultPath: "Configuração Sala.json", filters: JSON_FILTER } } },
    ]);
  });

  it("settles with null and writes nothing when the dialog is cancelled", async () => {
    bridge.answers.set("plugin:dialog|save", () => null);
    expect(await pickSave("Configuração Sala.json")).toBeNull();
    expect(commands()).toEqual(["plugin:dialog|save"]);
  });

  it("rejects with the dialog's failure unchanged", async () => {
    const failure = new Error("sem janela");
    bridge.answers.set("plugin:dialog|save", () => {
      throw failure;
    });
    await expect(pickSave("a.json")).rejects.toBe(failure);
  });
});

describe("names and kinds", () => {
  it.each([
    ["C:\\Users\\t\\Configuração Sala.json", "Configuração Sala.json"],
    ["/home/t/perfis/a.json", "a.json"],
    ["C:\\mix/pasta\\b.json", "b.json"],
    ["D:/x\\y/c.json", "c.json"],
    ["semPasta.json", "semPasta.json"],
  ])("names %s as %s", (path, expected) => {
    expect(name({ path })).toBe(expected);
  });

  it.each([
    ["Configuração Sala.json", "json"],
    ["A.JSON", "json"],
    ["a.Json", "json"],
    ["a.json.txt", null],
    ["json", null],
  ])("gives %s the kind %s", (fileName, kind) => {
    expect(kindOfName(fileName)).toBe(kind);
  });
});

describe("write", () => {
  // How the host stores the text (UTF-8, in place of the old content) is the native file
  // commands' test; this layer only has to hand it over as it is.
  it("hands the text unchanged to the framework's text-file write", async () => {
    await write({ path: "/t/Configuração.json" }, '{\n  "nome": "Configuração"\n}\n');
    expect(bridge.calls).toEqual([
      { command: "plugin:fs|write_text_file", args: { path: "/t/Configuração.json", data: '{\n  "nome": "Configuração"\n}\n' } },
    ]);
  });

  it("rejects with the framework's text unchanged", async () => {
    bridge.answers.set("plugin:fs|write_text_file", () => {
      throw "cannot write /t/a.json: Permission denied";
    });
    await expect(write({ path: "/t/a.json" }, "x")).rejects.toBe("cannot write /t/a.json: Permission denied");
  });
});

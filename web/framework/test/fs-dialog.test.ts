// The file-system and dialog modules' wire format with the host.
import { beforeEach, describe, expect, it } from "vitest";
import { message, open, save } from "../dialog";
import { exists, readFile, readTextFile, stat, writeTextFile } from "../fs";
import { installBridge, wireBytes, type FakeBridge } from "./fake-bridge";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installBridge("main");
});

describe("fs", () => {
  it("fetches the bytes where the host answers they are", async () => {
    bridge.answers.set("plugin:fs|read_file", () => "data:application/octet-stream;base64,77u/e30=");
    const bytes = await readFile("/t/a.json");
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect([...bytes]).toEqual([239, 187, 191, 123, 125]);
    expect(bridge.calls).toEqual([{ command: "plugin:fs|read_file", args: { path: "/t/a.json" } }]);
  });

  it.each([0, 1, 2, 3, 256, 1000])("gives back every byte value of a %i-byte file", async (length) => {
    const sent = Array.from({ length }, (_, i) => (i * 167 + 13) % 256);
    bridge.answers.set("plugin:fs|read_file", () => wireBytes(sent));
    expect([...(await readFile("/t/b.bin"))]).toEqual(sent);
  });

  it.each([
    [1_700_000_000_123, new Date(1_700_000_000_123)],
    [null, null],
  ])("gives the modification time %s as %s", async (mtime, expected) => {
    bridge.answers.set("plugin:fs|stat", () => ({ isFile: true, isDirectory: false, isSymlink: false, size: 5, mtime }));
    expect(await stat("/t/a.json")).toEqual({ isFile: true, isDirectory: false, isSymlink: false, size: 5, mtime: expected });
  });

  it("sends the path and the text unchanged", async () => {
    await writeTextFile("C:\\Salas\\Configuração.json", "Configuração\n");
    await readTextFile("/t/b.json");
    await exists("/t/c.json");
    expect(bridge.calls.map((c) => [c.command, c.args])).toEqual([
      ["plugin:fs|write_text_file", { path: "C:\\Salas\\Configuração.json", data: "Configuração\n" }],
      ["plugin:fs|read_text_file", { path: "/t/b.json" }],
      ["plugin:fs|exists", { path: "/t/c.json" }],
    ]);
  });

  it.each([
    ["a place that does not answer", "http://127.0.0.1:9/.bytes/0123456789abcdef0123456789abcdef"],
    ["a place that is not there", "data:broken"],
  ])("rejects with a plain text when the bytes cannot be fetched from %s", async (_, where) => {
    bridge.answers.set("plugin:fs|read_file", () => where);
    await expect(readFile("/t/a.json")).rejects.toBe("cannot read /t/a.json: the bytes did not reach the page");
  });

  it("rejects with the host's text unchanged", async () => {
    bridge.answers.set("plugin:fs|stat", () => {
      throw "cannot stat /t/x: No such file or directory";
    });
    await expect(stat("/t/x")).rejects.toBe("cannot stat /t/x: No such file or directory");
    bridge.answers.set("plugin:fs|read_file", () => {
      throw "cannot read /t/x: No such file or directory";
    });
    await expect(readFile("/t/x")).rejects.toBe("cannot read /t/x: No such file or directory");
  });
});

describe("dialog", () => {
  it("sends the options inside `options` and passes the chosen path or null", async () => {
    const filters = [{ name: "Perfil da projeção", extensions: ["json"] }];
    bridge.answers.set("plugin:dialog|open", () => "/t/a.json");
    bridge.answers.set("plugin:dialog|save", () => null);
    expect(await open({ multiple: false, filters })).toBe("/t/a.json");
    expect(await save({ defaultPath: "Configuração Sala.json", filters })).toBeNull();
    await message("Olá", { title: "T", kind: "warning" });
    expect(bridge.calls.map((c) => [c.command, c.args])).toEqual([
      ["plugin:dialog|open", { options: { multiple: false, filters } }],
      ["plugin:dialog|save", { options: { defaultPath: "Configuração Sala.json", filters } }],
      ["plugin:dialog|message", { message: "Olá", title: "T", kind: "warning" }],
    ]);
  });
});

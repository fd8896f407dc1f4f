import { describe, expect, it } from "vitest";
import { classifyError } from "../error-classifier";

const OFFLINE = "Sem ligação à internet (ou o servidor não respondeu)";
const DENIED = "O sistema não deu autorização para esta operação";
const GONE = "O ficheiro ou a pasta já não existe nesse sítio";
const FULL = "Sem espaço para guardar os dados da app";

describe("classifyError", () => {
  it.each([
    ["ResizeObserver loop completed with undelivered notifications", null, null],
    ["[TAURI] couldn't find callback id 12", null, null],
    [new TypeError("Failed to fetch"), OFFLINE, "warn"],
    ["error sending request for url (https://x)", OFFLINE, "warn"],
    ["DNS ERROR: no such host", OFFLINE, "warn"],
    ["operation TIMED OUT", OFFLINE, "warn"],
    ["path not allowed by the scope", DENIED, "error"],
    ["Permission denied (os error 13)", DENIED, "error"],
    ["failed: os error 13", DENIED, "error"],
    ["NotAllowedError: user gesture", DENIED, "error"],
    ["open failed (os error 2)", GONE, "error"],
    ["os error 2", GONE, "error"],
    ["ENOENT: no such file or directory", GONE, "error"],
    [new DOMException("The quota has been exceeded.", "QuotaExceededError"), FULL, "error"],
  ])("classifies %s", (error, msg, level) => {
    expect(classifyError(error)).toEqual({ msg, level });
  });

  it.each([
    ["os error 130", "Erro inesperado: os error 130"],
    ["os error 2a", "Erro inesperado: os error 2a"],
    ["os error 2_", "Erro inesperado: os error 2_"],
    ["os error 13é", "Erro inesperado: os error 13é"],
  ])("does not take %s for a known os error", (text, msg) => {
    expect(classifyError(text)).toEqual({ msg, level: "error" });
  });

  it("tries the rows in order: a noise text wins over a network text", () => {
    expect(classifyError("Failed to fetch after ResizeObserver loop")).toEqual({ msg: null, level: null });
  });

  it("puts the prefix before a known message, lower-casing its first letter", () => {
    expect(classifyError(new Error("NetworkError when attempting"), "Não foi possível gravar a configuração")).toEqual({
      msg: "Não foi possível gravar a configuração: sem ligação à internet (ou o servidor não respondeu)",
      level: "warn",
    });
  });

  it.each([
    ["an error's first line, trimmed", new Error("  disk on fire  \nat line 2"), undefined, "Erro inesperado: disk on fire"],
    ["a text", "bad thing", "Gravar", "Gravar: bad thing"],
    ["an object's message", { message: "object says no" }, "Abrir", "Abrir: object says no"],
    ["an empty message with a prefix", new Error(""), "Abrir", "Abrir: erro inesperado"],
    ["an empty message without a prefix", new Error(""), undefined, "Erro inesperado"],
    ["a line equal to the prefix", "Abrir", "Abrir", "Abrir: erro inesperado"],
    ["an object without a message", { code: 7 }, undefined, "Erro inesperado"],
    ["a number", 42, "Ler", "Ler: erro inesperado"],
  ])("builds an unknown error's message from %s", (_case, error, prefix, msg) => {
    expect(classifyError(error, prefix)).toEqual({ msg, level: "error" });
  });

  it("cuts the quoted error line to 160 characters", () => {
    const line = "x".repeat(200);
    expect(classifyError(line).msg).toBe(`Erro inesperado: ${"x".repeat(160)}`);
  });
});


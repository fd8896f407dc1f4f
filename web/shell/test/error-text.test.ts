import { describe, expect, it } from "vitest";
import { failureText, technicalText } from "../error-text";

describe("failureText", () => {
  it.each([
    ["the host's text as it rejects", "forbidden path: C:\\x.json", "forbidden path: C:\\x.json"],
    ["an error's message", new Error("sem memória de vídeo"), "sem memória de vídeo"],
    ["an object's message", { message: "recusado" }, "recusado"],
    ["an object's message that is not text", { message: 13 }, "13"],
    ["an error without a message, as text", new Error(""), "Error"],
    ["an object whose message is empty, as text", { message: "" }, "[object Object]"],
    ["a number", 42, "42"],
    ["nothing", undefined, "undefined"],
  ])("gives %s", (_case, error, text) => {
    expect(failureText(error)).toBe(text);
  });
});

describe("technicalText", () => {
  const withStack = (message: string, stack: string | undefined): Error => {
    const e = new Error(message);
    e.stack = stack;
    return e;
  };
  const cyclic: Record<string, unknown> = { a: 1 };
  cyclic.self = cyclic;

  it.each([
    ["null", null, ""],
    ["undefined", undefined, ""],
    ["a stack holding the message", withStack("boom", "Error: boom\n    at f (a.js:1)"), "Error: boom\n    at f (a.js:1)"],
    ["a stack without the message", withStack("boom", "    at f (a.js:1)"), "Error: boom\n    at f (a.js:1)"],
    ["no stack", withStack("boom", undefined), "Error: boom"],
    ["an object", { k: "warn", n: 2 }, '{"k":"warn","n":2}'],
    ["an object that cannot be JSON", cyclic, "[object Object]"],
    ["a number", 12.5, "12.5"],
    ["a text", "  kept as is  ", "  kept as is  "],
  ])("gives the text of %s", (_case, value, text) => {
    expect(technicalText(value)).toBe(text);
  });
});

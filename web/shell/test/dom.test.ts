import { describe, expect, it } from "vitest";
import { domQuery, escapeHtml } from "../dom";

describe("escapeHtml", () => {
  it.each([
    ["plain", "plain"],
    ['<a href="x">A & B</a>', "&lt;a href=&quot;x&quot;&gt;A &amp; B&lt;/a&gt;"],
    ["it's kept", "it's kept"],
    ["&amp; twice", "&amp;amp; twice"],
    ["", ""],
  ])("escapes %j", (text, expected) => {
    expect(escapeHtml(text)).toBe(expected);
  });
});

describe("domQuery", () => {
  it("gives the first match or null", () => {
    document.body.innerHTML = `<p class="a" id="one"></p><p class="a" id="two"></p>`;
    expect(domQuery(".a")?.id).toBe("one");
    expect(domQuery(".none")).toBeNull();
  });
});

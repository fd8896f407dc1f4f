import { describe, expect, it } from "vitest";
import { analyse, html, normaliseDashes, screenHtml } from "../subtitle-markup";
import { sampleSubtitles } from "../config-screen/sample-subtitles";

describe("normaliseDashes", () => {
  it.each([
    ["- O amor", "– O amor"],
    ["-O amor", "– O amor"],
    ["–   O amor", "– O amor"],
    ["-", "– "],
    ["-\t x", "– x"],
    ["sim -não", "sim – não"],
    ["sim  -não", "sim  – não"],
    ["sim - não", "sim - não"],
    ["guarda-chuva", "guarda-chuva"],
    ["fim -", "fim -"],
    [" -a -b", " – a – b"],
    ["", ""],
  ])("%j gives %j", (line, expected) => {
    expect(normaliseDashes(line)).toBe(expected);
  });
});

const run = (t: string, b = false, i = false) => ({ t, b, i });

describe("analyse", () => {
  it.each([
    ["plain", "olá", [run("olá")]],
    ["bold, blank, italic", "**um** *dois*", [run("um", true), run(" "), run("dois", false, true)]],
    ["unmatched bold", "**palavra", [run("**palavra")]],
    ["escaped asterisk", "5 \\* 3", [run("5 * 3")]],
    ["bold and italic together", "***ambos***", [run("ambos", true, true)]],
    ["third bold marker without partner", "**a** b **c", [run("a", true), run(" b **c")]],
    ["italic without partner", "a *b", [run("a *b")]],
    ["empty runs are dropped", "****x", [run("x")]],
    ["backslash without asterisk is text", "a\\b", [run("a\\b")]],
    ["empty line", "", []],
  ])("%s", (_name, line, runs) => {
    expect(analyse(line).runs).toEqual(runs);
  });

  it("lists tokens with positions and flags the unpaired marker", () => {
    expect(analyse("a**b\\*").toks).toEqual([
      { kind: "t", start: 0, length: 1, bad: false },
      { kind: "b", start: 1, length: 2, bad: true },
      { kind: "t", start: 3, length: 1, bad: false },
      { kind: "esc", start: 4, length: 2, bad: false },
    ]);
    const toks = analyse("*a* *b").toks.filter((t) => t.kind === "i");
    expect(toks.map((t) => t.bad)).toEqual([false, false, true]);
  });

  it("answers a repeated line from its cache until the cache starts afresh", () => {
    const first = analyse("cached *line*");
    expect(analyse("cached *line*")).toBe(first);
    for (let n = 0; n < 2001; n++) analyse(`filler ${n}`);
    const again = analyse("cached *line*");
    expect(again).not.toBe(first);
    expect(again).toEqual(first);
  });
});

describe("html", () => {
  it.each([
    ["**um** *dois*", "<b>um</b> <i>dois</i>"],
    ["***ambos***", "<b><i>ambos</i></b>"],
    ['<a href="x">&', "&lt;a href=&quot;x&quot;&gt;&amp;"],
    ["**<b>**", "<b>&lt;b&gt;</b>"],
    ["l'água", "l'água"],
  ])("%j gives %j", (line, expected) => {
    expect(html(line)).toBe(expected);
  });
});

describe("screenHtml", () => {
  it("gives the default sample as two lines with en dashes", () => {
    expect(screenHtml(sampleSubtitles[1])).toBe(
      '<div><span class="ln">– O amor é um pássaro rebelde</span><br><span class="ln">– que ninguém consegue prender!</span></div>',
    );
  });

  it("applies markup per line and escapes text", () => {
    expect(screenHtml({ lines: ["*a* <x>", "-b"] })).toBe('<div><span class="ln"><i>a</i> &lt;x&gt;</span><br><span class="ln">– b</span></div>');
  });

  it.each([null, undefined])("is empty for %s", (value) => {
    expect(screenHtml(value)).toBe("");
  });
});

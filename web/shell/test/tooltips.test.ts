import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startTooltips } from "../tooltips";
import { installDialogPolyfill } from "./dialog-polyfill";

const tip = () => document.querySelector<HTMLDivElement>(".tip")!;
const shown = () => tip().classList.contains("on");

function hover(el: Element, from: Element | null = null): void {
  el.dispatchEvent(new MouseEvent("mouseover", { bubbles: true, relatedTarget: from }));
}

function el(html: string): HTMLElement {
  const box = document.createElement("div");
  box.innerHTML = html;
  const first = box.firstElementChild as HTMLElement;
  document.body.append(first);
  return first;
}

beforeAll(() => {
  installDialogPolyfill();
  startTooltips();
});
beforeEach(() => {
  vi.useFakeTimers();
  document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
  document.body.querySelectorAll(":scope > :not(.tip)").forEach((n) => n.remove());
});
afterEach(() => vi.useRealTimers());

describe("tooltips", () => {
  it("shows a hint after 450 ms of rest, not before, with one line per text line", () => {
    const b = el(`<button data-tip="Primeira\nSegunda">x</button>`);
    hover(b);
    vi.advanceTimersByTime(449);
    expect(shown()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(shown()).toBe(true);
    expect(tip().getAttribute("role")).toBe("tooltip");
    expect([...tip().children].map((d) => d.textContent)).toEqual(["Primeira", "Segunda"]);
  });

  it("finds the hint of an ancestor and keeps it while the pointer moves inside", () => {
    const b = el(`<div data-tip="Área"><span>a</span><span>b</span></div>`);
    const [a, c] = [...b.querySelectorAll("span")];
    hover(a!);
    vi.advanceTimersByTime(300);
    a!.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: c! }));
    hover(c!, a!);
    vi.advanceTimersByTime(150);
    expect(shown()).toBe(true);
  });

  it("moving to another hinted element hides the first and waits again", () => {
    const one = el(`<button data-tip="um">1</button>`);
    const two = el(`<button data-tip="dois">2</button>`);
    hover(one);
    vi.advanceTimersByTime(450);
    one.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: two }));
    hover(two, one);
    expect(shown()).toBe(false);
    vi.advanceTimersByTime(450);
    expect(tip().textContent).toBe("dois");
  });

  it.each([
    ["a click", () => document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }))],
    ["a key", () => document.body.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true }))],
    ["the wheel", () => document.body.dispatchEvent(new WheelEvent("wheel", { bubbles: true }))],
    ["a scroll in any area", () => document.querySelector("#scroller")!.dispatchEvent(new Event("scroll"))],
    ["losing focus", () => window.dispatchEvent(new Event("blur"))],
  ])("%s during the wait cancels the hint", (_case, act) => {
    el(`<div id="scroller"></div>`);
    const b = el(`<button data-tip="dica">x</button>`);
    hover(b);
    vi.advanceTimersByTime(200);
    act();
    vi.advanceTimersByTime(1000);
    expect(shown()).toBe(false);
  });

  it("a shown hint hides on a click", () => {
    const b = el(`<button data-tip="dica">x</button>`);
    hover(b);
    vi.advanceTimersByTime(450);
    document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    expect(shown()).toBe(false);
  });

  it("shows nothing for an element removed during the wait", () => {
    const b = el(`<button data-tip="dica">x</button>`);
    hover(b);
    b.remove();
    vi.advanceTimersByTime(450);
    expect(shown()).toBe(false);
  });

  it.each([
    ["a title", `<span title="Do título">t</span>`, "Do título"],
    ["an empty title over an old hint", `<span title="" data-tip="antiga">t</span>`, null],
  ])("takes over %s", (_case, html, hint) => {
    const s = el(html);
    hover(s);
    expect(s.hasAttribute("title")).toBe(false);
    expect(s.getAttribute("data-tip")).toBe(hint);
    vi.advanceTimersByTime(450);
    expect(shown()).toBe(hint !== null);
  });

  it.each([
    ["warn", "warn", "⚠"],
    ["err", "err", "✖"],
    ["other", "warn", "⚠"],
  ])("a %s hint carries its kind and an icon before every line", (kind, kindClass, icon) => {
    const b = el(`<button data-tip="a\nb" data-tip-kind="${kind}">x</button>`);
    hover(b);
    vi.advanceTimersByTime(450);
    // jsdom has no layout: every element sits at the top, so the bubble also goes below.
    expect(tip().className.replace(" below", "")).toBe(`tip ${kindClass} on`);
    expect([...tip().querySelectorAll("div")].map((d) => [d.querySelector(".ti")?.textContent, d.textContent])).toEqual([
      [icon, `${icon}a`],
      [icon, `${icon}b`],
    ]);
  });

  it("joins an open dialog to be drawn above it, and returns to the body afterwards", () => {
    const d = document.createElement("dialog");
    d.innerHTML = `<button data-tip="no diálogo">x</button>`;
    document.body.append(d);
    d.showModal();
    hover(d.querySelector("button")!);
    vi.advanceTimersByTime(450);
    expect(tip().parentElement).toBe(d);
    const out = el(`<button data-tip="fora">y</button>`);
    hover(out);
    vi.advanceTimersByTime(450);
    expect(tip().parentElement).toBe(document.body);
    expect(document.body.lastElementChild).toBe(tip());
  });
});

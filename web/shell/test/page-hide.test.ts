// The page-hide list: clean-up run once, in order, when the page goes away.
import { beforeEach, describe, expect, it, vi } from "vitest";
import * as ph from "../page-hide";

// Each test starts from an empty list, emptied the way the page empties it.
beforeEach(() => ph.runPageHideList());

const hide = () => window.dispatchEvent(new Event("pagehide"));

describe("onPageHide", () => {
  const fn = () => {};
  it.each([
    ["a function", fn, 1],
    ["null", null, 0],
    ["undefined", undefined, 0],
    ["a text", "stop", 0],
    ["an object", { stop: fn }, 0],
  ])("returns %s unchanged and keeps it only when callable", (_case, value, kept) => {
    expect(ph.onPageHide(value)).toBe(value);
    expect(ph.pageHideList).toHaveLength(kept);
  });
});

describe("the page-hide runner", () => {
  it("runs every function once, in order, past failing ones, before later pagehide listeners", async () => {
    const order: string[] = [];
    ph.installPageHideRunner();
    ph.installPageHideRunner();
    window.addEventListener("pagehide", () => order.push("later listener"), { once: true });
    ph.onPageHide(() => order.push("first"));
    ph.onPageHide(() => {
      order.push("throws");
      throw new Error("já removido");
    });
    ph.onPageHide(() => {
      order.push("rejects");
      return Promise.reject(new Error("sem resposta"));
    });
    ph.onPageHide(() => order.push("last"));
    hide();
    expect(order).toEqual(["first", "throws", "rejects", "last", "later listener"]);
    expect(ph.pageHideList).toEqual([]);
    hide();
    expect(order).toHaveLength(5);
    // The rejection above must not surface as an unhandled one.
    await new Promise((r) => setTimeout(r, 0));
  });

  it("runs what was added after an earlier hide at the next one", () => {
    ph.installPageHideRunner();
    const first = vi.fn();
    const second = vi.fn();
    ph.onPageHide(first);
    hide();
    ph.onPageHide(second);
    hide();
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flash, routeFlashToPresentation } from "../flash";
import { loadSkeleton, textOf } from "./skeleton";

beforeEach(() => {
  vi.useFakeTimers();
  loadSkeleton();
  routeFlashToPresentation(null);
});
afterEach(() => vi.useRealTimers());

describe("flash", () => {
  it("shows a message in the status bar for 3,500 ms after the last flash", () => {
    flash("Tema: claro");
    expect(textOf("msg")).toBe("Tema: claro");
    vi.advanceTimersByTime(2000);
    flash("Grelha ligada");
    vi.advanceTimersByTime(3499);
    expect(textOf("msg")).toBe("Grelha ligada");
    vi.advanceTimersByTime(1);
    expect(textOf("msg")).toBe("");
  });

  it("empties the message at once for an empty text and still restarts the time", () => {
    flash("a");
    vi.advanceTimersByTime(3000);
    flash("");
    expect(textOf("msg")).toBe("");
    flash("b");
    vi.advanceTimersByTime(3499);
    expect(textOf("msg")).toBe("b");
  });

  it("goes to the presentation footer while the view is open, leaving the status bar's own timer alone", () => {
    const footer = vi.fn();
    flash("antes");
    vi.advanceTimersByTime(1000);
    routeFlashToPresentation(footer);
    flash("no rodapé");
    expect(footer).toHaveBeenCalledWith("no rodapé");
    expect(textOf("msg")).toBe("antes");
    vi.advanceTimersByTime(2500);
    expect(textOf("msg")).toBe("");
  });
});

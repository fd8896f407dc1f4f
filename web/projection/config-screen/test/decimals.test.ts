import { describe, expect, it } from "vitest";
import { hundredths, roundHundredths } from "../decimals";

describe("roundHundredths", () => {
  it.each([
    // Halves that binary floating point holds just below the half.
    [(0 + 2.01) / 2, 1.01],
    [(0 + 0.29) / 2, 0.15],
    [1.005, 1.01],
    [2.675, 2.68],
    [1.255, 1.26],
    [10.075, 10.08],
    [29.875, 29.88],
    [44.995, 45],
    // Halves held exactly, and values off the half.
    [0.125, 0.13],
    [12.344, 12.34],
    [12.346, 12.35],
    [58.05, 58.05],
    [0, 0],
    [45, 45],
    [1e-7, 0],
    [0.30000000000000004, 0.3],
    [(58.05 + 1.3) / 2, 29.68],
    // Halves upwards on the number line, as Math.round does.
    [-1.005, -1],
  ])("rounds %d to %d", (x, expected) => {
    expect(roundHundredths(x)).toBe(expected);
  });

  it("counts whole hundredths and leaves what is not a number alone", () => {
    expect(hundredths(1.005)).toBe(101);
    expect(hundredths(58.05)).toBe(5805);
    expect(hundredths(Number.NaN)).toBeNaN();
    expect(hundredths(Number.POSITIVE_INFINITY)).toBe(Number.POSITIVE_INFINITY);
  });
});

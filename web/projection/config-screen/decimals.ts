// Rounding on the decimal value a number shows, halves upwards, as on paper: binary
// floating point holds 1.005 as 1.00499…, which a plain Math.round(x * 100) rounds down.

/** `x` in whole hundredths, rounded on its decimal value with halves upwards. */
export function hundredths(x: number): number {
  if (!Number.isFinite(x)) return x;
  // Fifteen significant digits drop the noise of the sum or half that made x (58.05 + 1.3
  // is 59.349999…); the decimal text is then moved two places rather than multiplied.
  const [digits, exponent] = Number(x.toPrecision(15)).toExponential().split("e");
  return Math.round(Number(`${digits}e${Number(exponent) + 2}`));
}

/** `x` rounded to two decimals, halves upwards: 1.005 gives 1.01, 0.145 gives 0.15. */
export function roundHundredths(x: number): number {
  return hundredths(x) / 100;
}

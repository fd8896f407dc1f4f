// Order statistics for the figures the benchmark prints.

/** The value below which `fraction` of the samples lie (nearest rank). */
export function quantile(samples, fraction) {
  if (samples.length === 0) throw new Error("no samples");
  const sorted = [...samples].sort((a, b) => a - b);
  const rank = Math.ceil(fraction * sorted.length);
  return sorted[Math.min(sorted.length, Math.max(1, rank)) - 1];
}

/** Minimum, median and maximum. */
export function spread(samples) {
  return { min: Math.min(...samples), median: quantile(samples, 0.5), max: Math.max(...samples) };
}

/** A duration in milliseconds, with decimals that suit its size. */
export function ms(value) {
  return value >= 100 ? `${Math.round(value)} ms` : value >= 1 ? `${value.toFixed(2)} ms` : `${value.toFixed(3)} ms`;
}

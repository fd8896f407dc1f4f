// One clock for several pages: each page's performance.now() mapped onto the system's wall
// clock. Every page's timer is the same kernel clock, but each renderer process fixes its
// own zero, so the offset is measured in each page instead of trusted.

/**
 * The page's offset, in milliseconds, from performance.now() to Date.now(): the page watches
 * Date.now() change from one millisecond to the next and reads performance.now() at the
 * edge, many times; the median of those differences is the offset to within the page's
 * 0.1 ms timer step.
 */
export function pageClockOffset(session) {
  return session.evaluate(`(() => {
    const offsets = [];
    for (let i = 0; i < 25; i++) {
      const before = Date.now();
      let edge;
      while ((edge = Date.now()) === before) {}
      offsets.push(edge - performance.now());
    }
    offsets.sort((a, b) => a - b);
    return offsets[offsets.length >> 1];
  })()`);
}

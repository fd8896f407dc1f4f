import { afterEach, describe, expect, it, vi } from "vitest";

const w = window as unknown as { __PRALVEDOR?: unknown };

afterEach(() => {
  delete w.__PRALVEDOR;
  window.history.replaceState(null, "", "/");
});

describe("isConfigEdition", () => {
  it.each([
    ["the host's edition script", true, "/", true],
    ["the query parameter without a value", undefined, "/?pralvedor", true],
    ["the query parameter with any value", undefined, "/?a=1&pralvedor=0", true],
    ["neither", undefined, "/?pralvedorx=1", false],
    ["a falsy edition flag", 0, "/", false],
  ])("is %s → %s", async (_case, flag, url, expected) => {
    if (flag !== undefined) w.__PRALVEDOR = flag;
    window.history.replaceState(null, "", url);
    vi.resetModules();
    const { isConfigEdition } = await import("../flags");
    expect(isConfigEdition).toBe(expected);
  });
});

// Without the host's call bridge nothing asks the host.
import { describe, expect, it, vi } from "vitest";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../framework/core", () => ({ invoke }));

describe("outside the desktop program", () => {
  it("answers null for the portable folder and sets no title, without asking", async () => {
    const { portableDataDir } = await import("../portable-dir");
    const { setWindowTitle } = await import("../window-title");
    const { bridgeProjectionLog } = await import("../projection-log-bridge");
    await expect(portableDataDir()).resolves.toBeNull();
    await setWindowTitle("x");
    await expect(bridgeProjectionLog()).resolves.toBeNull();
    expect(invoke).not.toHaveBeenCalled();
  });
});

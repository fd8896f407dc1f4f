// The framework's page modules are loaded once they are all there, and again after a failed load.
import { describe, expect, it, vi } from "vitest";

const dialogLoad = vi.hoisted(() => ({ fails: true }));

vi.mock("../../framework/fs", () => ({ name: "fs" }));
vi.mock("../../framework/window", () => ({ name: "window" }));
vi.mock("../../framework/webview-window", () => ({ name: "webview-window" }));
vi.mock("../../framework/dialog", () => {
  if (dialogLoad.fails) throw new Error("módulo em falta");
  return { name: "dialog" };
});

describe("frameworkModules", () => {
  it("passes a failed load to the caller, keeps nothing, and keeps the next complete record", async () => {
    const { frameworkModules } = await import("../framework-modules");
    await expect(frameworkModules()).rejects.toThrow();

    dialogLoad.fails = false;
    const first = await frameworkModules();
    expect(first).toEqual({
      fs: expect.objectContaining({ name: "fs" }),
      dialog: expect.objectContaining({ name: "dialog" }),
      window: expect.objectContaining({ name: "window" }),
      webviewWindow: expect.objectContaining({ name: "webview-window" }),
    });
    await expect(frameworkModules()).resolves.toBe(first);
  });
});

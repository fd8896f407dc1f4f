import { beforeEach, describe, expect, it, vi } from "vitest";
import { createActivityLog } from "../activity-log";
import { appLabel, startStatusBar } from "../status-bar";
import { loadSkeleton, textOf } from "./skeleton";

const sApp = () => document.getElementById("sApp")!;
const sLog = () => document.getElementById("sLog")!;

describe("status bar", () => {
  beforeEach(loadSkeleton);

  it.each([
    ["an installed copy", null, "Vadrel Pralvedor 1.2.0", null],
    [
      "a portable copy",
      "/opt/vs/Vadrel Sulmeta - dados",
      "Vadrel Pralvedor 1.2.0 · portátil",
      "Modo portátil: definições, rascunhos e recentes ficam em /opt/vs/Vadrel Sulmeta - dados",
    ],
  ])("labels %s", (_case, folder, text, tip) => {
    appLabel(folder);
    expect(sApp().textContent).toBe(text);
    expect(sApp().getAttribute("title")).toBe(tip);
  });

  it("shows this session's error count with its tooltip, and nothing before the first error", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const activity = createActivityLog();
    startStatusBar(activity.store);
    const log = activity.makeLogger("screen");
    log.info("só informação");
    log.warn("um aviso");
    expect(textOf("sLog")).toBe("");
    expect(sLog().hasAttribute("title")).toBe(false);
    log.fail("Abrir", new Error("x"));
    expect(textOf("sLog")).toBe("✖ 1 erro no registo");
    expect(sLog().title).toBe("Houve erros nesta sessão: clique para ver o registo");
    log.fail("Abrir", new Error("y"));
    expect(textOf("sLog")).toBe("✖ 2 erros no registo");
  });
});

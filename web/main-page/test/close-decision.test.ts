// The close decision: the drafts written first, then unsaved profile changes while presenting.
import { beforeEach, describe, expect, it, vi } from "vitest";

const view = vi.hoisted(() => ({ presenting: false, confirm: true }));
vi.mock("../../projection/config-screen/active-profile", () => ({ confirmProfileChanges: () => view.confirm }));

import * as closing from "../close-decision";

beforeEach(() => {
  localStorage.clear();
  Object.assign(view, { presenting: false, confirm: true });
});

describe("closeDecision", () => {
  it.each([
    ["on the launcher", false, false, true],
    ["on the configuration screen", true, true, true],
    ["with profile changes not confirmed", true, false, false],
  ])("%s answers as expected and writes empty drafts", async (_case, presenting, confirm, expected) => {
    Object.assign(view, { presenting, confirm });
    localStorage.setItem("sulmeta.drafts", JSON.stringify([{ name: "antigo" }]));
    await expect(closing.closeDecision(() => view.presenting)()).resolves.toBe(expected);
    expect(localStorage.getItem("sulmeta.drafts")).toBe("[]");
  });
});

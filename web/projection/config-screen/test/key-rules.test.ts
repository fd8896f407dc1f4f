import { describe, expect, it } from "vitest";
import { decideKey, type KeyFacts } from "../key-rules";

const base: KeyFacts = {
  key: "x",
  ctrl: false,
  meta: false,
  shift: false,
  alt: false,
  dialogOpen: false,
  config: true,
  inPanelField: false,
};

type Row = [string, Partial<KeyFacts>, { stop: boolean; prevent: boolean; action: string | null }];

describe("decideKey", () => {
  it.each<Row>([
    ["any key while a dialog is open goes on untouched", { dialogOpen: true, key: "l" }, { stop: false, prevent: false, action: null }],
    ["Escape while a dialog is open goes to the dialog", { dialogOpen: true, key: "Escape" }, { stop: false, prevent: false, action: null }],
    ["L typed into a panel field belongs to the field", { inPanelField: true, key: "l" }, { stop: true, prevent: false, action: null }],
    ["digits typed into a panel field keep their default", { inPanelField: true, key: "5" }, { stop: true, prevent: false, action: null }],
    ["Escape in a panel field still asks to leave", { inPanelField: true, key: "Escape" }, { stop: true, prevent: true, action: "quit" }],
    ["Ctrl+L in a panel field is a shortcut, not typing", { inPanelField: true, ctrl: true, key: "l" }, { stop: true, prevent: false, action: null }],
    ["L on the view toggles the outlines", { key: "l" }, { stop: true, prevent: true, action: "debug" }],
    ["Shift+G (upper case) toggles the grid", { key: "G", shift: true }, { stop: true, prevent: true, action: "test" }],
    ["C runs the area action", { key: "c" }, { stop: true, prevent: true, action: "area" }],
    ["Escape on the view asks to leave", { key: "Escape" }, { stop: true, prevent: true, action: "quit" }],
    ["Ctrl+C keeps its default and runs nothing", { key: "c", ctrl: true }, { stop: true, prevent: false, action: null }],
    ["Meta+G keeps its default and runs nothing", { key: "g", meta: true }, { stop: true, prevent: false, action: null }],
    ["Ctrl+Shift+Enter is swallowed", { key: "Enter", ctrl: true, shift: true }, { stop: true, prevent: true, action: null }],
    ["Ctrl+Alt+Enter is swallowed", { key: "Enter", ctrl: true, alt: true }, { stop: true, prevent: true, action: null }],
    ["Ctrl+Enter keeps its default", { key: "Enter", ctrl: true }, { stop: true, prevent: false, action: null }],
    ["Tab does not move the focus", { key: "Tab" }, { stop: true, prevent: true, action: null }],
    ["Space does not press a focused check box", { key: " " }, { stop: true, prevent: true, action: null }],
    ["Enter does not press a button", { key: "Enter" }, { stop: true, prevent: true, action: null }],
    ["a named key that starts with L runs nothing", { key: "Left" }, { stop: true, prevent: true, action: null }],
    ["outside configuration mode L runs nothing", { key: "l", config: false }, { stop: true, prevent: true, action: null }],
    ["outside configuration mode Escape runs nothing", { key: "Escape", config: false }, { stop: true, prevent: true, action: null }],
    ["outside configuration mode a panel field gets no pass", { key: "5", config: false, inPanelField: true }, { stop: true, prevent: true, action: null }],
  ])("%s", (_name, facts, expected) => {
    const d = decideKey({ ...base, ...facts });
    expect({ stop: d.stopPropagation, prevent: d.preventDefault, action: d.action }).toEqual(expected);
  });
});

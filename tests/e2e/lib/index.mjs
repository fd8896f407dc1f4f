// The end-to-end harness, in one import.
export * from "./another-program.mjs";
export * from "./bridge.mjs";
export * from "./cdp.mjs";
export * from "./desktop.mjs";
export * from "./display.mjs";
export * from "./fixture.mjs";
export * from "./menu.mjs";
export * from "./page.mjs";
export * from "./place.mjs";
export * from "./processes.mjs";
export * from "./program.mjs";
export * from "./wait.mjs";
export * from "./windows.mjs";
export * from "./x11.mjs";

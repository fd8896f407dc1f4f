// Puts the main page's real body skeleton into the test document.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

const html = readFileSync(resolve(__dirname, "../../index.html"), "utf8");
const body = /<body>([\s\S]*)<\/body>/.exec(html)?.[1] ?? "";

/** Replaces the document's body with the skeleton of index.html. */
export function loadSkeleton(): void {
  document.body.className = "";
  document.body.innerHTML = body;
}

/** The text of the element with that id. */
export function textOf(id: string): string | null {
  return document.getElementById(id)?.textContent ?? null;
}

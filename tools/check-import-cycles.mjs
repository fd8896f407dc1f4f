#!/usr/bin/env node
// Fails when the pages' own modules import each other in a circle, so that their graph
// stays a tree of layers. Reads every `import` and `export … from` (type-only ones too: a
// type import is still a dependency) and every `import("…")` of the modules under the
// given folder (default web/); only relative specifiers that name one of those modules count.
// Usage: node tools/check-import-cycles.mjs [folder]
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const root = resolve(process.argv[2] ?? "web");
const EXTENSIONS = /\.(ts|mts|js|mjs)$/;
const SPECIFIERS = [/\b(?:import|export)\s+(?:[^'";]*?\sfrom\s*)?["']([^"']+)["']/g, /\bimport\s*\(\s*["']([^"']+)["']\s*\)/g];

const modules = readdirSync(root, { recursive: true })
  .map((name) => join(root, String(name)))
  .filter((path) => EXTENSIONS.test(path) && !path.includes("node_modules"));
const known = new Set(modules);

function resolveSpecifier(from, specifier) {
  if (!specifier.startsWith(".")) return null;
  const base = resolve(dirname(from), specifier);
  return [base, `${base}.ts`, `${base}.mjs`, join(base, "index.ts")].find((p) => known.has(p)) ?? null;
}

const imports = new Map(
  modules.map((path) => {
    const text = readFileSync(path, "utf8");
    const targets = SPECIFIERS.flatMap((re) => [...text.matchAll(re)].map((m) => resolveSpecifier(path, m[1])));
    return [path, [...new Set(targets.filter((t) => t !== null))]];
  }),
);

// Depth-first walk: an import of a module still on the walk's path closes a cycle.
const done = new Set();
const path = [];
const cycles = [];
function visit(module) {
  if (done.has(module)) return;
  const at = path.indexOf(module);
  if (at >= 0) {
    cycles.push([...path.slice(at), module]);
    return;
  }
  path.push(module);
  for (const target of imports.get(module)) visit(target);
  path.pop();
  done.add(module);
}
for (const module of modules) visit(module);

const name = (p) => relative(process.cwd(), p);
for (const cycle of cycles) console.error(`Import cycle: ${cycle.map(name).join(" → ")}`);
if (cycles.length > 0) process.exit(1);
console.log(`No import cycle among the ${modules.length} modules under ${name(root) || "."}.`);

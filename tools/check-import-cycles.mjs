#!/usr/bin/env node
// Fails when the pages' own modules import each other in a circle, so that their graph
// stays a tree of layers. Reads every `import` and `export … from` (type-only ones too: a
// type import is still a dependency) and every `import("…")` of the modules under the
// given folder (default web/); only relative specifiers that name one of those modules count.
//
// With --folders it checks the folders instead: each direct sub-folder of the given folder,
// with every folder inside it, is one unit, and it fails when two units import each other,
// directly or around a circle of units, naming one import of each step. Tests (`test/`
// folders, `*.test.*` files) and `test-support/` are left out, since they may reach any layer.
// Usage: node tools/check-import-cycles.mjs [--folders] [folder]
import { readdirSync, readFileSync } from "node:fs";
import { basename, dirname, join, relative, resolve, sep } from "node:path";

const args = process.argv.slice(2);
const folderMode = args.includes("--folders");
const root = resolve(args.find((a) => a !== "--folders") ?? "web");
const EXTENSIONS = /\.(ts|mts|js|mjs)$/;
const SPECIFIERS = [/\b(?:import|export)\s+(?:[^'";]*?\sfrom\s*)?["']([^"']+)["']/g, /\bimport\s*\(\s*["']([^"']+)["']\s*\)/g];

const modules = readdirSync(root, { recursive: true })
  .map((name) => join(root, String(name)))
  .filter((path) => EXTENSIONS.test(path) && !path.includes("node_modules"))
  .sort();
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

const name = (p) => relative(process.cwd(), p) || ".";

/**
 * Depth-first walk over `edges` (node to the nodes it imports), in the order of `nodes`: an
 * import of a node still on the walk's path closes a cycle. Gives the cycles found and every
 * node in the order its walk ended, which puts each node after all it imports.
 */
function walk(nodes, edges) {
  const done = new Set();
  const path = [];
  const cycles = [];
  const order = [];
  function visit(node) {
    if (done.has(node)) return;
    const at = path.indexOf(node);
    if (at >= 0) {
      cycles.push([...path.slice(at), node]);
      return;
    }
    path.push(node);
    for (const target of edges.get(node) ?? []) visit(target);
    path.pop();
    done.add(node);
    order.push(node);
  }
  for (const node of nodes) visit(node);
  return { cycles, order };
}

function checkModules() {
  const { cycles } = walk(modules, imports);
  for (const cycle of cycles) console.error(`Import cycle: ${cycle.map(name).join(" → ")}`);
  if (cycles.length > 0) process.exit(1);
  console.log(`No import cycle among the ${modules.length} modules under ${name(root)}.`);
}

function checkFolders() {
  const segments = (p) => relative(root, p).split(sep);
  const shipped = (p) =>
    !segments(p)
      .slice(0, -1)
      .some((s) => s === "test" || s === "test-support") && !/\.test\.[a-z]+$/.test(basename(p));
  // A module right in the root folder belongs to the root itself.
  const unitOf = (p) => (segments(p).length > 1 ? join(root, segments(p)[0]) : root);

  // Unit to the units it imports, each with the first import found that makes the step.
  const steps = new Map();
  for (const from of modules.filter(shipped)) {
    for (const to of imports.get(from).filter(shipped)) {
      const [a, b] = [unitOf(from), unitOf(to)];
      if (a === b) continue;
      if (!steps.has(a)) steps.set(a, new Map());
      if (!steps.get(a).has(b)) steps.get(a).set(b, [from, to]);
    }
  }
  const units = [...new Set(modules.filter(shipped).map(unitOf))].sort();
  const edges = new Map([...steps].map(([unit, targets]) => [unit, [...targets.keys()].sort()]));
  const { cycles, order } = walk(units, edges);
  for (const cycle of cycles) {
    console.error(`Folder cycle: ${cycle.map(name).join(" → ")}`);
    for (let i = 0; i + 1 < cycle.length; i++) {
      const [from, to] = steps.get(cycle[i]).get(cycle[i + 1]);
      console.error(`  ${name(from)} imports ${name(to)}`);
    }
  }
  if (cycles.length > 0) process.exit(1);
  console.log(`The folders under ${name(root)} import in one direction, lowest first: ${order.map((u) => relative(root, u) || ".").join(", ")}.`);
}

if (folderMode) checkFolders();
else checkModules();

// The import-cycle check on small module trees written for each case: it fails on every kind
// of import that closes a circle and passes a graph of layers.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const script = join(dirname(fileURLToPath(import.meta.url)), "../../tools/check-import-cycles.mjs");

function check(files) {
  const root = mkdtempSync(join(tmpdir(), "import-cycles-"));
  try {
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(dirname(join(root, name)), { recursive: true });
      writeFileSync(join(root, name), text);
    }
    const run = spawnSync(process.execPath, [script, root], { cwd: root, encoding: "utf8" });
    return { status: run.status, stderr: run.stderr };
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

const cycles = [
  ["two modules importing each other", { "a.ts": 'import { b } from "./b";\n', "b.ts": 'import { a } from "./a";\n' }, "a.ts → b.ts → a.ts"],
  ["a type-only import", { "a.ts": 'import type { B } from "./b";\n', "b.ts": 'import { a } from "./a";\n' }, "a.ts → b.ts → a.ts"],
  ["a dynamic import", { "a.ts": 'export const b = () => import("./b");\n', "b.ts": 'import { a } from "./a";\n' }, "a.ts → b.ts → a.ts"],
  [
    "a re-export across folders, over three modules",
    { "x/a.ts": 'export * from "../y/b";\n', "y/b.ts": 'import "./c";\n', "y/c.ts": 'import {\n  one,\n  type Two,\n} from "../x/a";\n' },
    "x/a.ts → y/b.ts → y/c.ts → x/a.ts",
  ],
  ["a module importing itself", { "a.mjs": 'import { a } from "./a.mjs";\n' }, "a.mjs → a.mjs"],
];

for (const [what, files, named] of cycles) {
  test(`fails on ${what} and names the cycle`, () => {
    const { status, stderr } = check(files);
    assert.equal(status, 1);
    assert.match(stderr, new RegExp(`Import cycle: ${named.replace(/[.]/g, "\\.")}`));
  });
}

test("passes a graph of layers, with style sheets, packages and words in text left out", () => {
  const { status, stderr } = check({
    "top.ts": 'import "./style.css";\nimport { mid } from "./mid";\nimport { low } from "./low";\nimport { x } from "vitest";\n',
    "mid.ts": 'import type { Low } from "./low";\nexport const mid = "imports from ./top are not allowed";\n',
    "low.ts": 'export const low = 1;\n',
    "style.css": '@import "./top.ts";\n',
  });
  assert.equal(stderr, "");
  assert.equal(status, 0);
});

// The import checks on small module trees written for each case: the module check fails on
// every kind of import that closes a circle and passes a graph of layers; the folder check
// fails on a back import between folders and passes folders in layers.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const script = join(dirname(fileURLToPath(import.meta.url)), "../../tools/check-import-cycles.mjs");

function check(files, ...options) {
  const root = mkdtempSync(join(tmpdir(), "import-cycles-"));
  try {
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(dirname(join(root, name)), { recursive: true });
      writeFileSync(join(root, name), text);
    }
    const run = spawnSync(process.execPath, [script, ...options, root], { cwd: root, encoding: "utf8" });
    return { status: run.status, stdout: run.stdout, stderr: run.stderr };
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

// A layered tree as the pages have it: framework at the bottom, the shell on it, two features
// on the shell, the main page's wiring at the top.
const LAYERS = {
  "framework/core.ts": "export const core = 1;\n",
  "shell/flags.ts": 'import { core } from "../framework/core";\n',
  "shell/settings.ts": 'import type { Flags } from "./flags";\n',
  "projection/screen-state.ts": 'import { settings } from "../shell/settings";\n',
  "projection/config-screen/edition.ts": 'import "../screen-state";\nimport("../../framework/core");\n',
  "launcher/launcher.ts": 'export * from "../shell/flags";\n',
  "main-page/main.ts": 'import "../launcher/launcher";\nimport { start } from "../projection/config-screen/edition";\n',
};

const backImports = [
  [
    "two folders importing each other directly",
    { "shell/closing.ts": 'import { presenting } from "../projection/screen-state";\n' },
    ["web/shell → web/projection → web/shell", "web/shell/closing.ts imports web/projection/screen-state.ts", "web/projection/screen-state.ts imports web/shell/settings.ts"],
  ],
  [
    "a type-only import from deep inside a feature up to the top",
    { "projection/config-screen/keys.ts": 'import type { Main } from "../../main-page/main";\n' },
    [
      "web/main-page → web/projection → web/main-page",
      "web/main-page/main.ts imports web/projection/config-screen/edition.ts",
      "web/projection/config-screen/keys.ts imports web/main-page/main.ts",
    ],
  ],
  [
    "a dynamic import around a circle of three folders",
    { "framework/late.ts": 'export const later = () => import("../launcher/launcher");\n' },
    [
      "web/framework → web/launcher → web/shell → web/framework",
      "web/framework/late.ts imports web/launcher/launcher.ts",
      "web/launcher/launcher.ts imports web/shell/flags.ts",
      "web/shell/flags.ts imports web/framework/core.ts",
    ],
  ],
];

/** The layered tree under web/, with `extra` laid over it. */
function pages(extra) {
  return Object.fromEntries(Object.entries({ ...LAYERS, ...extra }).map(([path, text]) => [`web/${path}`, text]));
}

for (const [what, extra, lines] of backImports) {
  test(`the folder check fails on ${what} and names one import of each step`, () => {
    const { status, stderr } = check(pages(extra), "--folders", "web");
    assert.equal(status, 1);
    const [cycle, ...named] = lines;
    assert.ok(stderr.includes(`Folder cycle: ${cycle}\n${named.map((l) => `  ${l}\n`).join("")}`), stderr);
  });
}

test("the folder check passes folders in layers, imports inside a folder and tests that reach any layer", () => {
  const { status, stdout, stderr } = check(
    pages({
      // Inside one folder, its sub-folders may lean on each other both ways.
      "projection/screen.ts": 'import { edition } from "./config-screen/edition";\n',
      // Tests and their helpers are left out, whichever layer they import.
      "shell/test/settings.test.ts": 'import { main } from "../../main-page/main";\n',
      "framework/core.test.ts": 'import "../main-page/main";\n',
      "test-support/harness.ts": 'import "../main-page/main";\nimport "../framework/core";\n',
      "framework/fixtures/test/fake.ts": 'import "../../../shell/flags";\n',
    }),
    "--folders",
    "web",
  );
  assert.equal(stderr, "");
  assert.equal(status, 0);
  assert.match(stdout, /lowest first: framework, shell, launcher, projection, main-page\./);
});

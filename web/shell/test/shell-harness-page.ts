// Serves a test page that has the main style sheet and the shell harness.
import { resolve } from "node:path";
import { builtAsset, bundleModule, serveDist, type StaticServer } from "../../test-support/browser";

/** Starts the server; the page is at `/shell.html`. */
export async function serveShellHarness(): Promise<StaticServer> {
  const css = builtAsset("main", ".css");
  const script = await bundleModule(resolve(__dirname, "shell-harness.ts"));
  const html =
    `<!doctype html><html lang="pt" data-accent="vadrel"><head><meta charset="utf-8">` +
    `<link rel="stylesheet" href="${css}"><script type="module" src="/shell.js"></script></head>` +
    `<body><main id="work"></main></body></html>`;
  return serveDist({
    "/shell.html": { type: "text/html; charset=utf-8", body: html },
    "/shell.js": { type: "text/javascript; charset=utf-8", body: script },
  });
}

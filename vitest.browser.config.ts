import { defineConfig } from "vitest/config";

// Tests that need a layout engine: they drive Debian's Chromium through playwright-core
// on the built pages in dist/.
export default defineConfig({
  test: {
    include: ["web/**/test/**/*.browser.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});

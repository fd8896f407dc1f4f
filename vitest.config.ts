import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["web/**/test/**/*.test.ts"],
    exclude: ["web/**/test/**/*.browser.test.ts"],
    environment: "jsdom",
    // The limit only stops a hung test. A busy machine makes a test's first start (its
    // imports and the first render) many times slower than a quiet one, and the suite must pass there too.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});

import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["web/**/test/**/*.test.ts"],
    exclude: ["web/**/test/**/*.browser.test.ts"],
    environment: "jsdom",
  },
});

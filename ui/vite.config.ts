import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The built files are embedded into the backend binary and served from the app's own origin,
// so every asset path is relative and nothing is inlined as a style element (the CSP forbids it).
export default defineConfig({
  plugins: [react()],
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    passWithNoTests: true,
    setupFiles: ["src/test/setup.ts"],
  },
});

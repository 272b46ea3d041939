import path from "node:path";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { licence_notice_plugins } from "./notices/interfaceNotice.ts";

// The built files are embedded into the backend binary and served from the app's own origin,
// so every asset path is relative and nothing is inlined as a style element (the CSP forbids it).
const notices = licence_notice_plugins({ backendNotice: path.resolve(import.meta.dirname, "../licenses/backend-notices.txt") });

export default defineConfig({
  plugins: [react(), notices.page],
  base: "./",
  // The project PDF's worker is a module of the page's own origin that loads the PDF code as its own chunk.
  worker: { format: "es", plugins: notices.worker },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    // The files are served from the program itself, never over a network, so a large chunk costs no
    // download; the limit sits just above the main chunk (about 720 kB) to show a sudden growth.
    chunkSizeWarningLimit: 800,
    rollupOptions: {
      output: {
        // The font keeps a plain stem; the style sheet's @font-face and the project PDF export use the one file.
        assetFileNames: (asset) => {
          const names = asset.names ?? [];
          if (names.some((name) => name.startsWith("NotoSans_400Regular"))) {
            return "assets/NotoSans-Regular-[hash][extname]";
          }
          // The font's licence (the OFL text) travels beside it, served as plain text.
          if (names.some((name) => name === "LICENSE_FONT")) {
            return "assets/OFL-Noto-Sans-[hash].txt";
          }
          if (names.some((name) => name.endsWith(".css"))) {
            return "assets/index-[hash][extname]";
          }
          return "assets/[name]-[hash][extname]";
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "notices/**/*.test.ts", "scripts/**/*.test.mjs"],
    passWithNoTests: true,
    setupFiles: ["src/test/setup.ts"],
    // A guard against a hang, not a speed target: component tests render the real screens, which takes
    // seconds on a loaded machine.
    testTimeout: 30_000,
  },
});

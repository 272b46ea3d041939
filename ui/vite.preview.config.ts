import path from "node:path";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// Test-only pages (the check results preview), built apart from the embedded interface: the output
// goes outside ui/dist, so it is never compressed into the backend binary.
export default defineConfig({
  plugins: [react()],
  base: "./",
  build: {
    outDir: path.resolve(import.meta.dirname, "../build/ui-preview"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    rollupOptions: {
      input: { "check-results": path.resolve(import.meta.dirname, "preview/check-results.html") },
    },
  },
});

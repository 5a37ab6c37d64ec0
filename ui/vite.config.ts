/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The built page is embedded into the desktop program and served from
// app://localhost/, so asset URLs are relative and the output lands in the
// repository's dist/ folder, which the asset generator reads.
export default defineConfig({
  base: './',
  plugins: [react(), tailwindcss()],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    // One script and one stylesheet: no code splitting, no inlined assets.
    assetsInlineLimit: 0,
    cssCodeSplit: false,
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/test/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
    // The whole-app tests render every view; on a busy two-core machine one
    // of them can pass the default 5 s without anything being wrong.
    testTimeout: 20000,
  },
});

import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The build profile decides the service and Google addresses compiled into the interface.
const profile = process.env.OMBRELUNE_PROFILE ?? 'dev';
const config = JSON.parse(
  readFileSync(new URL(`./config/${profile}.json`, import.meta.url), 'utf8'),
) as Record<string, string>;

export default defineConfig({
  root: 'ui',
  base: './',
  plugins: [react()],
  resolve: {
    alias: { '@core': fileURLToPath(new URL('./packages/core/src', import.meta.url)) },
  },
  define: {
    __OMBRELUNE_CONFIG__: JSON.stringify(config),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
    rolldownOptions: {
      output: {
        // What the shell loads at start, in a few chunks of separate concerns rather than one
        // shared chunk; each section's page stays a chunk of its own, loaded when first opened.
        codeSplitting: {
          groups: [
            { name: 'temporal', test: /node_modules[\\/](rrule-temporal|temporal-polyfill)[\\/]/ },
            {
              name: 'vendor',
              test: /node_modules[\\/](react|scheduler|@tanstack[\\/]query-core|papaparse|fflate)[\\/]/,
            },
            { name: 'core', test: /packages[\\/]core[\\/]src[\\/]/ },
            {
              name: 'texts',
              test: /ui[\\/](i18n|shell[\\/]texts|service[\\/]texts|sections[\\/][^\\/]+[\\/]texts)[\\/]/,
            },
          ],
        },
      },
    },
  },
});

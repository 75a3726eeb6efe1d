import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const alias = { '@core': fileURLToPath(new URL('./packages/core/src', import.meta.url)) };

export default defineConfig({
  resolve: { alias },
  define: { __OMBRELUNE_CONFIG__: JSON.stringify({}) },
  test: {
    projects: [
      {
        resolve: { alias },
        test: { name: 'core', include: ['packages/core/**/*.test.ts'], environment: 'node' },
      },
      {
        resolve: { alias },
        define: {
          __OMBRELUNE_CONFIG__: JSON.stringify({ apiBaseUrl: 'http://127.0.0.1:8787' }),
        },
        test: {
          name: 'ui',
          include: ['ui/**/*.test.{ts,tsx}'],
          environment: 'jsdom',
          setupFiles: ['ui/test-setup.ts'],
        },
      },
      {
        resolve: { alias },
        test: {
          name: 'sample-vault',
          include: ['bench/sample-vault/**/*.test.ts'],
          environment: 'node',
        },
      },
      {
        test: {
          name: 'dev-service',
          include: ['dev-service/**/*.test.ts'],
          environment: 'node',
        },
      },
    ],
  },
});

#!/usr/bin/env node
// Runs cli.ts through Vite's module runner (TypeScript and JSON imports without a build step).
import { fileURLToPath } from 'node:url';
import { runnerImport } from 'vite';

const entry = fileURLToPath(new URL('./cli.ts', import.meta.url));
const root = fileURLToPath(new URL('../..', import.meta.url));
const { module } = await runnerImport(entry, { root, configFile: false, logLevel: 'error' });
process.exitCode = await module.main(process.argv.slice(2));

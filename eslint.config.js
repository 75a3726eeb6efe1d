import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['node_modules', 'build', 'ui/dist', 'dev-service/dist', 'dev-service/data'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
  {
    files: ['ui/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: reactHooks.configs.recommended.rules,
  },
  {
    // The pure domain layer must not reach into the interface.
    files: ['packages/core/**/*.ts'],
    rules: {
      'no-restricted-imports': ['error', { patterns: ['**/ui/**', 'react', 'react-dom'] }],
    },
  },
  // Layers, one way: packages/core <- ui/data <- ui/i18n, ui/service, ui/components <- ui/shell,
  // ui/sections <- ui/instances.ts, ui/texts.ts, ui/main.tsx.
  ...layerRules(),
);

function layerRules() {
  const databaseAccess = {
    group: ['**/data/bridge', '**/data/database-client', '**/data/sql'],
    allowTypeImports: true,
    message: 'Only ui/data talks to the database: use a repository or a store (types are fine).',
  };
  const above = (...layers) => ({
    group: layers.flatMap((layer) => [`**/${layer}`, `**/${layer}/**`]),
    message: 'A lower layer never imports a higher one.',
  });
  const restrict = (files, patterns, ignores = []) => ({
    files,
    ignores,
    rules: { '@typescript-eslint/no-restricted-imports': ['error', { patterns }] },
  });
  const tests = ['**/*.test.{ts,tsx}', '**/*-test-support.ts'];
  return [
    restrict(
      ['ui/data/**'],
      [above('i18n', 'service', 'components', 'shell', 'sections', 'instances', 'texts')],
    ),
    restrict(
      ['ui/i18n/**'],
      [databaseAccess, above('service', 'components', 'shell', 'sections', 'instances')],
    ),
    restrict(
      ['ui/service/**'],
      [databaseAccess, above('components', 'shell', 'sections', 'instances')],
      tests,
    ),
    restrict(
      ['ui/components/**'],
      [databaseAccess, above('service', 'shell', 'sections', 'instances')],
    ),
    restrict(['ui/shell/**', 'ui/sections/**'], [databaseAccess], tests),
    restrict(
      ['ui/texts.ts'],
      [
        {
          regex: '^(?!\\.{1,2}/.*/texts$)',
          message: 'The index of texts lists texts folders only.',
        },
      ],
    ),
  ];
}

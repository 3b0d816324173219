// One lint for the web app and the service stand-in: the recommended rules of ESLint, typescript-eslint and
// eslint-plugin-vue. `npm run lint` runs it from the repository root, where the patterns below start.
import js from '@eslint/js'
import { defineConfig, globalIgnores } from 'eslint/config'
import vue from 'eslint-plugin-vue'
import globals from 'globals'
import tseslint from 'typescript-eslint'

export default defineConfig(
  globalIgnores(['**/node_modules/', '**/dist/']),
  {
    files: ['web/**/*.{js,mjs,ts,mts,vue}', 'service/**/*.{js,mjs,mts}'],
    extends: [
      js.configs.recommended,
      tseslint.configs.recommended,
      vue.configs['flat/recommended'],
      // Off: the layout rules (attributes per line, self-closing tags, indents...). Our templates keep their
      // own consistent layout and no formatter runs over them; these rules would only reflow whole files.
      vue.configs['no-layout-rules'],
    ],
    languageOptions: { parserOptions: { parser: tseslint.parser } },
    rules: {
      '@typescript-eslint/no-unused-vars': [
        'error',
        {
          // Leaving fields out by destructuring the rest ({ password, ...rest }) is how records are trimmed
          // before they are sent or compared; the named fields are the point, not an oversight.
          ignoreRestSiblings: true,
          // A leading underscore marks a parameter kept for the signature (a mock's call arguments, a slot
          // in a callback) that the body does not read.
          argsIgnorePattern: '^_',
        },
      ],
    },
  },
  {
    // Off: no-undef in TypeScript and Vue files. The compiler already refuses undeclared names and knows the
    // DOM's types, which this rule does not (typescript-eslint's own advice).
    files: ['**/*.{ts,mts,vue}'],
    rules: { 'no-undef': 'off' },
  },
  {
    // Test doubles and fixtures stand in for sockets and stores with only the parts a test touches, and the
    // stand-in's declarations describe a JavaScript database whose rows carry no types.
    files: ['web/**/*.test.ts', 'web/src/**/testing/**', 'service/**/*.d.mts'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  // A test mounts small stand-in components of its own beside the one it tests.
  { files: ['web/**/*.test.ts'], rules: { 'vue/one-component-per-file': 'off' } },
  { files: ['service/**', 'web/tests/**'], languageOptions: { globals: globals.node } },
  // Browser and host tests hand functions to the page, so their files name the page's globals too.
  { files: ['web/tests/**'], languageOptions: { globals: globals.browser } },
  // Plain scripts the page loads as they are (the splash's).
  { files: ['web/public/**/*.js'], languageOptions: { globals: globals.browser } },
)

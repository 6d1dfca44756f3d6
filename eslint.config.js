// The linter's settings for the browser page and its tests (npm run lint).
const js = require('@eslint/js');

// What a page script finds around it in a browser.
const browser = Object.fromEntries(
  ['window', 'document', 'performance', 'setTimeout', 'clearTimeout', 'console', 'navigator',
    'Worker', 'WebSocket', 'Blob', 'URL']
    .map((name) => [name, 'readonly']));

module.exports = [
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: 'script' },
    rules: {
      'no-var': 'error',
      'prefer-const': 'error',
      eqeqeq: 'error',
      'no-shadow': 'error',
      'no-unused-vars': ['error', { args: 'after-used' }],
    },
  },
  {
    // The page's scripts, run by emscripten's JavaScript: one scope, the C++
    // half's exports (_name) and the other scripts' names in it.
    files: ['platform/ui/web/*.js'],
    ignores: ['platform/ui/web/library.js'],
    languageOptions: {
      globals: {
        ...browser,
        module: 'readonly',
        _kestrove_web_menu_key: 'readonly',
        _kestrove_web_menu_press_title: 'readonly',
        _kestrove_web_menu_enter_title: 'readonly',
        _kestrove_web_menu_enter_item: 'readonly',
        _kestrove_web_menu_click_item: 'readonly',
        _kestrove_web_menu_leave: 'readonly',
        _kestrove_web_menu_chosen: 'readonly',
        _kestrove_web_box_key: 'readonly',
        _kestrove_web_box_keys_lost: 'readonly',
      },
    },
  },
  {
    // emscripten's library: its functions are copied into the module, where
    // these are defined.
    files: ['platform/ui/web/library.js'],
    languageOptions: {
      globals: {
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        KestrovePage: 'readonly',
        KestroveOnline: 'readonly',
        UTF8ToString: 'readonly',
        stringToUTF8: 'readonly',
        HEAPU8: 'readonly',
        HEAPU32: 'readonly',
        Asyncify: 'readonly',
      },
    },
  },
  {
    files: ['tests/web/*.js', 'eslint.config.js'],
    languageOptions: { globals: { require: 'readonly', module: 'writable', __dirname: 'readonly' } },
  },
];

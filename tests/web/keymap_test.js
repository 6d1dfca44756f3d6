// The page's key table (platform/ui/web/keymap.js) gives the virtual-key
// codes the desktop backends give.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { vk, physical } = require(path.join(__dirname, '../../platform/ui/web/keymap.js'));

function check(cases) {
  for (const [code, key, want] of cases) {
    assert.strictEqual(vk(code, key), want, `${code} / ${JSON.stringify(key)}`);
  }
}

test("the game's keys get their codes", () => {
  check([
    ['ArrowUp', 'ArrowUp', 38], ['ArrowDown', 'ArrowDown', 40], ['ArrowLeft', 'ArrowLeft', 37],
    ['ArrowRight', 'ArrowRight', 39], ['Enter', 'Enter', 13],
    ['KeyW', 'w', 87], ['KeyA', 'a', 65], ['KeyS', 's', 83], ['KeyD', 'd', 68], ['KeyU', 'u', 85],
  ]);
});

test('letters follow the layout, whatever the shift state', () => {
  check([
    ['KeyQ', 'a', 65],   // AZERTY: the key labelled A
    ['KeyW', 'W', 87],   // with Shift
    ['KeyZ', 'y', 89],   // QWERTZ
    ['KeyW', 'ц', 87],   // a layout without Latin letters: the key's place
    ['KeyU', 'Dead', 85],
  ]);
});

test('keys that share a code on Windows share it here', () => {
  check([
    ['NumpadEnter', 'Enter', 13], ['ShiftLeft', 'Shift', 16], ['ShiftRight', 'Shift', 16],
    ['ControlLeft', 'Control', 17], ['ControlRight', 'Control', 17],
    ['AltLeft', 'Alt', 18], ['AltRight', 'AltGraph', 18],
  ]);
});

test('ranges map end to end', () => {
  for (let i = 0; i <= 9; ++i) {
    check([
      [`Digit${i}`, String(i), 48 + i],
      [`Digit${i}`, ')!@#$%^&*('[i], 48 + i],   // shifted
      [`Numpad${i}`, String(i), 0x60 + i],
    ]);
  }
  for (let i = 1; i <= 24; ++i) check([[`F${i}`, `F${i}`, 0x70 + i - 1]]);
});

test('the keypad with Num Lock off gives the cursor keys', () => {
  check([
    ['Numpad4', 'ArrowLeft', 37], ['Numpad8', 'ArrowUp', 38], ['Numpad6', 'ArrowRight', 39],
    ['Numpad2', 'ArrowDown', 40], ['Numpad7', 'Home', 36], ['Numpad1', 'End', 35],
    ['Numpad9', 'PageUp', 33], ['Numpad3', 'PageDown', 34], ['Numpad0', 'Insert', 45],
    ['Numpad5', 'Clear', 12], ['NumpadDecimal', 'Delete', 46], ['NumpadDecimal', '.', 0x6e],
  ]);
});

test('other keys', () => {
  check([
    ['Escape', 'Escape', 27], ['Space', ' ', 32], ['Backspace', 'Backspace', 8], ['Tab', 'Tab', 9],
    ['PageUp', 'PageUp', 33], ['PageDown', 'PageDown', 34], ['Home', 'Home', 36],
    ['End', 'End', 35], ['Insert', 'Insert', 45], ['Delete', 'Delete', 46],
    ['Pause', 'Pause', 19], ['CapsLock', 'CapsLock', 20], ['NumLock', 'NumLock', 0x90],
    ['ScrollLock', 'ScrollLock', 0x91], ['PrintScreen', 'PrintScreen', 0x2c],
    ['ContextMenu', 'ContextMenu', 0x5d], ['MetaLeft', 'Meta', 0x5b], ['MetaRight', 'Meta', 0x5c],
    ['NumpadMultiply', '*', 0x6a], ['NumpadAdd', '+', 0x6b], ['NumpadSubtract', '-', 0x6d],
    ['NumpadDivide', '/', 0x6f], ['IntlBackslash', '<', 0xe2],
    ['Semicolon', ';', 0xba], ['Equal', '=', 0xbb], ['Comma', ',', 0xbc], ['Minus', '-', 0xbd],
    ['Period', '.', 0xbe], ['Slash', '/', 0xbf], ['Backquote', '`', 0xc0],
    ['BracketLeft', '[', 0xdb], ['Backslash', '\\', 0xdc], ['BracketRight', ']', 0xdd],
    ['Quote', "'", 0xde], ['AudioVolumeUp', 'AudioVolumeUp', 0xaf],
    ['MediaPlayPause', 'MediaPlayPause', 0xb3], ['BrowserBack', 'BrowserBack', 0xa6],
  ]);
});

test('keys without a code give 0', () => {
  check([['', 'Unidentified', 0], ['Fn', 'Fn', 0], ['F25', 'F25', 0], ['Lang1', 'HangulMode', 0]]);
});

// The boxes' key filter tells keys apart by these numbers: the two Enter
// keys, which give one virtual-key code, are two keys.
test('every physical key keeps a number of its own, 1 to 255, then 0', () => {
  const first = ['Enter', 'NumpadEnter', 'ShiftLeft', 'ShiftRight', 'KeyA'].map(physical);
  assert.strictEqual(new Set(first).size, first.length, `numbers ${first}`);
  assert.ok(first.every((n) => n >= 1 && n <= 255), `numbers ${first}`);
  assert.deepStrictEqual(['Enter', 'NumpadEnter', 'ShiftLeft', 'ShiftRight', 'KeyA'].map(physical),
                         first);
  const more = Array.from({ length: 300 }, (_, i) => physical(`Test${i}`));
  assert.ok(more.slice(0, 250).every((n) => n > 5 && n <= 255), 'the numbers up to 255');
  assert.deepStrictEqual(new Set(more.slice(250)), new Set([0]), 'none after 255');
  assert.strictEqual(physical('Enter'), first[0], 'a key seen before keeps its number');
});

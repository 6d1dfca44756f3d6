// The Windows virtual-key code of a DOM key event, as the desktop backends
// give it: 0 for a key that has none. Letters follow the keyboard layout
// (event.key), as Windows' letter codes do; the rest go by the key's place
// (event.code), punctuation as on a US keyboard. Both Shift, Control and Alt
// keys give the one code of their kind; the keypad gives the numpad codes
// with Num Lock on and the cursor keys with it off.
const KestroveKeymap = (function () {
  const byCode = {
    Backspace: 0x08, Tab: 0x09, Enter: 0x0d, NumpadEnter: 0x0d, Pause: 0x13,
    ScrollLock: 0x91, Escape: 0x1b, Space: 0x20, PageUp: 0x21, PageDown: 0x22,
    End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27,
    ArrowDown: 0x28, PrintScreen: 0x2c, Insert: 0x2d, Delete: 0x2e, Help: 0x2f,
    ContextMenu: 0x5d, NumLock: 0x90, IntlBackslash: 0xe2,
    ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
    AltLeft: 0x12, AltRight: 0x12, CapsLock: 0x14,
    MetaLeft: 0x5b, MetaRight: 0x5c, OSLeft: 0x5b, OSRight: 0x5c,
    NumpadMultiply: 0x6a, NumpadAdd: 0x6b, NumpadComma: 0x6c, NumpadSubtract: 0x6d,
    NumpadDecimal: 0x6e, NumpadDivide: 0x6f,
    AudioVolumeDown: 0xae, AudioVolumeMute: 0xad, AudioVolumeUp: 0xaf,
    MediaPlayPause: 0xb3, MediaStop: 0xb2, MediaTrackPrevious: 0xb1, MediaTrackNext: 0xb0,
    BrowserHome: 0xac, LaunchMail: 0xb4, BrowserSearch: 0xaa, BrowserBack: 0xa6,
    BrowserForward: 0xa7, BrowserStop: 0xa9, BrowserRefresh: 0xa8, Sleep: 0x5f,
    BrowserFavorites: 0xab,
    // The punctuation keys of a US keyboard.
    Semicolon: 0xba, Equal: 0xbb, Comma: 0xbc, Minus: 0xbd, Period: 0xbe, Slash: 0xbf,
    Backquote: 0xc0, BracketLeft: 0xdb, Backslash: 0xdc, BracketRight: 0xdd, Quote: 0xde
  };
  // The keypad with Num Lock off says what it does in event.key.
  const keypadOff = {
    Home: 0x24, ArrowUp: 0x26, PageUp: 0x21, ArrowLeft: 0x25, Clear: 0x0c,
    ArrowRight: 0x27, End: 0x23, ArrowDown: 0x28, PageDown: 0x22, Insert: 0x2d, Delete: 0x2e
  };

  function vk(code, key) {
    if (typeof key === 'string' && key.length === 1 && /[a-zA-Z]/.test(key)) {
      return key.toUpperCase().charCodeAt(0);
    }
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Numpad([0-9])$/.exec(code);
    if (m) {
      if (Object.prototype.hasOwnProperty.call(keypadOff, key)) return keypadOff[key];
      return 0x60 + Number(m[1]);
    }
    if (code === 'NumpadDecimal' && key === 'Delete') return 0x2e;
    m = /^F([0-9]{1,2})$/.exec(code);
    if (m && Number(m[1]) >= 1 && Number(m[1]) <= 24) return 0x70 + Number(m[1]) - 1;
    return Object.prototype.hasOwnProperty.call(byCode, code) ? byCode[code] : 0;
  }

  // The physical keys by number, 1 to 255, as the window layer's key
  // filters count them: each key (event.code) is given the next number the
  // first time it is seen; 0 once every number is taken.
  const numbers = new Map();
  function physical(code) {
    if (!numbers.has(code)) {
      if (numbers.size >= 255) return 0;
      numbers.set(code, numbers.size + 1);
    }
    return numbers.get(code);
  }

  return { vk, physical };
})();

if (typeof module !== 'undefined' && module.exports) {
  module.exports = KestroveKeymap;
}

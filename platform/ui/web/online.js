// The page's side of online play: the panel beside the canvas (host, join or
// watch by code, the code and a link to give a friend, the match's state),
// the WebSocket to the relay that serves the page, and a clock in a worker.
// The match itself runs in the C++ half; this file only carries whole relay
// messages between the socket and it, and never reads them.
/* global KestroveDom, KestrovePage */
/* exported KestroveOnline */
const KestroveOnline = (() => {
  'use strict';

  // The relay's largest message; anything else from the socket ends it.
  const kMaxMessage = 600;
  // Messages waiting for the C++ half, which takes them every few ms; past
  // this many they are dropped, as a datagram would be.
  const kMaxQueued = 512;
  // Confirmed hashes kept for a test (or a curious player): days of play.
  const kMaxHashes = 1 << 20;
  // Codes as a person types them: case, '-' and spaces do not matter.
  const kCodeChars = /^[0-9A-Za-z\- ]{1,20}$/;

  // What a test reads: window.kestrove.online.
  const info = {
    mode: null,        // 'host', 'join' or 'watch' while a match is asked for
    code: null,        // the room's code once known
    link: null,        // http://HOST:PORT/#join=CODE
    state: 'idle',     // 'connecting', 'waiting', 'connected', 'interrupted', 'ended'
    roundTrip: 0,
    text: '',          // the state in words, as the game says it
    socket: 'closed',  // 'connecting', 'open', 'closed'
    hidden: false,
    hashes: [],        // [tick, hash as 16 hex digits] of every confirmed tick, in order
    finalHash: null,   // a spectator's state after the last tick of the feed
    dropped: 0,
    sent: 0,
    received: 0
  };

  let socket = null;
  let incoming = [];
  let closedText = '';
  // The options of the game to start next, once, or null.
  let pending = null;
  let panel = null;

  function publish() {
    if (typeof window !== 'undefined' && window.kestrove) window.kestrove.online = info;
  }

  // ---- the clock -----------------------------------------------------------------

  // A background tab's timers fire about once a second, a worker's do not:
  // while a match is on, the loop's sleeps are timed in a worker, whose
  // messages wake the page at once.
  const workerSource =
    'const timers = new Map();\n' +
    'onmessage = (e) => {\n' +
    '  const id = e.data[0];\n' +
    '  const ms = e.data[1];\n' +
    '  clearTimeout(timers.get(id));\n' +
    '  timers.delete(id);\n' +
    '  if (ms >= 0) timers.set(id, setTimeout(() => { timers.delete(id); postMessage(id); }, ms));\n' +
    '};\n';
  let worker = null;
  let nextTimer = 1;
  const timers = new Map();

  function startWorker() {
    if (worker || typeof Worker === 'undefined') return;
    try {
      const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
      worker = new Worker(url);
      URL.revokeObjectURL(url);
      worker.onmessage = (e) => {
        const fn = timers.get(e.data);
        timers.delete(e.data);
        if (fn) fn();
      };
    } catch {
      // No worker: the page's own timers, slow in the background, still work.
      worker = null;
    }
  }

  // Calls fn after ms; returns what cancels it.
  function timer(fn, ms) {
    if (!worker || !socket) {
      const t = setTimeout(fn, ms);
      return () => clearTimeout(t);
    }
    const id = nextTimer++;
    const w = worker;
    timers.set(id, fn);
    w.postMessage([id, ms]);
    return () => {
      if (timers.delete(id)) w.postMessage([id, -1]);
    };
  }

  // ---- the socket ----------------------------------------------------------------

  function relayUrl() {
    const secure = window.location.protocol === 'https:';
    return `${secure ? 'wss' : 'ws'}://${window.location.host}/ws`;
  }

  function closeSocket() {
    if (!socket) return;
    const s = socket;
    socket = null;
    s.onopen = s.onmessage = s.onerror = s.onclose = null;
    try {
      s.close();
    } catch {
      // Closing a socket that never opened throws in some browsers.
    }
    info.socket = 'closed';
  }

  function fail(text) {
    closedText = text;
    closeSocket();
    KestrovePage.wakeUp();
  }

  function open() {
    closeSocket();
    incoming = [];
    closedText = '';
    startWorker();
    let s;
    try {
      s = new WebSocket(relayUrl());
    } catch {
      closedText = 'The relay cannot be reached.';
      return 0;
    }
    s.binaryType = 'arraybuffer';
    socket = s;
    info.socket = 'connecting';
    s.onopen = () => {
      info.socket = 'open';
      KestrovePage.wakeUp();
    };
    s.onmessage = (e) => {
      // Binary messages of the relay's sizes only.
      if (!(e.data instanceof ArrayBuffer) || e.data.byteLength < 1 ||
          e.data.byteLength > kMaxMessage) {
        fail('The relay sent something that is not a message.');
        return;
      }
      info.received++;
      if (incoming.length >= kMaxQueued) {
        info.dropped++;
        return;
      }
      incoming.push(new Uint8Array(e.data));
      KestrovePage.wakeUp();
    };
    s.onerror = () => {
      if (info.socket === 'connecting') fail('The relay cannot be reached.');
    };
    s.onclose = () => fail(info.socket === 'connecting' ? 'The relay cannot be reached.'
      : 'The connection to the relay was closed.');
    return 1;
  }

  // 0 connecting, 1 open, 2 closed (the reason in closedText).
  function socketState() {
    if (!socket) return 2;
    return info.socket === 'open' ? 1 : 0;
  }

  function send(bytes) {
    if (!socket || info.socket !== 'open' || bytes.length < 1 || bytes.length > kMaxMessage) {
      return 0;
    }
    // Nothing more while the browser still holds a lot: the match's packets
    // are worth nothing late, and a relay that stops reading is not waited for.
    if (socket.bufferedAmount > 64 * 1024) {
      info.dropped++;
      return 0;
    }
    socket.send(bytes.slice());
    info.sent++;
    return 1;
  }

  // ---- what the C++ half says ------------------------------------------------------

  function status(state, code, roundTrip, text) {
    info.state = state;
    info.roundTrip = roundTrip;
    info.text = text;
    if (code && code !== info.code) {
      info.code = code;
      info.link = `${window.location.protocol}//${window.location.host}/#join=${code}`;
    }
    if (state === 'ended') {
      closeSocket();
      info.mode = null;
    }
    show();
  }

  function confirmed(tick, hash) {
    if (info.hashes.length < kMaxHashes) info.hashes.push([tick, hash]);
  }

  // ---- the panel -------------------------------------------------------------------

  function start(mode, code, extra) {
    // The relay is the one that served the page, whatever address it is given.
    const relay = ` --relay ${window.location.host}`;
    let options;
    if (mode === 'host') {
      options = `--host${relay}`;
    } else {
      const text = String(code || '').trim();
      if (!kCodeChars.test(text)) {
        info.text = 'A room code is 7 letters and digits.';
        show();
        return false;
      }
      options = `--${mode} ${text.replace(/[- ]/g, '')}${relay}`;
    }
    if (extra) options += ` ${extra}`;
    info.mode = mode;
    info.code = null;
    info.link = null;
    info.state = 'connecting';
    info.text = 'Connecting to the relay\u2026';
    info.hashes = [];
    info.finalHash = null;
    pending = options;
    show();
    KestrovePage.restart();
    return true;
  }

  function show() {
    if (!panel) return;
    panel.status.textContent = info.text;
    panel.codeRow.hidden = !info.code || info.mode !== 'host';
    panel.code.textContent = info.code || '';
    panel.link.textContent = info.link || '';
    panel.link.href = info.link || '#';
    const busy = info.mode !== null && info.state !== 'ended';
    panel.host.disabled = busy;
    panel.join.disabled = busy;
    panel.watch.disabled = busy;
    panel.leave.hidden = !busy;
  }

  function button(text, parent, onClick) {
    const b = KestroveDom.el('button', '', parent);
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', onClick);
    return b;
  }

  function buildPanel() {
    const side = document.getElementById('side');
    if (!side) return;
    const set = KestroveDom.el('fieldset', '', side);
    set.id = 'online';
    KestroveDom.el('legend', '', set).textContent = 'Online';
    const p = {};
    p.host = button('Host a match', KestroveDom.el('div', '', set), () => start('host'));
    const row = KestroveDom.el('div', '', set);
    p.input = KestroveDom.el('input', '', row);
    p.input.id = 'online-code';
    p.input.size = 9;
    p.input.maxLength = 20;
    p.input.placeholder = 'Room code';
    p.input.autocomplete = 'off';
    p.input.spellcheck = false;
    const buttons = KestroveDom.el('div', '', set);
    p.join = button('Join', buttons, () => start('join', p.input.value));
    p.watch = button('Watch', buttons, () => start('watch', p.input.value));
    // Back to a game on this keyboard, with the opponent chosen above.
    p.leave = button('Leave', KestroveDom.el('div', '', set), () => {
      pending = null;
      info.mode = null;
      closeSocket();
      KestrovePage.restart();
    });
    p.codeRow = KestroveDom.el('div', '', set);
    p.codeRow.append('Room code: ');
    p.code = KestroveDom.el('b', '', p.codeRow);
    p.code.id = 'online-room';
    KestroveDom.el('br', '', p.codeRow);
    p.link = KestroveDom.el('a', '', p.codeRow);
    p.link.id = 'online-link';
    p.link.style.color = '#9cf';
    p.link.style.wordBreak = 'break-all';
    // The clipboard is only there on https and on this machine; elsewhere the
    // link is selected, for the player's own copy.
    const selectLink = () => {
      const range = document.createRange();
      range.selectNodeContents(p.link);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    };
    p.copy = button('Copy link', KestroveDom.el('div', '', p.codeRow), () => {
      if (!info.link) return;
      if (navigator.clipboard) navigator.clipboard.writeText(info.link).catch(selectLink);
      else selectLink();
    });
    p.status = KestroveDom.el('div', '', set);
    p.status.id = 'online-status';
    p.status.setAttribute('aria-live', 'polite');
    p.input.type = 'text';
    p.input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') start('join', p.input.value);
    });
    panel = p;
    show();
  }

  // #join=CODE and #watch=CODE: the first game is that match.
  function fromAddress() {
    const m = /^#(join|watch)=([0-9A-Za-z-]{1,20})$/.exec(window.location.hash);
    if (!m) return;
    info.mode = m[1];
    info.state = 'connecting';
    info.text = 'Connecting to the relay\u2026';
    pending = `--${m[1]} ${m[2].replace(/-/g, '')} --relay ${window.location.host}`;
  }

  if (typeof window !== 'undefined') {
    publish();
    fromAddress();
    window.addEventListener('DOMContentLoaded', () => {
      publish();
      buildPanel();
    });
    document.addEventListener('visibilitychange', () => {
      info.hidden = document.hidden;
      KestrovePage.wakeUp();
    });
    info.hidden = !!document.hidden;
  }

  return {
    // For page.js: the options of the next game when online play asked for one.
    takeOptions() {
      const options = pending;
      pending = null;
      return options;
    },
    timer,
    // For library.js.
    open,
    socketState,
    closedText: () => closedText,
    send,
    receive: () => incoming.shift(),
    close: closeSocket,
    hidden: () => info.hidden,
    status,
    confirmed,
    finalHash(hash) {
      info.finalHash = hash;
    },
    // For a test: starts a match as the panel's buttons do, with more options
    // (the computer at the keys).
    start
  };
})();

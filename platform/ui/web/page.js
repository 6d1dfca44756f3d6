// The page half of the web backend: the frame (the menu bar, menu.js, over a
// canvas), its keyboard, the boxes (boxes.js), the choice of opponent and
// the start of each game. The C++ half calls in through library.js and takes
// the input queued here one event at a time. window.kestrove tells a test
// (or a curious player) how things stand.
/* global KestroveDom, KestroveVk, KestroveKeymap, KestroveBoxes, KestroveMenuBar, KestroveOnline, KESTROVE_MENU_BAR_HEIGHT */
/* exported KestrovePage */
const KestrovePage = (() => {
  'use strict';

  // firstFrame: milliseconds from the start of the page's navigation to the
  // first picture on the canvas; games: how many the page has started.
  const status = {
    frames: 0, firstFrame: null, shown: false, ended: null, box: null, scale: 0, games: 0
  };
  if (typeof window !== 'undefined') window.kestrove = status;

  // The kinds of input kestrove_web_next_event hands over, as the C++ half
  // gives them when the frame opens.
  let kinds = {};
  let root = null;       // #kestrove: the window, scaled as a whole
  let frame = null;      // its parts, while the frame is open
  let queue = [];
  let wake = null;
  let enabled = true;
  let frameKeys = new Map();  // virtual key -> the key (event.code) that put it down
  let held = new Set();       // keys down now, as far as the page has seen
  // The program asks for the next game; a start asked for before it does
  // waits here. The first game starts at once.
  let startWanted = true;
  let startGame = null;

  const boxes = new KestroveBoxes(onBoxesChange);

  function push(kind, value) {
    queue.push([kind, value]);
    if (wake) wake();
  }

  function byId(id) {
    return document.getElementById(id);
  }

  // ---- the frame -----------------------------------------------------------

  // Whole factors only, counted in device pixels, so every picture pixel is
  // a square of screen pixels.
  function fit() {
    if (!root) return;
    const ratio = window.devicePixelRatio || 1;
    const w = root.offsetWidth;
    const h = root.offsetHeight;
    if (!w || !h) return;
    const line = byId('status');
    const side = byId('side');
    const availH = window.innerHeight - (line ? line.offsetHeight : 0);
    const availW = window.innerWidth - (side ? side.offsetWidth + 12 : 0);
    const k = Math.max(1, Math.floor(Math.min(availW * ratio / w, availH * ratio / h)));
    const scale = k / ratio;
    root.style.transform = `scale(${scale})`;
    const stage = root.parentNode;
    stage.style.width = `${w * scale}px`;
    stage.style.height = `${h * scale}px`;
    status.scale = k;
  }

  function openFrame(caption, width, height) {
    root = byId('kestrove');
    root.textContent = '';
    document.title = caption;
    const f = {};
    f.window = KestroveDom.el('div', 'frame', root);
    f.window.style.width = `${width}px`;
    const bar = KestroveDom.el('div', 'menubar', f.window);
    bar.style.height = `${KESTROVE_MENU_BAR_HEIGHT}px`;
    f.menu = new KestroveMenuBar(f.window, bar, (id) => push(kinds.command, id));
    f.menu.clickable = () => enabled && !boxes.top();
    f.canvas = KestroveDom.el('canvas', 'client', f.window);
    f.canvas.width = width;
    f.canvas.height = height;
    f.ctx = f.canvas.getContext('2d');
    f.image = f.ctx.createImageData(width, height);
    boxes.layer = KestroveDom.el('div', 'layer', root);
    root.style.display = 'none';
    frame = f;
    enabled = true;
    frameKeys = new Map();
  }

  function showFrame(show) {
    root.style.display = show ? '' : 'none';
    status.shown = !!show;
    if (!show) return;
    root.parentNode.style.display = '';
    const line = byId('status');
    if (line) line.textContent = line.getAttribute('data-playing') || '';
    fit();
    root.focus();
  }

  function destroyFrame() {
    boxes.closeAll();
    if (root) root.textContent = '';
    frame = null;
    status.shown = false;
    queue = [];
  }

  function present(bytes, w, h) {
    if (!frame) return;
    if (frame.image.width !== w || frame.image.height !== h) {
      frame.image = frame.ctx.createImageData(w, h);
    }
    frame.image.data.set(bytes);
    frame.ctx.putImageData(frame.image, 0, 0);
    if (status.firstFrame === null) status.firstFrame = performance.now();
    status.frames++;
  }

  function setCursor(argb, w, h, hotX, hotY) {
    const url = KestroveDom.canvasOf(argb, w, h, false).toDataURL('image/png');
    frame.canvas.style.cursor = `url(${url}) ${hotX} ${hotY}, auto`;
  }

  function setIcon(argb, w, h) {
    const link = document.querySelector('link[rel="icon"]') ||
      KestroveDom.el('link', '', document.head);
    link.rel = 'icon';
    link.href = KestroveDom.canvasOf(argb, w, h, false).toDataURL('image/png');
  }

  // ---- the keyboard --------------------------------------------------------

  // The game's keys must not scroll the page or reach the browser's own
  // shortcuts; keys with Control or the system key, and function keys other
  // than F10, stay the browser's.
  function keepFromBrowser(e, vk) {
    if (vk === 0 || e.ctrlKey || e.metaKey) return false;
    return !(vk >= KestroveVk.F1 && vk <= KestroveVk.F24 && vk !== KestroveVk.F10);
  }

  // Keys with Alt, and Alt and F10 themselves, are the system's keys.
  function isSystemKey(e, vk) {
    return vk !== 0 && (e.altKey || vk === KestroveVk.MENU || vk === KestroveVk.F10);
  }

  // Keys typed into a field beside the window (online.js's room code) are the field's.
  function typing(e) {
    return !!e.target && e.target.tagName === 'INPUT' && e.target.type === 'text';
  }

  function onKeyDown(e) {
    held.add(e.code);
    if (typing(e)) return;
    if (!frame || status.ended !== null) return;
    const vk = KestroveKeymap.vk(e.code, e.key);
    if (boxes.top()) {
      boxes.keyDown(e, vk);
      return;
    }
    if (!enabled || !status.shown) return;
    if (keepFromBrowser(e, vk)) e.preventDefault();
    const system = isSystemKey(e, vk);
    if (system) push(kinds.sysKeyDown, vk);
    if (frame.menu.keyDown(e, vk) || vk === 0 || system) return;
    frameKeys.set(vk, e.code);
    push(kinds.keyDown, vk);
  }

  function onKeyUp(e) {
    held.delete(e.code);
    if (typing(e)) return;
    if (!frame || status.ended !== null) return;
    const vk = KestroveKeymap.vk(e.code, e.key);
    if (boxes.top()) {
      boxes.keyUp(e, vk);
      return;
    }
    if (!enabled || !status.shown) return;
    if (keepFromBrowser(e, vk)) e.preventDefault();
    const system = isSystemKey(e, vk);
    if (system) push(kinds.sysKeyUp, vk);
    frame.menu.keyUp(vk);
    // Key-ups always reach the frame: a game key let go in a menu is let go.
    if (vk === 0 || system) return;
    frameKeys.delete(vk);
    push(kinds.keyUp, vk);
  }

  // Keys that went up while another window had the keyboard.
  function releaseKeysNoLongerHeld() {
    const released = [];
    frameKeys.forEach((code, vk) => {
      if (!held.has(code)) released.push(vk);
    });
    released.forEach((vk) => frameKeys.delete(vk));
    return released;
  }

  function onBlur() {
    held = new Set();
    boxes.forgetHeld();
    if (frame) frame.menu.leave();
  }

  function onFocus() {
    if (!frame || !enabled || boxes.top()) return;
    releaseKeysNoLongerHeld().forEach((vk) => push(kinds.keyUp, vk));
  }

  function onMouseDown(e) {
    const inMenu = e.target.closest && e.target.closest('.dropdown, .menubar');
    if (frame && frame.menu.isOpen() && !inMenu) frame.menu.leave();
    // Clicks keep the keyboard in the game, or in the box on top.
    if (boxes.top()) {
      e.preventDefault();
      boxes.focus(boxes.top());
    } else if (root && !inMenu && !e.target.closest('#side')) {
      root.focus();
    }
  }

  // ---- boxes ---------------------------------------------------------------

  function onBoxesChange() {
    const top = boxes.top();
    status.box = top ? top.caption : null;
    const opponent = byId('opponent');
    if (opponent) opponent.disabled = !!top;
    if (!top && root) root.focus();
    if (wake) wake();
  }

  function showBox() {
    return boxes.show(root.offsetWidth, root.offsetHeight);
  }

  // The physical keys down now, by the numbers the key filters know them by.
  function keysHeld() {
    return Array.from(held, (code) => KestroveKeymap.physical(code)).filter((n) => n !== 0);
  }

  // ---- the opponent and the next game ----------------------------------------

  // The options of the opponent chosen on the page, as the launcher entry's
  // action gives them.
  function chosenOptions() {
    const online = KestroveOnline.takeOptions();
    if (online !== null) return online;
    const chosen = document.querySelector('#opponent input:checked');
    return chosen ? chosen.value : '';
  }

  function play() {
    if (!startGame) {
      startWanted = true;
      return;
    }
    const start = startGame;
    startGame = null;
    startWanted = false;
    status.ended = null;
    status.games++;
    const again = byId('again');
    if (again) again.hidden = true;
    start(chosenOptions());
  }

  // Another opponent: a game in progress ends, as its close box would end
  // it, and the program starts again with the new choice.
  function onOpponentChange() {
    if (status.ended !== null) return;
    startWanted = true;
    if (frame && enabled && !boxes.top()) push(kinds.close, 0);
  }

  function nextGame(start) {
    startGame = start;
    if (startWanted) play();
  }

  function ended(code) {
    status.ended = code;
    // A new opponent was chosen: the next game follows at once.
    if (startWanted) return;
    if (root) root.parentNode.style.display = 'none';
    const line = byId('status');
    if (line) line.textContent = `The game ended with exit code ${code}.`;
    const again = byId('again');
    if (again) again.hidden = false;
  }

  // ---- the loop's sleep --------------------------------------------------------

  function sleep(ms, wakeUp) {
    let done = false;
    const go = () => {
      if (done) return;
      done = true;
      cancel();
      wake = null;
      wakeUp();
    };
    // Online, timed so that a background tab keeps its pace (online.js).
    const cancel = KestroveOnline.timer(go, ms);
    wake = go;
  }

  if (typeof window !== 'undefined') {
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('blur', onBlur);
    window.addEventListener('focus', onFocus);
    window.addEventListener('mousedown', onMouseDown, true);
    window.addEventListener('resize', fit);
    window.addEventListener('DOMContentLoaded', () => {
      const opponent = byId('opponent');
      if (opponent) opponent.addEventListener('change', onOpponentChange);
      const again = byId('again');
      if (again) again.addEventListener('click', play);
    });
  }

  // What library.js calls.
  return {
    eventKinds(given) {
      kinds = given;
    },
    nextGame,
    openFrame,
    menuPopup: (text, grayed) => frame.menu.addTitle(text, grayed),
    menuItem: (text, id, grayed, separator) => frame.menu.addItem(text, id, grayed, separator),
    menuShow(highlighted, open, item) {
      if (frame) frame.menu.show(highlighted, open, item);
    },
    setCursor,
    setIcon,
    showFrame,
    destroyFrame,
    enableFrame(enable) {
      // Disabled, the C++ half has left the menu already.
      enabled = !!enable;
      return enabled ? releaseKeysNoLongerHeld() : [];
    },
    present,
    nextEvent: () => queue.shift(),
    sleep,
    ended,
    // For online.js: the socket has something, and a match to start instead.
    wakeUp() {
      if (wake) wake();
    },
    restart() {
      if (status.ended !== null) play();
      else onOpponentChange();
    },
    boxBegin: (...args) => boxes.begin(...args),
    boxButton: (...args) => boxes.button(...args),
    boxText: (...args) => boxes.text(...args),
    boxGroup: (...args) => boxes.group(...args),
    boxPicture: (...args) => boxes.picture(...args),
    boxMessage: (...args) => boxes.message(...args),
    boxShow: showBox,
    keysHeld,
    boxResult: (id) => boxes.result(id),
    boxEnd: (id, result) => boxes.endById(id, result)
  };
})();

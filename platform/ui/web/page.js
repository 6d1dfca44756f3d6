// The page half of the web backend: the frame (an HTML menu bar over a
// canvas), its keyboard and menus, and the modal boxes. The C++ half calls in
// through library.js and takes the input queued here one event at a time.
// window.kestrove tells a test (or a curious player) how things stand.
var KestrovePage = (function () {
  'use strict';

  // The window layer's key codes, generated from its header (vk.js).
  var VK_RETURN = KestroveVk.RETURN, VK_ESCAPE = KestroveVk.ESCAPE, VK_SPACE = KestroveVk.SPACE;
  var VK_TAB = KestroveVk.TAB, VK_MENU = KestroveVk.MENU, VK_F1 = KestroveVk.F1;
  var VK_F10 = KestroveVk.F10, VK_F24 = KestroveVk.F24, VK_LEFT = KestroveVk.LEFT;
  var VK_UP = KestroveVk.UP, VK_RIGHT = KestroveVk.RIGHT, VK_DOWN = KestroveVk.DOWN;
  // The kinds of input kestrove_web_next_event hands over, as the C++ half
  // gives them when the frame opens.
  var kinds = {};
  var MENU_BAR_HEIGHT = 20;

  // firstFrame: milliseconds from the start of the page's navigation to the
  // first picture on the canvas.
  // games: how many the page has started.
  var status = {
    frames: 0, firstFrame: null, shown: false, ended: null, box: null, scale: 0, games: 0
  };
  if (typeof window !== 'undefined') window.kestrove = status;

  var root = null;       // #kestrove: the window, scaled as a whole
  var frame = null;      // its parts, while the frame is open
  var queue = [];
  var wake = null;
  var enabled = true;
  var frameKeys = {};    // virtual key -> the key (event.code) that put it down
  var held = {};         // keys down now, as far as the page has seen
  var boxes = [];
  var nextBoxId = 1;
  var building = null;   // the box being built
  // The program asks for the next game; a start asked for before it does
  // waits here. The first game starts at once.
  var startWanted = true;
  var startGame = null;

  function push(kind, value) {
    queue.push([kind, value]);
    if (wake) wake();
  }

  function el(tag, className, parent) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (parent) parent.appendChild(e);
    return e;
  }

  // "E&xit" with its mnemonic underlined; the letter, lower case, or ''.
  function mnemonicLabel(node, text) {
    var at = text.indexOf('&');
    if (at < 0 || at + 1 >= text.length) {
      node.textContent = text;
      return '';
    }
    node.appendChild(document.createTextNode(text.slice(0, at)));
    el('u', '', node).textContent = text[at + 1];
    node.appendChild(document.createTextNode(text.slice(at + 2)));
    return text[at + 1].toLowerCase();
  }

  function argbToDataUrl(argb, width, height) {
    var c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    var ctx = c.getContext('2d');
    var image = ctx.createImageData(width, height);
    for (var i = 0; i < width * height; ++i) {
      var p = argb[i];
      image.data[i * 4] = (p >>> 16) & 255;
      image.data[i * 4 + 1] = (p >>> 8) & 255;
      image.data[i * 4 + 2] = p & 255;
      image.data[i * 4 + 3] = (p >>> 24) & 255;
    }
    ctx.putImageData(image, 0, 0);
    return c.toDataURL('image/png');
  }

  // ---- the frame -------------------------------------------------------

  // Whole factors only, counted in device pixels, so every picture pixel is
  // a square of screen pixels.
  function fit() {
    if (!root) return;
    var ratio = window.devicePixelRatio || 1;
    var w = root.offsetWidth, h = root.offsetHeight;
    if (!w || !h) return;
    var spare = document.getElementById('status');
    var availH = window.innerHeight - (spare ? spare.offsetHeight : 0);
    var side = document.getElementById('side');
    var availW = window.innerWidth - (side ? side.offsetWidth + 12 : 0);
    var k = Math.max(1, Math.floor(Math.min(availW * ratio / w, availH * ratio / h)));
    var scale = k / ratio;
    root.style.transform = 'scale(' + scale + ')';
    var stage = root.parentNode;
    stage.style.width = w * scale + 'px';
    stage.style.height = h * scale + 'px';
    status.scale = k;
  }

  function openFrame(caption, width, height) {
    root = document.getElementById('kestrove');
    root.textContent = '';
    document.title = caption;
    var f = { titles: [], open: -1, dropdown: null };
    f.window = el('div', 'frame', root);
    f.window.style.width = width + 'px';
    f.bar = el('div', 'menubar', f.window);
    f.bar.style.height = MENU_BAR_HEIGHT + 'px';
    f.canvas = el('canvas', 'client', f.window);
    f.canvas.width = width;
    f.canvas.height = height;
    f.ctx = f.canvas.getContext('2d');
    f.image = f.ctx.createImageData(width, height);
    f.layer = el('div', 'layer', root);
    root.style.display = 'none';
    frame = f;
    enabled = true;
    frameKeys = {};
  }

  // The menu bar's state is the window layer's (CMenuKeys, through the C++
  // half): the page reports keys and clicks and draws what it is told.
  function menuPopup(text, grayed) {
    var node = el('span', 'title' + (grayed ? ' grayed' : ''), frame.bar);
    var title = { node: node, grayed: grayed, items: [] };
    mnemonicLabel(node, text);
    var index = frame.titles.length;
    frame.titles.push(title);
    node.addEventListener('mousedown', function (e) {
      e.preventDefault();
      if (!enabled || boxes.length) return;
      _kestrove_web_menu_press_title(index);
    });
    node.addEventListener('mouseenter', function () {
      _kestrove_web_menu_enter_title(index);
    });
  }

  function menuItem(text, id, grayed, separator) {
    frame.titles[frame.titles.length - 1].items.push(
      { text: text, id: id, grayed: grayed, separator: separator });
  }

  // An item chosen by a key or a click goes to the frame as its command.
  function takeCommand() {
    var id = _kestrove_web_menu_chosen();
    if (id) push(kinds.command, id);
  }

  function closeDropdown() {
    if (frame.dropdown) frame.dropdown.remove();
    frame.dropdown = null;
    frame.open = -1;
  }

  function buildDropdown(index) {
    var title = frame.titles[index];
    var menu = el('div', 'dropdown', frame.window);
    menu.style.left = title.node.offsetLeft + 'px';
    menu.style.top = MENU_BAR_HEIGHT + 'px';
    title.items.forEach(function (item, i) {
      if (item.separator) {
        el('div', 'separator', menu);
        item.node = null;
        return;
      }
      var row = el('div', 'item' + (item.grayed ? ' grayed' : ''), menu);
      mnemonicLabel(row, item.text);
      item.node = row;
      row.addEventListener('mouseenter', function () { _kestrove_web_menu_enter_item(i); });
      row.addEventListener('mousedown', function (e) { e.preventDefault(); });
      row.addEventListener('click', function () {
        _kestrove_web_menu_click_item(i);
        takeCommand();
      });
    });
    frame.dropdown = menu;
    frame.open = index;
  }

  function menuShow(highlighted, open, item) {
    if (!frame) return;
    if (open !== frame.open) {
      closeDropdown();
      if (open >= 0) buildDropdown(open);
    }
    frame.titles.forEach(function (t, i) {
      t.node.classList.toggle('hot', i === highlighted && open < 0);
      t.node.classList.toggle('open', i === open);
    });
    if (open >= 0) {
      frame.titles[open].items.forEach(function (it, j) {
        if (it.node) it.node.classList.toggle('hot', j === item);
      });
    }
  }

  function leaveMenu() {
    if (frame) _kestrove_web_menu_leave();
  }

  // Every key goes to the menu bar first. True when it took the key.
  function menuKeyDown(e, vk) {
    var others = e.shiftKey || e.ctrlKey ? 1 : 0;
    var taken = _kestrove_web_menu_key(vk, 1, e.altKey ? 1 : 0, others) !== 0;
    takeCommand();
    return taken;
  }

  function menuKeyUp(vk) {
    _kestrove_web_menu_key(vk, 0, 0, 0);
  }

  // The game's keys must not scroll the page or reach the browser's own
  // shortcuts; keys with Control or the system key, and function keys other
  // than F10, stay the browser's.
  function keepFromBrowser(e, vk) {
    if (vk === 0 || e.ctrlKey || e.metaKey) return false;
    return !(vk >= VK_F1 && vk <= VK_F24 && vk !== VK_F10);
  }

  function onKeyDown(e) {
    held[e.code] = true;
    if (!frame || status.ended !== null) return;
    var vk = KestroveKeymap.vk(e.code, e.key);
    if (boxes.length) {
      boxKeyDown(boxes[boxes.length - 1], e, vk);
      return;
    }
    if (!enabled || !status.shown) return;
    if (keepFromBrowser(e, vk)) e.preventDefault();
    var system = vk !== 0 && (e.altKey || vk === VK_MENU || vk === VK_F10);
    if (system) push(kinds.sysKeyDown, vk);
    if (menuKeyDown(e, vk) || vk === 0 || system) return;
    frameKeys[vk] = e.code;
    push(kinds.keyDown, vk);
  }

  function onKeyUp(e) {
    delete held[e.code];
    if (!frame || status.ended !== null) return;
    var vk = KestroveKeymap.vk(e.code, e.key);
    if (boxes.length) {
      boxKeyUp(boxes[boxes.length - 1], e, vk);
      return;
    }
    if (!enabled || !status.shown) return;
    if (keepFromBrowser(e, vk)) e.preventDefault();
    var system = vk !== 0 && (e.altKey || vk === VK_MENU || vk === VK_F10);
    if (system) push(kinds.sysKeyUp, vk);
    menuKeyUp(vk);
    // Key-ups always reach the frame: a game key let go in a menu is let go.
    if (vk === 0 || system) return;
    delete frameKeys[vk];
    push(kinds.keyUp, vk);
  }

  // Keys that went up while another window had the keyboard.
  function releaseKeysNoLongerHeld() {
    var released = [];
    Object.keys(frameKeys).forEach(function (vk) {
      if (!held[frameKeys[vk]]) {
        delete frameKeys[vk];
        released.push(Number(vk));
      }
    });
    return released;
  }

  function onBlur() {
    held = {};
    boxes.forEach(function (box) { box.heldBefore = {}; });
    if (frame) leaveMenu();
  }

  function onFocus() {
    if (!frame || !enabled || boxes.length) return;
    releaseKeysNoLongerHeld().forEach(function (vk) { push(kinds.keyUp, vk); });
  }

  function onMouseDown(e) {
    var inMenu = e.target.closest && e.target.closest('.dropdown, .menubar');
    if (frame && frame.open >= 0 && !inMenu) leaveMenu();
    // Clicks keep the keyboard in the game, or in the box on top.
    if (boxes.length) {
      e.preventDefault();
      focusBox(boxes[boxes.length - 1]);
    } else if (root && !inMenu) {
      root.focus();
    }
  }

  // ---- boxes -----------------------------------------------------------

  function edges(node, edge) {
    if (edge) node.classList.add(edge + '-edge');
  }

  function place(node, x, y, w, h) {
    node.style.left = x + 'px';
    node.style.top = y + 'px';
    if (w !== undefined) {
      node.style.width = w + 'px';
      node.style.height = h + 'px';
    }
  }

  function boxBegin(caption, width, height, enterResult, cancelResult) {
    var box = {
      id: nextBoxId++, result: 0, enterResult: enterResult, cancelResult: cancelResult,
      buttons: [], controls: 0, heldBefore: {}, spaceOn: null
    };
    box.node = el('div', 'box');
    var bar = el('div', 'caption', box.node);
    el('span', 'text', bar).textContent = caption;
    var close = el('span', 'close', bar);
    close.textContent = '\u00d7';
    close.addEventListener('mousedown', function (e) { e.preventDefault(); });
    close.addEventListener('click', function () { endBox(box, box.cancelResult); });
    box.client = el('div', 'body', box.node);
    if (width > 0) {
      box.client.style.width = width + 'px';
      box.client.style.height = height + 'px';
    }
    building = box;
  }

  function addButton(box, node, result, isDefault, tabStop) {
    node.classList.add('button');
    if (isDefault) node.classList.add('default');
    node.tabIndex = -1;
    var button = { node: node, result: result, tabStop: tabStop };
    box.buttons.push(button);
    node.addEventListener('mousedown', function (e) {
      e.preventDefault();
      e.stopPropagation();
      node.focus();
    });
    node.addEventListener('click', function () {
      if (result) endBox(box, result);
    });
    return button;
  }

  function boxButton(x, y, w, h, text, result, isDefault, edge, tabStop) {
    var box = building;
    var outer = el('div', 'control', box.client);
    place(outer, x, y, w, h);
    outer.style.zIndex = 1000 - box.controls++;
    edges(outer, edge);
    var face = el('div', '', outer);
    face.textContent = text;
    addButton(box, face, result, isDefault, tabStop);
  }

  function boxText(x, y, w, h, text, centred, edge) {
    var box = building;
    var node = el('div', 'control text' + (centred ? ' centred' : ''), box.client);
    place(node, x, y, w, h);
    node.style.zIndex = 1000 - box.controls++;
    edges(node, edge);
    // Words wrap only where a second line fits; one line runs on past its edge.
    if (h < 26) node.classList.add('one-line');
    node.textContent = text;
  }

  function boxGroup(x, y, w, h, text) {
    var box = building;
    var node = el('div', 'control group', box.client);
    place(node, x, y, w, h);
    node.style.zIndex = 1000 - box.controls++;
    el('div', 'etch', node);
    if (text) el('span', 'legend', node).textContent = text;
  }

  function boxPicture(x, y, pixels, w, h, sunken) {
    var box = building;
    var c = el('canvas', 'control picture' + (sunken ? ' sunken' : ''), box.client);
    c.width = w;
    c.height = h;
    place(c, x, y);
    c.style.zIndex = 1000 - box.controls++;
    var ctx = c.getContext('2d');
    var image = ctx.createImageData(w, h);
    for (var i = 0; i < w * h; ++i) {
      var p = pixels[i];
      image.data[i * 4] = (p >>> 16) & 255;
      image.data[i * 4 + 1] = (p >>> 8) & 255;
      image.data[i * 4 + 2] = p & 255;
      image.data[i * 4 + 3] = 255;
    }
    ctx.putImageData(image, 0, 0);
  }

  var ICONS = {
    hand: '<svg width="32" height="32" viewBox="0 0 32 32"><circle cx="16" cy="16" r="15" fill="#f00" ' +
       'stroke="#000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff" stroke-width="4" ' +
       'stroke-linecap="round"/></svg>',
    question: '<svg width="32" height="32" viewBox="0 0 32 32"><ellipse cx="16" cy="13" rx="15" ry="12.5" ' +
       'fill="#fff" stroke="#000"/><path d="M8 22L5 31L14 24" fill="#fff" stroke="#000"/>' +
       '<text x="16" y="20" font-family="Arial,sans-serif" font-weight="bold" font-size="19" ' +
       'text-anchor="middle" fill="#00f">?</text></svg>'
  };

  function boxMessage(text, icon, okCancel) {
    var box = building;
    box.node.classList.add('message');
    var content = el('div', 'content', box.client);
    if (ICONS[icon]) el('div', 'icon', content).innerHTML = ICONS[icon];
    el('div', 'message-text', content).textContent = text;
    var row = el('div', 'buttons', box.client);
    addButton(box, el('div', '', row), 1, true, true).node.textContent = 'OK';
    if (okCancel) addButton(box, el('div', '', row), 2, false, true).node.textContent = 'Cancel';
  }

  function focusBox(box) {
    var focused = box.buttons.filter(function (b) { return b.node === document.activeElement; });
    if (focused.length) return;
    var first = box.buttons.filter(function (b) { return b.tabStop; })[0] || box.buttons[0];
    if (first) first.node.focus();
    else box.node.focus();
  }

  function boxShow() {
    var box = building;
    building = null;
    // Only presses that begin while the box is open count: a key already
    // held (a player firing with Enter) does nothing until it is let go.
    Object.keys(held).forEach(function (code) { box.heldBefore[code] = true; });
    box.node.tabIndex = -1;
    frame.layer.appendChild(box.node);
    frame.layer.classList.add('modal');
    // Centred over the frame.
    var w = root.offsetWidth, h = root.offsetHeight;
    box.node.style.left = Math.max(0, Math.round((w - box.node.offsetWidth) / 2)) + 'px';
    box.node.style.top = Math.max(0, Math.round((h - box.node.offsetHeight) / 2)) + 'px';
    boxes.push(box);
    focusBox(box);
    updateBoxStatus();
    return box.id;
  }

  function findBox(id) {
    for (var i = 0; i < boxes.length; ++i) if (boxes[i].id === id) return boxes[i];
    return null;
  }

  var finished = {};

  function endBox(box, result) {
    var i = boxes.indexOf(box);
    if (i < 0) return;
    boxes.splice(i, 1);
    box.node.remove();
    finished[box.id] = result;
    if (!boxes.length) {
      frame.layer.classList.remove('modal');
      root.focus();
    } else {
      focusBox(boxes[boxes.length - 1]);
    }
    updateBoxStatus();
    if (wake) wake();
  }

  function boxResult(id) {
    if (Object.prototype.hasOwnProperty.call(finished, id)) {
      var result = finished[id];
      delete finished[id];
      return result;
    }
    return 0;
  }

  function updateBoxStatus() {
    var top = boxes[boxes.length - 1];
    status.box = top ? top.node.querySelector('.caption .text').textContent : null;
    var opponent = document.getElementById('opponent');
    if (opponent) opponent.disabled = !!top;
  }

  // ---- the opponent and the next game -------------------------------------

  // The options of the opponent chosen on the page, as the launcher entry's
  // action gives them.
  function chosenOptions() {
    var chosen = document.querySelector('#opponent input:checked');
    return chosen ? chosen.value : '';
  }

  function play() {
    if (startGame) {
      var start = startGame;
      startGame = null;
      startWanted = false;
      status.ended = null;
      status.games++;
      var again = document.getElementById('again');
      if (again) again.hidden = true;
      start(chosenOptions());
    } else {
      startWanted = true;
    }
  }

  // Another opponent: a game in progress ends, as its close box would end
  // it, and the program starts again with the new choice.
  function onOpponentChange() {
    if (status.ended !== null) return;
    startWanted = true;
    if (frame && enabled && !boxes.length) push(kinds.close, 0);
  }

  function moveFocus(box, step, tabOnly) {
    var list = box.buttons.filter(function (b) { return !tabOnly || b.tabStop; });
    if (!list.length) return;
    var at = -1;
    list.forEach(function (b, i) { if (b.node === document.activeElement) at = i; });
    list[((at + step) % list.length + list.length) % list.length].node.focus();
  }

  function focusedButton(box) {
    for (var i = 0; i < box.buttons.length; ++i) {
      if (box.buttons[i].node === document.activeElement) return box.buttons[i];
    }
    return null;
  }

  function boxKeyDown(box, e, vk) {
    if (vk !== 0 && !e.ctrlKey && !e.metaKey) e.preventDefault();
    if (box.heldBefore[e.code]) return;
    var button = focusedButton(box);
    if (vk === VK_RETURN) {
      if (button) {
        if (button.result) endBox(box, button.result);
      } else {
        endBox(box, box.enterResult);
      }
    } else if (vk === VK_ESCAPE) {
      endBox(box, box.cancelResult);
    } else if (vk === VK_SPACE && button) {
      box.spaceOn = button;
      button.node.classList.add('pressed');
    } else if (vk === VK_TAB) {
      moveFocus(box, e.shiftKey ? -1 : 1, true);
    } else if (box.node.classList.contains('message') &&
               (vk === VK_LEFT || vk === VK_UP || vk === VK_RIGHT || vk === VK_DOWN)) {
      moveFocus(box, vk === VK_LEFT || vk === VK_UP ? -1 : 1, false);
    }
  }

  function boxKeyUp(box, e, vk) {
    if (vk !== 0 && !e.ctrlKey && !e.metaKey) e.preventDefault();
    if (box.heldBefore[e.code]) {
      delete box.heldBefore[e.code];
      return;
    }
    if (vk === VK_SPACE && box.spaceOn) {
      var button = box.spaceOn;
      box.spaceOn = null;
      button.node.classList.remove('pressed');
      if (button === focusedButton(box) && button.result) endBox(box, button.result);
    }
  }

  // ---- what library.js calls -------------------------------------------

  if (typeof window !== 'undefined') {
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('blur', onBlur);
    window.addEventListener('focus', onFocus);
    window.addEventListener('mousedown', onMouseDown, true);
    window.addEventListener('resize', fit);
    window.addEventListener('DOMContentLoaded', function () {
      var opponent = document.getElementById('opponent');
      if (opponent) opponent.addEventListener('change', onOpponentChange);
      var again = document.getElementById('again');
      if (again) again.addEventListener('click', play);
    });
  }

  return {
    eventKinds: function (given) {
      kinds = given;
    },
    nextGame: function (start) {
      startGame = start;
      if (startWanted) play();
    },
    openFrame: openFrame,
    menuShow: menuShow,
    menuPopup: menuPopup,
    menuItem: menuItem,
    setCursor: function (argb, w, h, hotX, hotY) {
      frame.canvas.style.cursor = 'url(' + argbToDataUrl(argb, w, h) + ') ' + hotX + ' ' + hotY + ', auto';
    },
    setIcon: function (argb, w, h) {
      var link = document.querySelector('link[rel="icon"]') || el('link', '', document.head);
      link.rel = 'icon';
      link.href = argbToDataUrl(argb, w, h);
    },
    showFrame: function (show) {
      root.style.display = show ? '' : 'none';
      if (show) root.parentNode.style.display = '';
      status.shown = !!show;
      if (show) {
        var line = document.getElementById('status');
        if (line) line.textContent = line.getAttribute('data-playing') || '';
        fit();
        root.focus();
      }
    },
    destroyFrame: function () {
      boxes.slice().forEach(function (box) { box.node.remove(); });
      boxes = [];
      if (root) root.textContent = '';
      frame = null;
      status.shown = false;
      queue = [];
    },
    enableFrame: function (enable) {
      // Disabled, the C++ half has left the menu already.
      enabled = !!enable;
      return enabled ? releaseKeysNoLongerHeld() : [];
    },
    present: function (bytes, w, h) {
      if (!frame) return;
      if (frame.image.width !== w || frame.image.height !== h) {
        frame.image = frame.ctx.createImageData(w, h);
      }
      frame.image.data.set(bytes);
      frame.ctx.putImageData(frame.image, 0, 0);
      if (status.firstFrame === null) status.firstFrame = performance.now();
      status.frames++;
    },
    nextEvent: function () {
      return queue.shift();
    },
    sleep: function (ms, wakeUp) {
      var done = false;
      var timer = 0;
      var go = function () {
        if (done) return;
        done = true;
        clearTimeout(timer);
        wake = null;
        wakeUp();
      };
      timer = setTimeout(go, ms);
      wake = go;
    },
    ended: function (code) {
      status.ended = code;
      // A new opponent was chosen: the next game follows at once.
      if (startWanted) return;
      if (root) root.parentNode.style.display = 'none';
      var line = document.getElementById('status');
      if (line) line.textContent = 'The game ended with exit code ' + code + '.';
      var again = document.getElementById('again');
      if (again) again.hidden = false;
    },
    boxBegin: boxBegin,
    boxButton: boxButton,
    boxText: boxText,
    boxGroup: boxGroup,
    boxPicture: boxPicture,
    boxMessage: boxMessage,
    boxShow: boxShow,
    boxResult: boxResult,
    boxEnd: function (id, result) {
      var box = findBox(id);
      if (box) endBox(box, result);
    }
  };
})();

// The page half of the web backend: the frame (an HTML menu bar over a
// canvas), its keyboard and menus, and the modal boxes. The C++ half calls in
// through library.js and takes the input queued here one event at a time.
// window.kestrove tells a test (or a curious player) how things stand.
var KestrovePage = (function () {
  'use strict';

  var VK_RETURN = 0x0d, VK_ESCAPE = 0x1b, VK_SPACE = 0x20, VK_TAB = 0x09;
  var VK_MENU = 0x12, VK_F1 = 0x70, VK_F10 = 0x79, VK_F24 = 0x87;
  var VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
  // uibackend::EventKind plus one, as kestrove_web_next_event hands them over.
  var KEY_DOWN = 1, KEY_UP = 2, SYS_KEY_DOWN = 3, SYS_KEY_UP = 4, COMMAND = 5;
  var MENU_BAR_HEIGHT = 20;
  var CLIENT_EDGE = {1: 0x200, 2: 0x20000};  // WS_EX_CLIENTEDGE, WS_EX_STATICEDGE

  // firstFrame: milliseconds from the start of the page's navigation to the
  // first picture on the canvas.
  var status = { frames: 0, firstFrame: null, shown: false, ended: null, box: null, scale: 0 };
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
    var k = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / w, availH * ratio / h)));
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
    var f = { titles: [], highlighted: -1, open: -1, item: -1, altAlone: false };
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

  function menuPopup(text, grayed) {
    var node = el('span', 'title' + (grayed ? ' grayed' : ''), frame.bar);
    var title = { node: node, grayed: grayed, items: [], letter: mnemonicLabel(node, text) };
    var index = frame.titles.length;
    frame.titles.push(title);
    node.addEventListener('mousedown', function (e) {
      e.preventDefault();
      if (!enabled || boxes.length) return;
      if (frame.open === index) leaveMenu();
      else openMenu(index, false);
    });
    node.addEventListener('mouseenter', function () {
      if (frame.open >= 0 && frame.open !== index) openMenu(index, false);
    });
  }

  function menuItem(text, id, grayed, separator) {
    frame.titles[frame.titles.length - 1].items.push(
      { text: text, id: id, grayed: grayed, separator: separator });
  }

  function openableTitle(from, step) {
    var n = frame.titles.length;
    for (var i = 1; i <= n; ++i) {
      var t = ((from + step * i) % n + n) % n;
      if (!frame.titles[t].grayed) return t;
    }
    return -1;
  }

  function drawBar() {
    frame.titles.forEach(function (t, i) {
      t.node.classList.toggle('hot', i === frame.highlighted && frame.open < 0);
      t.node.classList.toggle('open', i === frame.open);
    });
  }

  function highlight(index) {
    closeDropdown();
    frame.highlighted = index;
    drawBar();
  }

  function closeDropdown() {
    if (frame.dropdown) frame.dropdown.remove();
    frame.dropdown = null;
    frame.open = -1;
    frame.item = -1;
  }

  function leaveMenu() {
    if (!frame) return;
    closeDropdown();
    frame.highlighted = -1;
    drawBar();
  }

  function selectable(item) {
    return !item.separator;
  }

  function openMenu(index, firstItem) {
    var title = frame.titles[index];
    closeDropdown();
    if (!title || title.grayed) {
      drawBar();
      return;
    }
    frame.open = index;
    frame.highlighted = index;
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
      item.letter = mnemonicLabel(row, item.text);
      item.node = row;
      row.addEventListener('mouseenter', function () { selectItem(i); });
      row.addEventListener('mousedown', function (e) { e.preventDefault(); });
      row.addEventListener('click', function () { choose(item); });
    });
    frame.dropdown = menu;
    drawBar();
    if (firstItem) selectItem(nextItem(-1, 1));
  }

  function selectItem(i) {
    frame.item = i;
    frame.titles[frame.open].items.forEach(function (item, j) {
      if (item.node) item.node.classList.toggle('hot', j === i);
    });
  }

  function nextItem(from, step) {
    var items = frame.titles[frame.open].items;
    var n = items.length;
    for (var k = 1; k <= n; ++k) {
      var i = ((from + step * k) % n + n) % n;
      if (selectable(items[i])) return i;
    }
    return -1;
  }

  function choose(item) {
    if (!item || item.separator || item.grayed) return;
    leaveMenu();
    push(COMMAND, item.id);
  }

  // The keyboard of a Windows menu bar: F10, or Alt pressed and let go
  // alone, highlights the first title; Alt and a title's letter opens it.
  // True when the menu took the key.
  function menuKeyDown(e, vk) {
    if (vk === VK_MENU) {
      frame.altAlone = true;
      return false;
    }
    frame.altAlone = false;
    if (vk === VK_F10 && !e.shiftKey && !e.ctrlKey && !e.altKey) {
      if (frame.highlighted >= 0) leaveMenu();
      else highlight(openableTitle(-1, 1));
      return true;
    }
    var letter = e.key && e.key.length === 1 ? e.key.toLowerCase() : '';
    if (e.altKey && letter) {
      for (var t = 0; t < frame.titles.length; ++t) {
        if (frame.titles[t].letter === letter && !frame.titles[t].grayed) {
          openMenu(t, true);
          return true;
        }
      }
      return frame.open >= 0 || frame.highlighted >= 0;
    }
    if (frame.open >= 0) {
      var items = frame.titles[frame.open].items;
      if (vk === VK_DOWN) selectItem(nextItem(frame.item, 1));
      else if (vk === VK_UP) selectItem(nextItem(frame.item < 0 ? 0 : frame.item, -1));
      else if (vk === VK_LEFT) openMenu(openableTitle(frame.open, -1), true);
      else if (vk === VK_RIGHT) openMenu(openableTitle(frame.open, 1), true);
      else if (vk === VK_RETURN) {
        if (frame.item >= 0) choose(items[frame.item]);
        else leaveMenu();
      } else if (vk === VK_ESCAPE) highlight(frame.open);
      else if (letter) {
        for (var i = 0; i < items.length; ++i) {
          if (items[i].letter === letter) {
            choose(items[i]);
            break;
          }
        }
      }
      return true;
    }
    if (frame.highlighted >= 0) {
      if (vk === VK_LEFT) highlight(openableTitle(frame.highlighted, -1));
      else if (vk === VK_RIGHT) highlight(openableTitle(frame.highlighted, 1));
      else if (vk === VK_DOWN || vk === VK_UP || vk === VK_RETURN) openMenu(frame.highlighted, true);
      else if (vk === VK_ESCAPE) leaveMenu();
      else if (letter) {
        for (var u = 0; u < frame.titles.length; ++u) {
          if (frame.titles[u].letter === letter && !frame.titles[u].grayed) {
            openMenu(u, true);
            break;
          }
        }
      }
      return true;
    }
    return false;
  }

  function menuKeyUp(vk) {
    if (vk === VK_MENU && frame.altAlone) {
      frame.altAlone = false;
      if (frame.highlighted >= 0) leaveMenu();
      else highlight(openableTitle(-1, 1));
    }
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
    if (system) push(SYS_KEY_DOWN, vk);
    if (menuKeyDown(e, vk) || vk === 0 || system) return;
    frameKeys[vk] = e.code;
    push(KEY_DOWN, vk);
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
    if (system) push(SYS_KEY_UP, vk);
    menuKeyUp(vk);
    // Key-ups always reach the frame: a game key let go in a menu is let go.
    if (vk === 0 || system) return;
    delete frameKeys[vk];
    push(KEY_UP, vk);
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
    releaseKeysNoLongerHeld().forEach(function (vk) { push(KEY_UP, vk); });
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

  function edges(node, exStyle) {
    if (exStyle & CLIENT_EDGE[1]) node.classList.add('client-edge');
    else if (exStyle & CLIENT_EDGE[2]) node.classList.add('static-edge');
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

  function boxButton(x, y, w, h, text, result, isDefault, exStyle, tabStop) {
    var box = building;
    var outer = el('div', 'control', box.client);
    place(outer, x, y, w, h);
    outer.style.zIndex = 1000 - box.controls++;
    edges(outer, exStyle);
    var face = el('div', '', outer);
    face.textContent = text;
    addButton(box, face, result, isDefault, tabStop);
  }

  function boxText(x, y, w, h, text, centred, exStyle) {
    var box = building;
    var node = el('div', 'control text' + (centred ? ' centred' : ''), box.client);
    place(node, x, y, w, h);
    node.style.zIndex = 1000 - box.controls++;
    edges(node, exStyle);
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
    1: '<svg width="32" height="32" viewBox="0 0 32 32"><circle cx="16" cy="16" r="15" fill="#f00" ' +
       'stroke="#000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff" stroke-width="4" ' +
       'stroke-linecap="round"/></svg>',
    2: '<svg width="32" height="32" viewBox="0 0 32 32"><ellipse cx="16" cy="13" rx="15" ry="12.5" ' +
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
    leaveMenu();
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
  }

  return {
    openFrame: openFrame,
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
      enabled = !!enable;
      if (!enabled) {
        leaveMenu();
        return [];
      }
      return releaseKeysNoLongerHeld();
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
      if (root) root.parentNode.style.display = 'none';
      var line = document.getElementById('status');
      if (line) line.textContent = 'The game ended with exit code ' + code + '.';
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

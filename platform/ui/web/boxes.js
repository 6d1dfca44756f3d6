// The modal boxes over the frame: message boxes laid out here, dialogs
// built control by control at the places the C++ half worked out. A box
// ends with a result the C++ half collects (result); Enter gives the
// focused button's or else the box's Enter result, Escape and the close box
// its Cancel result. Which keys a box sees is the window layer's
// (CBoxKeyFilter, through kestrove_web_box_key): a key held from before the
// box opened gives it nothing until let go.
/* global KestroveDom, KestroveVk, KestroveKeymap */
/* exported KestroveBoxes */
class KestroveBoxes {
  // layer: the element boxes open in, over the frame; onChange(): the boxes
  // changed (one opened or closed).
  constructor(onChange) {
    this.layer = null;
    this.onChange = onChange;
    this.open = [];
    this.nextId = 1;
    this.building = null;
    this.finished = new Map();
  }

  top() {
    return this.open[this.open.length - 1] || null;
  }

  begin(caption, width, height, enterResult, cancelResult) {
    const box = {
      id: this.nextId++, enterResult, cancelResult, buttons: [], controls: 0, spaceOn: null
    };
    box.node = KestroveDom.el('div', 'box');
    const bar = KestroveDom.el('div', 'caption', box.node);
    KestroveDom.el('span', 'text', bar).textContent = caption;
    box.caption = caption;
    const close = KestroveDom.el('span', 'close', bar);
    close.textContent = '\u00d7';
    close.addEventListener('mousedown', (e) => e.preventDefault());
    close.addEventListener('click', () => this.end(box, box.cancelResult));
    box.client = KestroveDom.el('div', 'body', box.node);
    if (width > 0) {
      box.client.style.width = `${width}px`;
      box.client.style.height = `${height}px`;
    }
    this.building = box;
  }

  // A control of the box being built, under those before it.
  control(tag, className, x, y, w, h, edge) {
    const box = this.building;
    const node = KestroveDom.el(tag, className, box.client);
    KestroveDom.place(node, x, y, w, h);
    node.style.zIndex = 1000 - box.controls++;
    if (edge) node.classList.add(`${edge}-edge`);
    return node;
  }

  addButton(box, node, result, isDefault, tabStop) {
    node.classList.add('button');
    if (isDefault) node.classList.add('default');
    node.tabIndex = -1;
    const button = { node, result, tabStop };
    box.buttons.push(button);
    node.addEventListener('mousedown', (e) => {
      e.preventDefault();
      e.stopPropagation();
      node.focus();
    });
    node.addEventListener('click', () => {
      if (result) this.end(box, result);
    });
    return button;
  }

  button(x, y, w, h, text, result, isDefault, edge, tabStop) {
    const outer = this.control('div', 'control', x, y, w, h, edge);
    const face = KestroveDom.el('div', '', outer);
    face.textContent = text;
    this.addButton(this.building, face, result, isDefault, tabStop);
  }

  text(x, y, w, h, text, centred, edge) {
    const node = this.control('div', `control text${centred ? ' centred' : ''}`, x, y, w, h, edge);
    // Words wrap only where a second line fits; one line runs on past its edge.
    if (h < 26) node.classList.add('one-line');
    node.textContent = text;
  }

  group(x, y, w, h, text) {
    const node = this.control('div', 'control group', x, y, w, h, '');
    KestroveDom.el('div', 'etch', node);
    if (text) KestroveDom.el('span', 'legend', node).textContent = text;
  }

  picture(x, y, pixels, w, h, sunken) {
    const c = this.control('canvas', `control picture${sunken ? ' sunken' : ''}`, x, y);
    KestroveDom.canvasOf(pixels, w, h, true, c);
  }

  message(text, icon, okCancel) {
    const box = this.building;
    box.node.classList.add('message');
    const content = KestroveDom.el('div', 'content', box.client);
    if (KestroveBoxes.ICONS[icon]) {
      KestroveDom.el('div', 'icon', content).innerHTML = KestroveBoxes.ICONS[icon];
    }
    KestroveDom.el('div', 'message-text', content).textContent = text;
    const row = KestroveDom.el('div', 'buttons', box.client);
    this.addButton(box, KestroveDom.el('div', '', row), 1, true, true).node.textContent = 'OK';
    if (okCancel) {
      this.addButton(box, KestroveDom.el('div', '', row), 2, false, true).node.textContent =
        'Cancel';
    }
  }

  // Shows the box built last, centred over the frame of width x height.
  show(width, height) {
    const box = this.building;
    this.building = null;
    box.node.tabIndex = -1;
    this.layer.appendChild(box.node);
    this.layer.classList.add('modal');
    box.node.style.left = `${Math.max(0, Math.round((width - box.node.offsetWidth) / 2))}px`;
    box.node.style.top = `${Math.max(0, Math.round((height - box.node.offsetHeight) / 2))}px`;
    this.open.push(box);
    this.focus(box);
    this.onChange();
    return box.id;
  }

  end(box, result) {
    const i = this.open.indexOf(box);
    if (i < 0) return;
    this.open.splice(i, 1);
    box.node.remove();
    this.finished.set(box.id, result);
    if (this.open.length) this.focus(this.top());
    else this.layer.classList.remove('modal');
    this.onChange();
  }

  endById(id, result) {
    const box = this.open.find((b) => b.id === id);
    if (box) this.end(box, result);
  }

  // 0 while the box is open, then how it ended, once.
  result(id) {
    if (!this.finished.has(id)) return 0;
    const result = this.finished.get(id);
    this.finished.delete(id);
    return result;
  }

  closeAll() {
    this.open.forEach((box) => box.node.remove());
    this.open = [];
  }

  focus(box) {
    if (this.focusedButton(box)) return;
    const first = box.buttons.find((b) => b.tabStop) || box.buttons[0];
    if (first) first.node.focus();
    else box.node.focus();
  }

  focusedButton(box) {
    return box.buttons.find((b) => b.node === document.activeElement) || null;
  }

  moveFocus(box, step, tabOnly) {
    const list = box.buttons.filter((b) => !tabOnly || b.tabStop);
    if (!list.length) return;
    const at = list.findIndex((b) => b.node === document.activeElement);
    list[((at + step) % list.length + list.length) % list.length].node.focus();
  }

  // The window lost the keyboard: what was held then is let go.
  forgetHeld() {
    _kestrove_web_box_keys_lost();
  }

  // Whether the box sees a key going down or up.
  static sees(box, e, down) {
    return _kestrove_web_box_key(box.id, KestroveKeymap.physical(e.code), down ? 1 : 0) !== 0;
  }

  keyDown(e, vk) {
    const box = this.top();
    if (vk !== 0 && !e.ctrlKey && !e.metaKey) e.preventDefault();
    if (!KestroveBoxes.sees(box, e, true)) return;
    const button = this.focusedButton(box);
    const message = box.node.classList.contains('message');
    switch (vk) {
      case KestroveVk.RETURN:
        if (!button) this.end(box, box.enterResult);
        else if (button.result) this.end(box, button.result);
        break;
      case KestroveVk.ESCAPE:
        this.end(box, box.cancelResult);
        break;
      case KestroveVk.SPACE:
        if (button) {
          box.spaceOn = button;
          button.node.classList.add('pressed');
        }
        break;
      case KestroveVk.TAB:
        this.moveFocus(box, e.shiftKey ? -1 : 1, true);
        break;
      case KestroveVk.LEFT:
      case KestroveVk.UP:
        if (message) this.moveFocus(box, -1, false);
        break;
      case KestroveVk.RIGHT:
      case KestroveVk.DOWN:
        if (message) this.moveFocus(box, 1, false);
        break;
      default:
        break;
    }
  }

  keyUp(e, vk) {
    const box = this.top();
    if (vk !== 0 && !e.ctrlKey && !e.metaKey) e.preventDefault();
    if (!KestroveBoxes.sees(box, e, false)) return;
    if (vk === KestroveVk.SPACE && box.spaceOn) {
      const button = box.spaceOn;
      box.spaceOn = null;
      button.node.classList.remove('pressed');
      if (button === this.focusedButton(box) && button.result) this.end(box, button.result);
    }
  }
}

// The icons of message boxes, by the names the C++ half gives them.
KestroveBoxes.ICONS = {
  hand: '<svg width="32" height="32" viewBox="0 0 32 32"><circle cx="16" cy="16" r="15" fill="#f00" ' +
    'stroke="#000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff" stroke-width="4" ' +
    'stroke-linecap="round"/></svg>',
  question: '<svg width="32" height="32" viewBox="0 0 32 32"><ellipse cx="16" cy="13" rx="15" ' +
    'ry="12.5" fill="#fff" stroke="#000"/><path d="M8 22L5 31L14 24" fill="#fff" stroke="#000"/>' +
    '<text x="16" y="20" font-family="Arial,sans-serif" font-weight="bold" font-size="19" ' +
    'text-anchor="middle" fill="#00f">?</text></svg>'
};

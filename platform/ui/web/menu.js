// The frame's menu bar as HTML. Its state is the window layer's (CMenuKeys,
// reached through the C++ half's kestrove_web_menu_ exports): the bar reports
// keys and clicks, and draws what it is told (show).
/* global KestroveDom */
/* exported KESTROVE_MENU_BAR_HEIGHT, KestroveMenuBar */
const KESTROVE_MENU_BAR_HEIGHT = 20;

class KestroveMenuBar {
  // window: the frame's element the menus drop over; bar: the bar's
  // element; command(id): what an item chosen does.
  constructor(window, bar, command) {
    this.window = window;
    this.bar = bar;
    this.command = command;
    this.titles = [];
    this.open = -1;
    this.dropdown = null;
    // False while a box has the keyboard: a click on a title does nothing.
    this.clickable = () => true;
  }

  addTitle(text, grayed) {
    const node = KestroveDom.el('span', `title${grayed ? ' grayed' : ''}`, this.bar);
    KestroveDom.mnemonicLabel(node, text);
    const index = this.titles.length;
    this.titles.push({ node, grayed, items: [] });
    node.addEventListener('mousedown', (e) => {
      e.preventDefault();
      if (this.clickable()) _kestrove_web_menu_press_title(index);
    });
    node.addEventListener('mouseenter', () => _kestrove_web_menu_enter_title(index));
  }

  addItem(text, id, grayed, separator) {
    this.titles[this.titles.length - 1].items.push({ text, id, grayed, separator, node: null });
  }

  // An item chosen by a key or a click goes on as a command.
  takeCommand() {
    const id = _kestrove_web_menu_chosen();
    if (id) this.command(id);
  }

  // The bar as the window layer has it: -1 for none.
  show(highlighted, open, item) {
    if (open !== this.open) {
      this.closeDropdown();
      if (open >= 0) this.openDropdown(open);
    }
    this.titles.forEach((t, i) => {
      t.node.classList.toggle('hot', i === highlighted && open < 0);
      t.node.classList.toggle('open', i === open);
    });
    if (open >= 0) {
      this.titles[open].items.forEach((it, j) => {
        if (it.node) it.node.classList.toggle('hot', j === item);
      });
    }
  }

  isOpen() {
    return this.open >= 0;
  }

  closeDropdown() {
    if (this.dropdown) this.dropdown.remove();
    this.dropdown = null;
    this.open = -1;
  }

  openDropdown(index) {
    const title = this.titles[index];
    const menu = KestroveDom.el('div', 'dropdown', this.window);
    menu.style.left = `${title.node.offsetLeft}px`;
    menu.style.top = `${KESTROVE_MENU_BAR_HEIGHT}px`;
    title.items.forEach((item, i) => {
      if (item.separator) {
        KestroveDom.el('div', 'separator', menu);
        item.node = null;
        return;
      }
      const row = KestroveDom.el('div', `item${item.grayed ? ' grayed' : ''}`, menu);
      KestroveDom.mnemonicLabel(row, item.text);
      item.node = row;
      row.addEventListener('mouseenter', () => _kestrove_web_menu_enter_item(i));
      row.addEventListener('mousedown', (e) => e.preventDefault());
      row.addEventListener('click', () => {
        _kestrove_web_menu_click_item(i);
        this.takeCommand();
      });
    });
    this.dropdown = menu;
    this.open = index;
  }

  leave() {
    _kestrove_web_menu_leave();
  }

  // Every key of the frame goes here first. True when the bar took it.
  keyDown(e, vk) {
    const others = e.shiftKey || e.ctrlKey ? 1 : 0;
    const taken = _kestrove_web_menu_key(vk, 1, e.altKey ? 1 : 0, others) !== 0;
    this.takeCommand();
    return taken;
  }

  keyUp(vk) {
    _kestrove_web_menu_key(vk, 0, 0, 0);
  }
}

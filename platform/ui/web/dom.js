// What the page's parts share: making elements, menu texts with their
// mnemonic underlined, and pictures from the C++ half's pixel words.
/* exported KestroveDom */
const KestroveDom = (() => {
  'use strict';

  function el(tag, className, parent) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (parent) parent.appendChild(e);
    return e;
  }

  // "E&xit" with its mnemonic underlined.
  function mnemonicLabel(node, text) {
    const at = text.indexOf('&');
    if (at < 0 || at + 1 >= text.length) {
      node.textContent = text;
      return;
    }
    node.appendChild(document.createTextNode(text.slice(0, at)));
    el('u', '', node).textContent = text[at + 1];
    node.appendChild(document.createTextNode(text.slice(at + 2)));
  }

  // A canvas of width x height holding 0xAARRGGBB words, or 0x00RRGGBB ones
  // drawn opaque.
  function canvasOf(words, width, height, opaque, canvas = document.createElement('canvas')) {
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d');
    const image = ctx.createImageData(width, height);
    for (let i = 0; i < width * height; ++i) {
      const p = words[i];
      image.data[i * 4] = (p >>> 16) & 255;
      image.data[i * 4 + 1] = (p >>> 8) & 255;
      image.data[i * 4 + 2] = p & 255;
      image.data[i * 4 + 3] = opaque ? 255 : (p >>> 24) & 255;
    }
    ctx.putImageData(image, 0, 0);
    return canvas;
  }

  function place(node, x, y, w, h) {
    node.style.left = `${x}px`;
    node.style.top = `${y}px`;
    if (w !== undefined) {
      node.style.width = `${w}px`;
      node.style.height = `${h}px`;
    }
  }

  return { el, mnemonicLabel, canvasOf, place };
})();

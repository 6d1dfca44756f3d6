// The imports of the web backend's C++ half (webui.h); each hands over to
// KestrovePage (page.js), decoding C strings and pixel pointers on the way.
mergeInto(LibraryManager.library, {
  kestrove_web_open_frame: function (caption, width, height) {
    KestrovePage.openFrame(UTF8ToString(caption), width, height);
  },
  kestrove_web_event_kinds: function (keyDown, keyUp, sysKeyDown, sysKeyUp, command, close) {
    KestrovePage.eventKinds({ keyDown, keyUp, sysKeyDown, sysKeyUp, command, close });
  },
  kestrove_web_menu_popup: function (text, grayed) {
    KestrovePage.menuPopup(UTF8ToString(text), grayed !== 0);
  },
  kestrove_web_menu_item: function (text, id, grayed, separator) {
    KestrovePage.menuItem(UTF8ToString(text), id, grayed !== 0, separator !== 0);
  },
  kestrove_web_menu_show: function (highlighted, open, item) {
    KestrovePage.menuShow(highlighted, open, item);
  },
  kestrove_web_set_cursor: function (argb, width, height, hotX, hotY) {
    KestrovePage.setCursor(HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height),
                           width, height, hotX, hotY);
  },
  kestrove_web_set_icon: function (argb, width, height) {
    KestrovePage.setIcon(HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height), width, height);
  },
  kestrove_web_show_frame: function (show) {
    KestrovePage.showFrame(show !== 0);
  },
  kestrove_web_destroy_frame: function () {
    KestrovePage.destroyFrame();
  },
  kestrove_web_enable_frame: function (enable, released, capacity) {
    const keys = KestrovePage.enableFrame(enable !== 0);
    const n = Math.min(keys.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU8[released + i] = keys[i];
    return n;
  },
  kestrove_web_present: function (rgba, width, height) {
    KestrovePage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  kestrove_web_next_event: function (value) {
    const event = KestrovePage.nextEvent();
    if (!event) return 0;
    HEAPU32[value >> 2] = event[1];
    return event[0];
  },
  kestrove_web_wait__deps: ['$Asyncify'],
  kestrove_web_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      KestrovePage.sleep(milliseconds, wakeUp);
    });
  },
  kestrove_web_next_game__deps: ['$Asyncify'],
  kestrove_web_next_game: function (options, capacity) {
    return Asyncify.handleSleep(function (wakeUp) {
      KestrovePage.nextGame(function (line) {
        stringToUTF8(line, options, capacity);
        wakeUp();
      });
    });
  },
  kestrove_web_ended: function (code) {
    KestrovePage.ended(code);
  },
  kestrove_web_box_begin: function (caption, width, height, enterResult, cancelResult) {
    KestrovePage.boxBegin(UTF8ToString(caption), width, height, enterResult, cancelResult);
  },
  kestrove_web_box_button: function (x, y, w, h, text, result, isDefault, edge, tabStop) {
    KestrovePage.boxButton(x, y, w, h, UTF8ToString(text), result, isDefault !== 0,
                           UTF8ToString(edge), tabStop !== 0);
  },
  kestrove_web_box_text: function (x, y, w, h, text, centred, edge) {
    KestrovePage.boxText(x, y, w, h, UTF8ToString(text), centred !== 0, UTF8ToString(edge));
  },
  kestrove_web_box_group: function (x, y, w, h, text) {
    KestrovePage.boxGroup(x, y, w, h, UTF8ToString(text));
  },
  kestrove_web_box_picture: function (x, y, pixels, w, h, sunken) {
    KestrovePage.boxPicture(x, y, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h,
                            sunken !== 0);
  },
  kestrove_web_box_message: function (text, icon, okCancel) {
    KestrovePage.boxMessage(UTF8ToString(text), UTF8ToString(icon), okCancel !== 0);
  },
  kestrove_web_box_show: function () {
    return KestrovePage.boxShow();
  },
  kestrove_web_keys_held: function (keys, capacity) {
    const held = KestrovePage.keysHeld();
    const n = Math.min(held.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU8[keys + i] = held[i];
    return n;
  },
  kestrove_web_box_result: function (box) {
    return KestrovePage.boxResult(box);
  },
  kestrove_web_box_end: function (box, result) {
    KestrovePage.boxEnd(box, result);
  },
  kestrove_web_socket_open: function () {
    return KestroveOnline.open();
  },
  kestrove_web_socket_state: function () {
    return KestroveOnline.socketState();
  },
  kestrove_web_socket_closed_text: function (out, capacity) {
    stringToUTF8(KestroveOnline.closedText(), out, capacity);
  },
  kestrove_web_socket_send: function (bytes, size) {
    return KestroveOnline.send(HEAPU8.subarray(bytes, bytes + size));
  },
  kestrove_web_socket_receive: function (out, capacity) {
    const message = KestroveOnline.receive();
    if (!message) return 0;
    if (message.length > capacity) return -1;
    HEAPU8.set(message, out);
    return message.length;
  },
  kestrove_web_socket_close: function () {
    KestroveOnline.close();
  },
  kestrove_web_page_hidden: function () {
    return KestroveOnline.hidden() ? 1 : 0;
  },
  kestrove_web_online_status: function (state, code, roundTrip, text) {
    KestroveOnline.status(UTF8ToString(state), UTF8ToString(code), roundTrip, UTF8ToString(text));
  },
  kestrove_web_online_confirmed: function (tick, high, low) {
    KestroveOnline.confirmed(tick, (high >>> 0).toString(16).padStart(8, '0') +
                                   (low >>> 0).toString(16).padStart(8, '0'));
  },
  kestrove_web_online_final: function (high, low) {
    KestroveOnline.finalHash((high >>> 0).toString(16).padStart(8, '0') +
                             (low >>> 0).toString(16).padStart(8, '0'));
  }
});

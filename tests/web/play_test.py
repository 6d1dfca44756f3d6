"""Plays the web build (build/web) in headless Chromium as two players would:
the title against the driver's paint, the scaling, File > New, an ant
walking, Pause, Reset, the three dialogs, the keys kept from the browser, a
winner, a gamepad (a stub of navigator.getGamepads) walking an ant, firing
and closing the winner's box, and File > Exit with its exit code; then,
without reloading, a game against the computer chosen beside the canvas.
  play_test.py SITE-DIR KESTROVE-SIM OUT-DIR
Screenshots of every step go to OUT-DIR."""

import json
import os
import base64
import subprocess
import sys
import time

import cdp

TICK_MS = 80
SCENE = (600, 440)
# Player 1's ant starts at (520, 175), Player 2's at (20, 175); the sprites are 50 x 50.
P1_START = (520, 175, 50, 50)
P1_LEFT_OF_START = (0, 175, 520, 50)


class Play:
    def __init__(self, site, sim, out):
        self.sim = sim
        self.out = out
        self.b = cdp.Browser(site, out, 1500, 1200)
        self.step = 0
        self.started = time.monotonic()

    def log(self, text):
        print("web: %s (%.1f s)" % (text, time.monotonic() - self.started), flush=True)

    def shot(self, name):
        self.step += 1
        self.b.screenshot(os.path.join(self.out, "%02d-%s.png" % (self.step, name)))

    def state(self):
        return self.b.evaluate("JSON.stringify(window.kestrove)")

    def frames(self):
        return self.b.evaluate("kestrove.frames")

    def expect(self, condition, what):
        if not condition:
            raise cdp.Failure("%s (page: %s)" % (what, self.state()))

    def wait_frames(self, count, what):
        """Waits for the game to paint count more ticks."""
        start = self.frames()
        self.b.wait_for("kestrove.frames >= %d" % (start + count), what,
                        timeout=10 + count * TICK_MS / 1000 * 3)

    def violet(self, area):
        """Pixels of Player 1's violet in an area of the canvas."""
        x, y, w, h = area
        return self.b.evaluate(
            "(() => { const c = document.querySelector('#kestrove canvas.client');"
            " const d = c.getContext('2d').getImageData(%d, %d, %d, %d).data; let n = 0;"
            " for (let i = 0; i < d.length; i += 4)"
            "   if (d[i + 2] > d[i + 1] + 80 && d[i] > d[i + 1] + 30) n++;"
            " return n; })()" % (x, y, w, h))

    def violet_x(self):
        """The mean column of Player 1's violet in the ants' band of rows."""
        return self.b.evaluate(
            "(() => { const c = document.querySelector('#kestrove canvas.client');"
            " const d = c.getContext('2d').getImageData(0, 150, c.width, 100).data;"
            " let n = 0, sum = 0; for (let i = 0; i < d.length; i += 4)"
            "   if (d[i + 2] > d[i + 1] + 80 && d[i] > d[i + 1] + 30) {"
            "     n++; sum += (i / 4) % c.width; }"
            " return n ? sum / n : -1; })()")

    def canvas_hash(self):
        return self.b.evaluate(
            "(() => { const c = document.querySelector('#kestrove canvas.client');"
            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            " let h = 2166136261; for (let i = 0; i < d.length; i++)"
            " h = Math.imul(h ^ d[i], 16777619); return h >>> 0; })()")

    def pixel(self, x, y):
        return self.b.evaluate(
            "Array.from(document.querySelector('#kestrove canvas.client').getContext('2d')"
            ".getImageData(%d, %d, 1, 1).data.slice(0, 3))" % (x, y))

    def box(self, caption):
        self.b.wait_for("kestrove.box === %s" % json.dumps(caption),
                        "the box '%s'" % caption)
        return self.b.evaluate(
            "(() => { const b = document.querySelector('.layer .box:last-child');"
            " const body = b.querySelector('.body');"
            " return { caption: b.querySelector('.caption .text').textContent,"
            "   text: (b.querySelector('.message-text') || {}).textContent || null,"
            "   icon: !!b.querySelector('.icon svg'),"
            "   buttons: Array.from(b.querySelectorAll('.button')).map(e => e.textContent),"
            "   focused: document.activeElement.textContent,"
            "   texts: Array.from(b.querySelectorAll('.text, .legend')).map(e => e.textContent),"
            "   pictures: Array.from(b.querySelectorAll('canvas.picture'))"
            "     .map(c => [c.width, c.height]),"
            "   body: [body.offsetWidth, body.offsetHeight],"
            "   icons: b.querySelector('.icon') ? b.querySelector('.icon').innerHTML : '' }; })()")

    def no_box(self):
        self.b.wait_for("kestrove.box === null", "the box to close")

    def menu(self, title, item):
        """Chooses a menu item with the mouse."""
        self.b.click(".menubar .title:nth-child(%d)" % title)
        self.b.wait_for("!!document.querySelector('.dropdown')", "the menu to open")
        self.b.click(".dropdown .item:nth-child(%d)" % item)

    def held_still(self, what):
        """Nothing is painted and no pixel changes over ten tick periods."""
        frames, picture = self.frames(), self.canvas_hash()
        start = self.b.evaluate("performance.now()")
        self.b.wait_for("performance.now() > %f" % (start + 10 * TICK_MS), "ten tick periods")
        self.expect(self.frames() == frames and self.canvas_hash() == picture,
                    "the game went on behind %s" % what)

    def run(self):
        b = self.b
        # --- the title: the driver's paint, pixel for pixel -----------------
        b.navigate("index.html")
        b.wait_for("window.kestrove && kestrove.frames > 0", "the title", timeout=30)
        self.log("title after %.0f ms from the page's start" % b.evaluate("kestrove.firstFrame"))
        self.shot("title")
        self.expect(b.evaluate("document.title") == "Kestrove Trail Version",
                    "the page is not titled with the window's caption")
        sim_png = os.path.join(self.out, "title-sim.png")
        subprocess.run([self.sim], input=("paint %s\n" % sim_png).encode(), check=True)
        # The page decodes the driver's PNG as it is (no colour conversion)
        # and counts the canvas pixels that differ from it.
        size = b.evaluate(
            "(async () => { const bytes = Uint8Array.from(atob(%s), ch => ch.charCodeAt(0));"
            " const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),"
            "   {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});"
            " const c = document.createElement('canvas'); c.width = image.width;"
            " c.height = image.height; const x = c.getContext('2d'); x.drawImage(image, 0, 0);"
            " window.driverTitle = x.getImageData(0, 0, c.width, c.height);"
            " window.titleDiffers = () => { const want = driverTitle.data;"
            "   const canvas = document.querySelector('#kestrove canvas.client');"
            "   if (canvas.width !== driverTitle.width || canvas.height !== driverTitle.height)"
            "     return -1;"
            "   const got = canvas.getContext('2d').getImageData(0, 0, canvas.width,"
            "     canvas.height).data; let n = 0;"
            "   for (let i = 0; i < got.length; i += 4)"
            "     if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2])"
            "       n++;"
            "   return n; };"
            " return [image.width, image.height]; })()"
            % json.dumps(base64.b64encode(open(sim_png, "rb").read()).decode()))
        self.expect(tuple(size) == SCENE, "the driver painted %s" % size)
        differ = b.evaluate("titleDiffers()")
        self.expect(differ == 0, "the title differs from the driver's in %d pixels" % differ)
        self.log("the title equals kestrove-sim's paint")

        # --- scaled by a whole factor, pixel-exact -------------------------
        look = b.evaluate(
            "(() => { const c = document.querySelector('#kestrove canvas.client');"
            " const r = c.getBoundingClientRect(); return [r.width, r.height,"
            " getComputedStyle(c).imageRendering, kestrove.scale, devicePixelRatio,"
            " innerWidth, innerHeight]; })()")
        w, h, rendering, scale, ratio, inner_w, inner_h = look
        self.expect(scale >= 2 and w * ratio == 600 * scale and h * ratio == 440 * scale,
                    "a %dx%d view shows the canvas at %sx%s" % (inner_w, inner_h, w, h))
        self.expect(rendering == "pixelated", "the canvas is drawn %s" % rendering)
        self.log("the canvas is scaled %dx (%dx%d) in a %dx%d view" % (scale, w, h, inner_w, inner_h))

        # --- the game's keys stay in the game --------------------------------
        b.evaluate("window.keyLog = []; window.addEventListener('keydown',"
                   " e => keyLog.push([e.code, e.defaultPrevented])); 1")
        for name in ("Left", "Up", "Right", "Down", "Space", "w", "a", "s", "d"):
            b.press(name)
        log = dict((code, prevented) for code, prevented in b.evaluate("keyLog"))
        b.key("Left", "keyDown", modifiers=2)
        b.key("Left", "keyUp", modifiers=2)
        kept = [c for c in ("ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "Space",
                            "KeyW", "KeyA", "KeyS", "KeyD") if log.get(c) is not True]
        self.expect(not kept, "the browser got the game's keys %s" % kept)
        self.expect(b.evaluate("keyLog[keyLog.length - 1]") == ["ArrowLeft", False],
                    "Control+Left did not reach the browser")
        self.expect(b.evaluate("scrollX + scrollY") == 0, "the page scrolled")

        # --- File > New from the keyboard: the playfield and scoreboard --------
        b.press("f", cdp.ALT)
        b.wait_for("!!document.querySelector('.dropdown .item.hot')", "the File menu")
        self.shot("file-menu")
        b.press("n")
        b.wait_for("kestrove.frames > 2", "the first tick")
        self.wait_frames(2, "the game's ticks")
        self.shot("new-game")
        for x, y, what in ((30, 10, "Player 2's first square"), (30, 30, "Player 1's first square")):
            self.expect(self.pixel(x, y) == [0xFD, 0x03, 0x03], "%s is %s" % (what, self.pixel(x, y)))
        self.expect(self.pixel(20, 0) == [0, 0, 0], "the scoreboard has no border")
        self.log("File > New started a game")

        # --- Player 1 holds Left: the violet ant walks --------------------------
        self.expect(self.violet(P1_START) > 200, "Player 1's ant is not at its start")
        b.key("Left", "keyDown")
        b.wait_for(
            "(() => { const c = document.querySelector('#kestrove canvas.client')"
            ".getContext('2d'); const count = (x, y, w, h) => { const d = c.getImageData(x, y, w, h)"
            ".data; let n = 0; for (let i = 0; i < d.length; i += 4)"
            " if (d[i + 2] > d[i + 1] + 80 && d[i] > d[i + 1] + 30) n++; return n; };"
            " return count(%d, %d, %d, %d) < 20 && count(%d, %d, %d, %d) > 200; })()"
            % (P1_START + P1_LEFT_OF_START), "Player 1's ant to walk left")
        b.key("Left", "keyUp")
        self.shot("walked")
        self.log("Player 1's ant walked left while Left was held")

        # --- File > Pause holds the game until OK; Right, let go while the box
        # was open, is up when the game goes on -----------------------------------
        b.key("Right", "keyDown")
        self.wait_frames(2, "Player 1 walking right")
        self.menu(1, 3)
        box = self.box("PAUSE")
        self.expect(box["text"] == "Tea Time Pause" and box["buttons"] == ["OK"] and
                    "#f00" in box["icons"], "the Pause box is %s" % box)
        self.shot("pause")
        b.key("Right", "keyUp")
        self.held_still("the Pause box")
        b.click(".layer .box .button")
        self.no_box()
        self.wait_frames(1, "the game to resume after Pause")
        where = self.violet_x()
        self.wait_frames(4, "the game to go on after Pause")
        self.expect(self.violet_x() == where, "Player 1's ant walked on after Right was let go")
        self.log("Pause held the game; OK resumed it with Right let go")

        # --- File > Reset: Cancel goes on, OK shows the title again -------------
        b.press("f", cdp.ALT)
        b.press("r")
        box = self.box("Question")
        self.expect(box["text"] == "Are You Sure you want to Reset ?" and
                    box["buttons"] == ["OK", "Cancel"] and "#00f" in box["icons"],
                    "the Reset box is %s" % box)
        self.shot("reset")
        self.held_still("the Reset box")
        b.press("Escape")
        self.no_box()
        self.wait_frames(3, "the game to go on after Cancel")
        b.press("f", cdp.ALT)
        b.press("r")
        self.box("Question")
        b.press("Enter")
        self.no_box()
        b.wait_for("titleDiffers() === 0", "the title after File > Reset")
        self.log("Reset: Cancel went on, OK showed the title")

        # --- the menu bar from the keyboard; the dialogs ------------------------
        b.press("f", cdp.ALT)
        b.press("n")
        self.wait_frames(2, "the new game")
        # F10 highlights File; Right passes the grayed Player; Down opens Option.
        b.press("F10")
        b.press("Right")
        b.wait_for("document.querySelector('.menubar .title.hot') &&"
                   " document.querySelector('.menubar .title.hot').textContent === 'Option'",
                   "Option highlighted")
        b.press("Down")
        b.wait_for("!!document.querySelector('.dropdown .item.hot')", "the Option menu")
        self.shot("option-menu")
        b.press("Enter")
        box = self.box("Keyboard Setting")
        self.expect(box["body"] == [363, 232], "Keyboard Setting is %s" % box["body"])
        for text in ("Player 1", "Player 2", "UP", "LEFT", "DOWN", "RIGHT", "ENTER", "W", "A",
                     "S", "D", "U", "Attack"):
            self.expect(text in box["texts"], "Keyboard Setting lacks '%s'" % text)
        self.expect(len(box["pictures"]) == 2 and box["buttons"] == ["OK"] and
                    box["focused"] == "OK", "Keyboard Setting is %s" % box)
        self.shot("keyboard-setting")
        self.held_still("Keyboard Setting")
        b.press("Enter")
        self.no_box()
        self.wait_frames(2, "the game after Keyboard Setting")

        self.menu(4, 1)
        box = self.box("About")
        self.expect(box["body"] == [219, 128] and box["buttons"] == ["OK"] and
                    len(box["pictures"]) == 1 and "Ombrix Game" in box["texts"] and
                    "Made in Iceland" in box["texts"], "About is %s" % box)
        self.shot("about")
        self.held_still("About")
        b.press("Escape")
        self.no_box()
        self.wait_frames(2, "the game after About")

        self.menu(4, 2)
        box = self.box("Credits")
        self.expect(box["body"] == [551, 185] and box["buttons"] == ["OK"] and
                    len(box["pictures"]) == 1, "Credits is %s" % box)
        self.shot("credits")
        self.held_still("Credits")
        b.click(".layer .box .button")
        self.no_box()
        self.wait_frames(2, "the game after Credits")
        self.log("Keyboard Setting, About and Credits opened, held the game and closed")

        # --- a winner: both players fire, Player 2 first; Player 1's Enter held
        # from before the box does not close it. Rocks stop shots, so either
        # may win. ---------------------------------------------------------------
        b.press("f", cdp.ALT)
        b.press("n")
        b.key("u", "keyDown")
        self.wait_frames(20, "Player 2's shots")
        b.key("Enter", "keyDown")
        b.wait_for("kestrove.box !== null", "a winner", timeout=30)
        box = self.box("kestrove")
        winners = ("The Winner is Player 1", "The Winner is Player 2")
        self.expect(box["text"] in winners and box["buttons"] == ["OK"] and not box["icon"],
                    "the winner's box is %s" % box)
        self.shot("winner")
        b.key("Enter", "keyDown", repeat=True)
        b.key("u", "keyUp")
        self.held_still("the winner's box")
        self.expect(b.evaluate("kestrove.box") == "kestrove",
                    "Enter held since before the box closed it")
        b.key("Enter", "keyUp")
        b.press("Enter")
        self.no_box()
        self.held_still("a won game")
        self.log("%s; Enter held from before the box did not close it" % box["text"])

        # --- a gamepad, through a stub of navigator.getGamepads: its first
        # button takes Player 1, its stick walks the ant, A fires until Player 1
        # wins, and a new press of A closes the winner's box. -----------------
        b.evaluate(
            "(() => { const button = () => ({pressed: false, touched: false, value: 0});"
            " window.stubPad = {id: 'Kestrove Stub Pad', index: 0, connected: true,"
            "   mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],"
            "   buttons: Array.from({length: 17}, button)};"
            " window.padButton = (i, down) => { stubPad.buttons[i] = {pressed: down,"
            "   touched: down, value: down ? 1 : 0}; stubPad.timestamp++; };"
            " navigator.getGamepads = () => [stubPad]; return true; })()")
        b.press("f", cdp.ALT)
        b.press("n")
        self.wait_frames(2, "a new game")
        b.evaluate("padButton(9, true)")  # start
        self.wait_frames(2, "the pad's claim")
        b.evaluate("padButton(9, false)")
        start_x = self.violet_x()
        b.evaluate("stubPad.axes[0] = -1")
        self.wait_frames(6, "the ant walking by the pad's stick")
        self.expect(self.violet_x() < start_x - 30,
                    "the pad's stick did not walk Player 1's ant (x %s, then %s)"
                    % (start_x, self.violet_x()))
        b.evaluate("stubPad.axes[0] = 0")
        self.shot("pad-walked")
        b.evaluate("padButton(0, true)")
        b.wait_for("kestrove.box !== null", "Player 1 to win by the pad's shots", timeout=60)
        box = self.box("kestrove")
        self.expect(box["text"] == "The Winner is Player 1",
                    "only the pad fired, yet the box says %s" % box)
        self.shot("pad-winner")
        # The box stands while A is held from before it; let go and pressed
        # again, after the loop has seen it let go (it samples pads every 16 ms).
        b.evaluate("padButton(0, false)")
        start = b.evaluate("performance.now()")
        b.wait_for("performance.now() > %f" % (start + 5 * TICK_MS), "the pad's A seen let go")
        self.expect(b.evaluate("kestrove.box") == "kestrove", "A held from before closed the box")
        b.evaluate("padButton(0, true)")
        self.no_box()
        b.evaluate("padButton(0, false); navigator.getGamepads = () => []")
        self.log("a pad walked Player 1's ant, fired until it won and closed the box")

        # --- File > Exit: Cancel stays, OK ends with code 2 ----------------------
        b.press("f", cdp.ALT)
        b.press("x")
        box = self.box("Question")
        self.expect(box["text"] == "Are You Sure you want to Exit ?", "the Exit box is %s" % box)
        b.click(".layer .box .button:not(.default)")
        self.no_box()
        self.expect(b.evaluate("kestrove.ended") is None, "Cancel ended the game")
        b.press("f", cdp.ALT)
        b.press("x")
        self.box("Question")
        self.shot("exit")
        b.press("Enter")
        b.wait_for("kestrove.ended !== null", "the game to end")
        self.shot("ended")
        self.expect(b.evaluate("kestrove.ended") == 2, "the exit code is %s" % self.state())
        said = b.evaluate("document.getElementById('status').textContent")
        self.expect(said == "The game ended with exit code 2.", "the page says '%s'" % said)
        self.log("Exit and OK ended the game with code 2")

        # --- play again, against the computer chosen beside the canvas: Player 1
        # touches nothing, so only the computer can end the game -----------------
        b.wait_for("!document.getElementById('again').hidden", "the Play again button")
        b.click("#opponent input[value='--computer 2:hard']")
        b.click("#again")
        b.wait_for("kestrove.games === 2 && kestrove.ended === null && kestrove.shown",
                   "the second game's window")
        b.wait_for("titleDiffers() === 0", "the title of the second game")
        said = b.evaluate("document.getElementById('status').textContent")
        self.expect(said.startswith("Player 1:"), "the page still says '%s'" % said)
        b.press("f", cdp.ALT)
        b.press("n")
        self.wait_frames(2, "the game against the computer")
        self.shot("computer")
        b.wait_for("kestrove.box !== null", "the computer to win", timeout=180)
        box = self.box("kestrove")
        self.expect(box["text"] == "The Winner is Player 2",
                    "against the computer the box says %s" % box)
        self.expect(b.evaluate("document.getElementById('opponent').disabled") is True,
                    "the opponent could be changed behind the winner's box")
        self.shot("computer-won")
        b.press("Enter")
        self.no_box()
        self.log("the computer, chosen on the page, won a game without a reload")

        # --- another opponent mid-game starts the program again with it ----------
        b.press("f", cdp.ALT)
        b.press("n")
        self.wait_frames(2, "a new game against the computer")
        b.click("#opponent input[value='']")
        b.wait_for("kestrove.games === 3 && kestrove.ended === null && kestrove.shown",
                   "the game for two players")
        b.wait_for("titleDiffers() === 0", "the title for two players")
        self.held_still("the title for two players")
        self.log("choosing two players mid-game started the program again")

        errors = b.console_errors()
        self.expect(not errors, "the page reported errors: %s" % errors)

    def close(self):
        self.b.close()


def main():
    if len(sys.argv) != 4:
        print("usage: play_test.py SITE-DIR KESTROVE-SIM OUT-DIR", file=sys.stderr)
        return 2
    site, sim, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    play = Play(site, sim, out)
    try:
        play.run()
    except cdp.Failure as failure:
        play.shot("failed")
        print("web: FAILED: %s" % failure, flush=True)
        return 1
    finally:
        play.close()
    print("web: all checks passed in %.1f s" % (time.monotonic() - play.started))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The browser driver of the conformance scenario (tests/conformance/
scenario.txt): the probe's web build in headless Chromium, its keys sent over
the DevTools protocol, its output read from the page's console.
  conformance.py SITE-DIR SCENARIO OUT-DIR
SITE-DIR holds the page with the probe's kestrove-ui-probe.js and .wasm;
screenshots of the scenario's shots and the probe's output (probe.log) go to
OUT-DIR."""

import json
import os
import re
import sys
import time

import cdp

BACKEND = "web"
# The page gives the program this name (index.html's thisProgram).
PROGRAM_NAME = "kestrove"
# A held key repeats as a keyboard repeats it: after a delay, at a rate.
REPEAT_DELAY = 0.3
REPEAT_EVERY = 0.033
TIMEOUT = 30.0


class Driver:
    def __init__(self, site, out):
        self.out = out
        self.b = cdp.Browser(site, out, 1500, 1200)
        self.seen = 0       # console events read into output so far
        self.output = []    # the probe's lines
        self.mark = 0
        self.held = None    # (key, when it went down, when it last repeated)

    # ---- what the probe printed ---------------------------------------------

    def read_output(self):
        events = self.b.events
        while self.seen < len(events):
            e = events[self.seen]
            self.seen += 1
            if e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] == "log":
                text = " ".join(str(a.get("value")) for a in e["params"]["args"])
                self.output.extend(text.split("\n"))
        return self.output

    def printed(self, line, since_mark=False):
        lines = self.read_output()[self.mark if since_mark else 0:]
        return sum(1 for text in lines if text == line)

    # ---- waiting, with the held key repeating -----------------------------------

    def repeat_held(self):
        if self.held is None:
            return
        name, down, last = self.held
        now = time.monotonic()
        if now - down >= REPEAT_DELAY and now - last >= REPEAT_EVERY:
            self.key(name, "keyDown", repeat=True)
            self.held = (name, down, now)

    def wait(self, condition, what, ending=False):
        deadline = time.monotonic() + TIMEOUT
        while not condition():
            if not ending and self.b.evaluate("window.kestrove && kestrove.ended") is not None:
                raise cdp.Failure("the probe ended while waiting for %s" % what)
            if time.monotonic() > deadline:
                raise cdp.Failure("timed out after %.0f s waiting for %s" % (TIMEOUT, what))
            self.repeat_held()
            time.sleep(0.02)

    def page(self, expression):
        return lambda: self.b.evaluate(expression)

    # ---- keys ------------------------------------------------------------------

    def key(self, name, kind, repeat=False):
        modifiers = 0
        if name.startswith("alt+"):
            name = name[4:]
            modifiers = cdp.ALT
        if name == "Alt" and kind == "keyDown":
            modifiers = cdp.ALT
        if name not in cdp.KEYS:
            raise cdp.Failure("no such key: %s" % name)
        self.b.key(name, kind, modifiers, repeat)

    def press(self, name):
        # Another key stops the held key's repeats, as on a keyboard.
        self.held = None
        self.key(name, "keyDown")
        self.key(name, "keyUp")

    # ---- the steps -----------------------------------------------------------------

    def step(self, step, args):
        b = self.b
        if step == "start":
            b.navigate("index.html")
            self.wait(self.page("window.kestrove && kestrove.shown && kestrove.frames > 0"),
                      "the probe's window", ending=True)
            self.mark = 0
        elif step == "press":
            for name in args.split():
                self.press(name)
        elif step == "down":
            self.key(args, "keyDown")
            now = time.monotonic()
            self.held = (args, now, now)
        elif step == "repeat":
            self.key(args, "keyDown", repeat=True)
        elif step == "up":
            if self.held and self.held[0] == args:
                self.held = None
            self.key(args, "keyUp")
        elif step == "sync":
            ups = self.printed("keyup 90")
            self.press("z")
            self.wait(lambda: self.printed("keyup 90") > ups, "Z handled")
        elif step == "mark":
            self.mark = len(self.read_output())
        elif step in ("see", "count"):
            want, text = args.split(" ", 1)
            since = want.startswith("+")
            want = int(want.lstrip("+"))
            if step == "see":
                self.wait(lambda: self.printed(text, since) >= want,
                          "'%s' printed %d times" % (text, want))
            elif self.printed(text, since) != want:
                raise cdp.Failure("'%s' printed %d times, not %d"
                                  % (text, self.printed(text, since), want))
        elif step == "menu":
            self.wait(self.page("!!document.querySelector('.dropdown')"), "a menu to open")
        elif step == "box":
            caption = PROGRAM_NAME if args == "-" else args
            self.wait(self.page("kestrove.box === %s" % json.dumps(caption)),
                      "the box '%s'" % caption)
        elif step == "shot":
            b.screenshot(os.path.join(self.out, "%s.png" % args))
        elif step == "timers":
            def check():
                found = [t for t in self.read_output() if t.startswith("timer-check ")]
                return found[0] if found else None
            self.wait(check, "the timer check")
            rearm, steady = (int(n) for n in check().split()[1:3])
            if rearm != 0:
                raise cdp.Failure("a timer re-armed every 50 ms ticked %d times at 200 ms" % rearm)
            if not 3 <= steady <= 7:
                raise cdp.Failure("a 200 ms timer ticked %d times in a second, not about 5"
                                  % steady)
        elif step == "exit":
            self.wait(self.page("kestrove.ended !== null"), "the probe to end", ending=True)
            code = b.evaluate("kestrove.ended")
            if code != int(args):
                raise cdp.Failure("the probe ended with exit code %s, not %s" % (code, args))
        else:
            raise cdp.Failure("no such step on this backend: %s" % step)

    def run(self, scenario):
        name = os.path.basename(scenario)
        with open(scenario) as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            only = re.match(r"^\[([a-z0-9 ]+)\] +(.*)$", line)
            if only:
                if BACKEND not in only.group(1).split():
                    continue
                line = only.group(2)
            step, _, args = line.partition(" ")
            try:
                self.step(step, args)
            except cdp.Failure as failure:
                raise cdp.Failure("%s:%d: %s: %s" % (name, number, line, failure))
        errors = self.b.console_errors()
        if errors:
            raise cdp.Failure("the page reported errors: %s" % errors)

    def close(self):
        self.b.close()


def main():
    if len(sys.argv) != 4:
        print("usage: conformance.py SITE-DIR SCENARIO OUT-DIR", file=sys.stderr)
        return 2
    site, scenario, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    started = time.monotonic()
    driver = Driver(site, out)
    try:
        driver.run(scenario)
    except cdp.Failure as failure:
        driver.b.screenshot(os.path.join(out, "failed.png"))
        print("web: conformance: FAILED: %s" % failure, flush=True)
        if driver.output:
            print("web: the probe's last lines: %s" % driver.output[-20:], flush=True)
        return 1
    finally:
        driver.read_output()
        with open(os.path.join(out, "probe.log"), "w") as f:
            f.write("".join(line + "\n" for line in driver.output))
        driver.close()
    print("web: conformance: all checks passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())

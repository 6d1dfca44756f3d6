"""Online play in the browser, on 127.0.0.1 only: kestrove-relay serves the web build
and its rooms; page A hosts with the computer at its keys, page B joins by
the room's code with the computer at its own, and they play a whole match to
its winner. Both pages must have confirmed the same hash at every tick. On the
way: the host's link, a third page opening it (the room is full, said in the
client's words), and page B going to the background for a while (the match
holds, A is told why, and both go on in step afterwards).
  online_test.py SITE-DIR OUT-DIR --relay KESTROVE-RELAY [--player RELAY-PLAYER]
kestrove-relay serves the page and the rooms. With a headless relay player named, the match is instead the page
against it: the native program hosts with the hard computer, the page joins
with the easy one, a second native program watches from its feed, and the
host's, the page's and the spectator's hashes must agree at every tick, the
spectator's last state the players'. Every wait is on a condition with a
deadline."""

import json
import os
import socket
import subprocess
import sys
import threading
import time

import cdp

# A whole match of the hard computer against the easy one takes some
# hundreds of ticks of 80 ms; the machine is shared, so the deadline is wide.
MATCH_SECONDS = 420


class Online:
    def __init__(self, site, out, relay_bin=None, player_bin=None):
        self.relay_bin = relay_bin
        self.player_bin = player_bin
        self.natives = []
        self.site = site
        self.out = out
        self.started = time.monotonic()
        self.pages = []
        self.relay = None
        self.relay_log = open(os.path.join(out, "relay.log"), "w")

    def log(self, text):
        print("web.online: %s (%.1f s)" % (text, time.monotonic() - self.started), flush=True)

    def start_relay(self):
        self.port = cdp.free_port()
        self.relay = subprocess.Popen(
            [self.relay_bin, "--bind", "127.0.0.1", "--port", str(self.port), "--web", self.site],
            stdout=self.relay_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if self.relay.poll() is not None or time.monotonic() > deadline:
                    raise cdp.Failure("kestrove-relay did not start (relay.log)")
                time.sleep(0.05)
        self.log("kestrove-relay on 127.0.0.1:%d" % self.port)

    def page(self, path=""):
        b = cdp.Browser(None, self.out, 1000, 700, port=self.port)
        self.pages.append(b)
        b.navigate(path)
        b.wait_for("window.kestrove && window.kestrove.frames > 0 && window.kestrove.online",
                   "the page's first picture", 90)
        return b

    @staticmethod
    def online(b):
        return b.evaluate("window.kestrove.online")

    @staticmethod
    def confirmed(b):
        return b.evaluate("window.kestrove.online.hashes.length")

    def expect(self, condition, what):
        if not condition:
            raise cdp.Failure(what)

    def run(self):
        self.start_relay()
        a = self.page()
        b = self.page()
        self.log("two pages loaded")

        a.evaluate("KestroveOnline.start('host', '', '--computer 1:hard')")
        code = a.wait_for("window.kestrove.online.state === 'waiting' && window.kestrove.online.code",
                          "a room code on the host's page", 30)
        info = self.online(a)
        self.expect(info["link"] == "http://127.0.0.1:%d/#join=%s" % (self.port, code),
                    "the link to copy is %r" % info["link"])
        self.expect(a.evaluate("document.getElementById('online-room').textContent") == code,
                    "the panel shows the room code")
        self.log("room %s" % code)

        b.evaluate("KestroveOnline.start('join', %s, '--computer 2:easy')" % json.dumps(code.lower()))
        for x in (a, b):
            x.wait_for("window.kestrove.online.state === 'connected'", "both pages connected", 30)
        self.expect("round trip" in self.online(a)["text"], "the host's status names the round trip")
        self.log("connected")

        # B goes to the background: the match holds, A is told, and B catches up.
        a.wait_for("window.kestrove.online.hashes.length >= 40", "40 confirmed ticks", 60)
        self.expect(a.evaluate("window.kestrove.box") is None, "a box is open before B goes away")
        b.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
                   "document.dispatchEvent(new Event('visibilitychange'))")
        try:
            a.wait_for("window.kestrove.online.text.includes('in the background')",
                       "the host told that the other page is in the background", 20)
        except cdp.Failure as failure:
            raise cdp.Failure("%s (host: %s; joiner: %s)" % (
                failure, a.evaluate("JSON.stringify([window.kestrove.online.text, window.kestrove.box])"),
                b.evaluate("JSON.stringify([window.kestrove.online.text, window.kestrove.online.hidden,"
                           " window.kestrove.box])")))
        # Its loop is timed by the worker, not by the page's own timers, which
        # a background tab gets about once a second.
        b.evaluate("window.pageTimers = 0; window.plainSetTimeout = window.setTimeout;"
                   "window.setTimeout = (...args) => { window.pageTimers++;"
                   " return window.plainSetTimeout(...args); }")
        held = [self.confirmed(x) for x in (a, b)]
        # Held: no confirmed tick for a while on either side (two seconds are
        # 25 ticks of a running match).
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            self.expect(self.online(a)["state"] == "connected", "the host stays connected while held")
            time.sleep(0.2)
        still = [self.confirmed(x) for x in (a, b)]
        timers = b.evaluate("window.setTimeout = window.plainSetTimeout; window.pageTimers")
        self.expect(timers < 5, "the page's loop took %d page timers in 2 s" % timers)
        self.expect(max(still) - max(held) <= 2, "the match held: %s then %s" % (held, still))
        b.evaluate("delete document.hidden; document.dispatchEvent(new Event('visibilitychange'))")
        a.wait_for("!window.kestrove.online.text.includes('in the background')",
                   "the host told the other page is back", 10)
        a.wait_for("window.kestrove.online.hashes.length >= %d" % (max(still) + 25),
                   "the match going on after the page came back", 30)
        self.log("the background page held the match and both went on")

        # The link, opened while the room is full: the relay's word for it.
        c = self.page("#join=" + code)
        c.wait_for("window.kestrove.online.state === 'ended'", "the third page turned away", 30)
        self.expect(self.online(c)["text"] == "That room already has two players.",
                    "the third page says %r" % self.online(c)["text"])
        c.close()
        self.pages.remove(c)
        self.log("a third page is turned away: the room is full")

        # A spectator's page, by the link with #watch: the match from its start.
        w = self.page("#watch=" + code)
        w.wait_for("window.kestrove.online.state === 'watching'", "the spectator's page watching", 30)
        self.log("a fourth page watches")

        # To the winner: each page shows the winner's box once its tick is confirmed.
        deadline = time.monotonic() + MATCH_SECONDS
        while not all(x.evaluate("window.kestrove.box !== null") for x in (a, b)):
            if time.monotonic() > deadline:
                raise cdp.Failure("no winner within %d s: %s" % (MATCH_SECONDS,
                                  [self.confirmed(x) for x in (a, b)]))
            for x in (a, b):
                state = self.online(x)["state"]
                self.expect(state == "connected", "a page is %s: %s" % (state, self.online(x)["text"]))
            time.sleep(0.5)
        ha = a.evaluate("window.kestrove.online.hashes")
        hb = b.evaluate("window.kestrove.online.hashes")
        for name, h in (("host", ha), ("joiner", hb)):
            self.expect([t for t, _ in h] == list(range(len(h))),
                        "the %s's confirmed ticks are not 0, 1, 2, ..." % name)
        n = min(len(ha), len(hb))
        self.expect(n > 100, "only %d ticks confirmed by both" % n)
        for i in range(n):
            self.expect(ha[i] == hb[i], "tick %d: host %s, joiner %s" % (i, ha[i][1], hb[i][1]))
        self.log("a whole match: %d confirmed ticks, equal hashes at every one" % n)
        # The spectator shows the winner's box at the tick that found the
        # winner, as the players did: its last state is theirs at that tick.
        w.wait_for("window.kestrove.box !== null", "the winner's box on the spectator's page", 120)
        hw = w.evaluate("window.kestrove.online.hashes")
        self.expect([t for t, _ in hw] == list(range(len(hw))), "the spectator's ticks are not 0, 1, ...")
        last = min(len(hw), n) - 1
        self.expect(last > 100, "the spectator played only %d ticks" % len(hw))
        for i in range(last + 1):
            self.expect(hw[i] == ha[i], "tick %d: spectator %s, host %s" % (i, hw[i][1], ha[i][1]))
        self.log("the spectator's page played every tick to the winner, its hashes the players'")
        w.screenshot(os.path.join(self.out, "spectator.png"))
        for name, x in (("host", a), ("joiner", b)):
            x.screenshot(os.path.join(self.out, "%s.png" % name))
            errors = x.console_errors()
            self.expect(not errors, "the %s's page reported errors: %s" % (name, errors))

    def native(self, name, *args):
        """A headless relay player; its lines are collected as they come."""
        log = open(os.path.join(self.out, name + ".log"), "w")
        proc = subprocess.Popen([self.player_bin, "--relay", "127.0.0.1:%d" % self.port,
                                 "--timeout", str(MATCH_SECONDS)] + list(args),
                                stdout=subprocess.PIPE, stderr=log, text=True)
        proc.lines = []

        def read():
            for line in proc.stdout:
                proc.lines.append(line.split())
        proc.reader = threading.Thread(target=read, daemon=True)
        proc.reader.start()
        self.natives.append(proc)
        return proc

    def wait_native(self, proc, condition, what, timeout):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise cdp.Failure("timed out after %d s waiting for %s" % (timeout, what))
            time.sleep(0.1)

    @staticmethod
    def ticks(proc, kind="tick"):
        return [(int(w[1]), w[2]) for w in list(proc.lines) if len(w) == 3 and w[0] == kind]

    def run_native(self):
        self.start_relay()
        host = self.native("host", "--host", "--computer", "hard", "--seed", "2207")
        self.wait_native(host, lambda: any(w[0] == "code" for w in list(host.lines) if w),
                         "the native host's room code", 30)
        code = next(w[1] for w in host.lines if w and w[0] == "code")
        self.log("the native host has room %s" % code)
        page = self.page()
        page.evaluate("KestroveOnline.start('join', %s, '--computer 2:easy')" % json.dumps(code))
        page.wait_for("window.kestrove.online.state === 'connected'", "the page connected", 30)
        page.wait_for("window.kestrove.online.hashes.length >= 20", "20 confirmed ticks", 60)
        # A late spectator: the relay's kept feed brings it the match from its start.
        watcher = self.native("watcher", "--watch", code)
        self.log("the page plays the native host; a native spectator watches")
        for proc, name in ((host, "host"), (watcher, "spectator")):
            self.wait_native(proc, lambda p=proc: p.poll() is not None, "the %s to finish" % name,
                             MATCH_SECONDS)
            proc.reader.join(10)
            self.expect(proc.returncode == 0, "the native %s exited with %s (%s.log)"
                        % (name, proc.returncode, "host" if proc is host else "watcher"))
        final = self.ticks(host, "final")
        self.expect(len(final) == 1, "the host found no winner")
        won = final[0][0]
        page.wait_for("window.kestrove.online.hashes.length > %d" % won,
                      "the page confirming the winner's tick %d" % won, 30)
        theirs = dict(self.ticks(host))
        mine = page.evaluate("window.kestrove.online.hashes")
        self.expect([t for t, _ in mine] == list(range(len(mine))), "the page's ticks are not 0, 1, ...")
        for t in range(won + 1):
            self.expect(theirs.get(t) == mine[t][1],
                        "tick %d: native host %s, page %s" % (t, theirs.get(t), mine[t][1]))
        seen = dict(self.ticks(watcher))
        for t in range(won + 1):
            self.expect(seen.get(t) == theirs[t],
                        "tick %d: spectator %s, host %s" % (t, seen.get(t), theirs[t]))
        self.expect(self.ticks(watcher, "final") == final,
                    "the spectator's last state %s, the players' %s" % (self.ticks(watcher, "final"), final))
        self.log("a whole match to the winner at tick %d: host, page and spectator agree at every tick"
                 % won)
        page.screenshot(os.path.join(self.out, "page-against-native.png"))
        errors = page.console_errors()
        self.expect(not errors, "the page reported errors: %s" % errors)

    def close(self):
        for proc in self.natives:
            if proc.poll() is None:
                proc.terminate()
                proc.wait(timeout=10)
        for b in self.pages:
            b.close()
        if self.relay is not None and self.relay.poll() is None:
            self.relay.terminate()
            self.relay.wait(timeout=10)
        self.relay_log.close()


def main():
    args = sys.argv[1:]
    named = {}
    while len(args) > 2 and args[-2] in ("--relay", "--player"):
        named[args[-2]] = args[-1]
        args = args[:-2]
    if len(args) != 2 or "--relay" not in named:
        print("usage: online_test.py SITE-DIR OUT-DIR --relay KESTROVE-RELAY [--player RELAY-PLAYER]",
              file=sys.stderr)
        return 2
    site, out = args
    os.makedirs(out, exist_ok=True)
    test = Online(site, out, named.get("--relay"), named.get("--player"))
    try:
        if test.player_bin:
            test.run_native()
        else:
            test.run()
    except cdp.Failure as failure:
        print("web.online: FAILED: %s" % failure, flush=True)
        return 1
    finally:
        test.close()
    print("web.online: all checks passed in %.1f s" % (time.monotonic() - test.started))
    return 0


if __name__ == "__main__":
    sys.exit(main())

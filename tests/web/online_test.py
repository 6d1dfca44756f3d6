"""Online play in the browser, on 127.0.0.1 only: a relay serves the web build
and its rooms; page A hosts with the computer at its keys, page B joins by
the room's code with the computer at its own, and they play a whole match to
its winner. Both pages must have confirmed the same hash at every tick. On the
way: the host's link, a third page opening it (the room is full, said in the
client's words), and page B going to the background for a while (the match
holds, A is told why, and both go on in step afterwards).
  online_test.py SITE-DIR OUT-DIR [--relay KESTROVE-RELAY]
The relay is kestrove-relay when named, else relay_standin.py beside this
file. Every wait is on a condition with a deadline."""

import json
import os
import socket
import subprocess
import sys
import time

import cdp

HERE = os.path.dirname(os.path.abspath(__file__))
# A whole match of the hard computer against the easy one takes some
# hundreds of ticks of 80 ms; the machine is shared, so the deadline is wide.
MATCH_SECONDS = 420


class Online:
    def __init__(self, site, out, relay_bin=None):
        self.relay_bin = relay_bin
        self.site = site
        self.out = out
        self.started = time.monotonic()
        self.pages = []
        self.relay = None
        self.relay_log = open(os.path.join(out, "relay.log"), "w")

    def log(self, text):
        print("web.online: %s (%.1f s)" % (text, time.monotonic() - self.started), flush=True)

    def start_relay(self):
        if self.relay_bin:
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
            return
        port_file = os.path.join(self.out, "relay.port")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.relay = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "relay_standin.py"), self.site, port_file],
            stdout=self.relay_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file):
            if self.relay.poll() is not None or time.monotonic() > deadline:
                raise cdp.Failure("the relay did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read())
        self.log("relay (stand-in) on 127.0.0.1:%d" % self.port)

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

        # The link, opened while the room is full: the relay's word for it.
        c = self.page("#join=" + code)
        c.wait_for("window.kestrove.online.state === 'ended'", "the third page turned away", 30)
        self.expect(self.online(c)["text"] == "That room already has two players.",
                    "the third page says %r" % self.online(c)["text"])
        c.close()
        self.pages.remove(c)
        self.log("a third page is turned away: the room is full")

        # B goes to the background: the match holds, A is told, and B catches up.
        a.wait_for("window.kestrove.online.hashes.length >= 40", "40 confirmed ticks", 60)
        b.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
                   "document.dispatchEvent(new Event('visibilitychange'))")
        a.wait_for("window.kestrove.online.text.includes('in the background')",
                   "the host told that the other page is in the background", 10)
        held = [self.confirmed(x) for x in (a, b)]
        # Held: no confirmed tick for a while on either side (two seconds are
        # 25 ticks of a running match).
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            self.expect(self.online(a)["state"] == "connected", "the host stays connected while held")
            time.sleep(0.2)
        still = [self.confirmed(x) for x in (a, b)]
        self.expect(max(still) - max(held) <= 2, "the match held: %s then %s" % (held, still))
        b.evaluate("delete document.hidden; document.dispatchEvent(new Event('visibilitychange'))")
        a.wait_for("!window.kestrove.online.text.includes('in the background')",
                   "the host told the other page is back", 10)
        a.wait_for("window.kestrove.online.hashes.length >= %d" % (max(still) + 25),
                   "the match going on after the page came back", 30)
        self.log("the background page held the match and both went on")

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
        for name, x in (("host", a), ("joiner", b)):
            x.screenshot(os.path.join(self.out, "%s.png" % name))
            errors = x.console_errors()
            self.expect(not errors, "the %s's page reported errors: %s" % (name, errors))

    def close(self):
        for b in self.pages:
            b.close()
        if self.relay is not None and self.relay.poll() is None:
            self.relay.terminate()
            self.relay.wait(timeout=10)
        self.relay_log.close()


def main():
    args = sys.argv[1:]
    relay_bin = None
    if len(args) == 4 and args[2] == "--relay":
        relay_bin = args[3]
        args = args[:2]
    if len(args) != 2:
        print("usage: online_test.py SITE-DIR OUT-DIR [--relay KESTROVE-RELAY]", file=sys.stderr)
        return 2
    site, out = args
    os.makedirs(out, exist_ok=True)
    test = Online(site, out, relay_bin)
    try:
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

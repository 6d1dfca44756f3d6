"""A headless Chromium on a page served from a folder, driven over the
DevTools protocol: key presses, clicks, page state and screenshots. Every wait
polls the page until a condition holds or a deadline passes."""

import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

# Flags for a machine without a network: nothing is fetched or retried.
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
    "--remote-debugging-port=0",
]

KEYS = {
    # name: (key, code, Windows virtual-key code)
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Up": ("ArrowUp", "ArrowUp", 38),
    "Right": ("ArrowRight", "ArrowRight", 39), "Down": ("ArrowDown", "ArrowDown", 40),
    "Enter": ("Enter", "Enter", 13), "Escape": ("Escape", "Escape", 27),
    "Alt": ("Alt", "AltLeft", 18), "F10": ("F10", "F10", 121), "Tab": ("Tab", "Tab", 9),
    "Space": (" ", "Space", 32),
}
for _letter in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_letter] = (_letter, "Key" + _letter.upper(), ord(_letter.upper()))
ALT = 1


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """folder: served by a server of its own on 127.0.0.1; or port: a server
    already there (a relay serving the page). flags: Chromium's, CHROMIUM_FLAGS
    unless given."""

    def __init__(self, folder, workdir, width=1280, height=1000, port=None, flags=None):
        self.workdir = workdir
        self.server = None
        if port is None:
            self.port = free_port()
            self.server_log = open(os.path.join(workdir, "http.log"), "w")
            self.server = subprocess.Popen(
                [sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
                 "--directory", folder],
                stdout=self.server_log, stderr=subprocess.STDOUT)
        else:
            self.port = port
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=workdir)
        self.chromium_log = open(os.path.join(
            workdir, "chromium.log" if port is None else "chromium-%s.log" % os.path.basename(self.profile)), "w")
        self.chromium = subprocess.Popen(
            ["chromium"] + (CHROMIUM_FLAGS if flags is None else flags) +
            ["--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
             "about:blank"],
            stdout=self.chromium_log, stderr=subprocess.STDOUT)
        self.ws = None
        self.next_id = 0
        self.events = []
        try:
            self._connect()
            self._wait_for_server()
        except BaseException:
            self.close()
            raise

    def _connect(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.chromium.poll() is not None:
                raise Failure("chromium exited with %s before it listened" % self.chromium.returncode)
            if time.monotonic() > deadline:
                raise Failure("chromium did not open its DevTools port within 30 s")
            time.sleep(0.05)
        time.sleep(0.05)
        devtools_port = int(open(port_file).read().split()[0])
        deadline = time.monotonic() + 10
        while True:
            try:
                with urllib.request.urlopen(
                        "http://127.0.0.1:%d/json/list" % devtools_port, timeout=2) as reply:
                    targets = json.loads(reply.read())
                page = next(t for t in targets if t.get("type") == "page")
                break
            except (OSError, StopIteration, ValueError):
                if time.monotonic() > deadline:
                    raise Failure("chromium shows no page target")
                time.sleep(0.1)
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30,
                                              suppress_origin=True)
        self.send("Page.enable")
        self.send("Runtime.enable")

    def _wait_for_server(self):
        deadline = time.monotonic() + 15
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                if (self.server is not None and self.server.poll() is not None) or \
                        time.monotonic() > deadline:
                    raise Failure("the page's HTTP server did not start")
                time.sleep(0.05)

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure("page error in %r: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=10.0):
        """Polls a page expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
            time.sleep(0.02)

    def navigate(self, path):
        self.send("Page.navigate", url="http://127.0.0.1:%d/%s" % (self.port, path))

    def console_errors(self):
        out = []
        for e in self.events:
            if e["method"] == "Runtime.exceptionThrown":
                out.append(json.dumps(e["params"]["exceptionDetails"])[:400])
            elif e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] == "error":
                out.append(" ".join(str(a.get("value")) for a in e["params"]["args"]))
        return out

    def key(self, name, kind, modifiers=0, repeat=False):
        key, code, vk = KEYS[name]
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                      nativeVirtualKeyCode=vk, modifiers=modifiers, autoRepeat=repeat)
        if kind == "keyDown" and len(key) == 1 and not modifiers & ALT:
            params["text"] = key
        if kind == "keyDown" and name == "Enter":
            params["text"] = "\r"
        self.send("Input.dispatchKeyEvent", **params)

    def press(self, name, modifiers=0):
        self.key(name, "keyDown", modifiers)
        self.key(name, "keyUp", modifiers)

    def click(self, selector):
        """A left click in the middle of the first element the selector finds."""
        box = self.evaluate(
            "(() => { const e = document.querySelector(%s); if (!e) return null;"
            " const r = e.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        if not box:
            raise Failure("nothing on the page matches %s" % selector)
        x, y = box
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.send("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  clickCount=1)
        self.send("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                  clickCount=1)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if self.ws is not None:
            try:
                self.ws.close()
            except Exception:
                pass
        for proc in (self.chromium, self.server):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self.server is not None:
            self.server_log.close()
        self.chromium_log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

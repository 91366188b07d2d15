#!/usr/bin/python3
"""A small driver for headless Chromium through its DevTools protocol.

It serves a folder on 127.0.0.1, opens a page of it, waits for console lines, touches the page
(as a finger, Input.dispatchTouchEvent) and takes screenshots. Debian packages only: chromium
and python3-websocket.

    devtools.py FOLDER PAGE --expect 'smoke: ok' --fail 'smoke: FAILED' \
        [--tap X,Y --expect-after-tap TEXT] [--screenshot FILE.png] [--timeout SECONDS]

Exit status 0 when every expected line came, 1 when one did not or a failure line came.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

try:
    import websocket  # python3-websocket
except ImportError:
    sys.exit("devtools.py needs python3-websocket (apt-get install python3-websocket)")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve(folder):
    """Serves folder on a free loopback port, in a background thread; returns the server."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def find_chromium():
    for name in (os.environ.get("CAKEDAY_CHROMIUM"), "chromium", "chromium-browser",
                 "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    sys.exit("no Chromium found: install Debian's chromium, or set CAKEDAY_CHROMIUM")


class Browser:
    def __init__(self, width=1280, height=800):
        self.profile = tempfile.mkdtemp(prefix="cakeday-chromium-")
        flags = [
            "--headless=new", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic",
            "--disable-default-apps", "--mute-audio",
            # The page's sound starts without a click, as it may after the first touch on a phone.
            "--autoplay-policy=no-user-gesture-required",
            f"--window-size={width},{height}", f"--user-data-dir={self.profile}",
            "--remote-debugging-port=0", "about:blank",
        ]
        # Chromium will not start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.process = subprocess.Popen([find_chromium(), *flags], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.port = self._wait_for_port()
        page = next(t for t in self._targets() if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], suppress_origin=True,
                                              timeout=5)
        self.next_id = 0
        self.console = []
        for domain in ("Page", "Runtime"):
            self.call(f"{domain}.enable")
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def _wait_for_port(self, timeout=30):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                sys.exit(f"Chromium stopped at start (status {self.process.returncode})")
            if os.path.exists(marker):
                with open(marker) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.1)
        sys.exit("Chromium did not open its DevTools port")

    def _targets(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5) as r:
            return json.load(r)

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(text)
            print(f"  console: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.console.append(f"uncaught: {text}")
            print(f"  uncaught: {text}")

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def wait_for(self, expect, fail, timeout, seen=0):
        """Waits for a console line containing expect; returns it, or None on fail or timeout."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.console[seen:]:
                if expect in line:
                    return line
                if (fail and fail in line) or line.startswith("uncaught:"):
                    return None
            seen = len(self.console)
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.ws.settimeout(min(left, 1.0))
            try:
                self._note(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(5)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def tap(self, x, y):
        """A finger down and up at (x, y) in CSS pixels of the page."""
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, file):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


def point(text):
    x, y = text.split(",")
    return float(x), float(y)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", help="folder to serve")
    parser.add_argument("page", help="page to open, relative to the folder")
    parser.add_argument("--expect", required=True, help="console text that means it worked")
    parser.add_argument("--fail", help="console text that means it failed")
    parser.add_argument("--tap", type=point, help="touch the page at X,Y (CSS pixels) afterwards")
    parser.add_argument("--expect-after-tap", help="console text the touch must bring")
    parser.add_argument("--screenshot", help="PNG file for a picture of the page at the end")
    parser.add_argument("--timeout", type=float, default=60, help="seconds for each wait")
    args = parser.parse_args()

    server = serve(os.path.abspath(args.folder))
    browser = Browser()
    ok = False
    try:
        url = f"http://127.0.0.1:{server.server_port}/{args.page}"
        print(f"opening {url}")
        browser.navigate(url)
        ok = browser.wait_for(args.expect, args.fail, args.timeout) is not None
        if not ok:
            print(f"no console line with '{args.expect}'", file=sys.stderr)
        if ok and args.tap:
            seen = len(browser.console)
            browser.tap(*args.tap)
            if args.expect_after_tap:
                ok = browser.wait_for(args.expect_after_tap, args.fail, args.timeout, seen) is not None
                if not ok:
                    print(f"the touch brought no '{args.expect_after_tap}'", file=sys.stderr)
        if args.screenshot:
            browser.screenshot(args.screenshot)
            print(f"screenshot: {args.screenshot}")
    finally:
        browser.close()
        server.shutdown()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

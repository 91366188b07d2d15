"""Headless Chromium through its DevTools protocol, for the browser checks and the benchmark.

One connection to the browser itself; each page is a target attached in flat mode (its messages
carry a session id), in a browser context of its own when asked, so a page can start as a first
visit (no service worker, no stored settings, no HTTP cache) or share what an earlier page kept.
Debian packages only: chromium and python3-websocket.
"""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # python3-websocket


class BrowserError(Exception):
    pass


def find_chromium():
    for name in (os.environ.get("CAKEDAY_CHROMIUM"), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Chromium:
    def __init__(self, width=1280, height=720):
        binary = find_chromium()
        if not binary:
            raise BrowserError("no Chromium: install Debian's chromium, or set CAKEDAY_CHROMIUM")
        self.width, self.height = width, height
        self.profile = tempfile.mkdtemp(prefix="cakeday-chromium-")
        flags = [
            "--headless=new", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic",
            "--disable-default-apps", "--mute-audio", "--no-default-browser-check",
            "--autoplay-policy=no-user-gesture-required",
            # Frames keep coming at the display's pace in a page nobody looks at.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            f"--window-size={width},{height}", f"--user-data-dir={self.profile}",
            "--remote-debugging-port=0", "about:blank",
        ]
        # Chromium will not start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.process = subprocess.Popen([binary, *flags], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            port = self._wait_for_port()
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=10) as r:
                url = json.load(r)["webSocketDebuggerUrl"]
            self.ws = websocket.create_connection(url, suppress_origin=True, timeout=10)
        except Exception:
            self.close()
            raise
        self.next_id = 0
        self.pages = {}

    def _wait_for_port(self, timeout=30):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError(f"Chromium stopped at start (status {self.process.returncode})")
            if os.path.exists(marker):
                with open(marker) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.1)
        raise BrowserError("Chromium did not open its DevTools port")

    def _dispatch(self, message):
        page = self.pages.get(message.get("sessionId"))
        if page is not None and "method" in message:
            page._note(message["method"], message.get("params", {}))

    def call(self, method, session=None, timeout=30, **params):
        self.next_id += 1
        mine = self.next_id
        message = {"id": mine, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(deadline - time.monotonic())
            if reply is None:
                if time.monotonic() >= deadline:
                    raise BrowserError(f"{method}: no answer in {timeout} s")
                continue
            if reply.get("id") == mine:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self._dispatch(reply)

    def _receive(self, left):
        self.ws.settimeout(max(0.01, min(left, 1.0)))
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None

    def pump(self, seconds):
        """Takes in what the pages say for the given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            message = self._receive(deadline - time.monotonic())
            if message is not None:
                self._dispatch(message)

    def new_page(self, context=None):
        """A page in context (a browser context id), or in a new one of its own."""
        owns = context is None
        if owns:
            context = self.call("Target.createBrowserContext")["browserContextId"]
        target = self.call("Target.createTarget", url="about:blank",
                           browserContextId=context)["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, target, session, context if owns else None)
        self.pages[session] = page
        for domain in ("Page", "Runtime", "Network", "Inspector"):
            page.call(f"{domain}.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                  deviceScaleFactor=1, mobile=False)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return page

    def close(self):
        try:
            if getattr(self, "ws", None):
                self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, target, session, own_context):
        self.browser, self.target, self.session = browser, target, session
        self.own_context = own_context  # disposed of with the page
        self.console = []  # (wall-clock ms, level, text)
        self.failures = []  # uncaught exceptions and crashes

    def _note(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params.get("timestamp", 0), params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.failures.append(d.get("exception", {}).get("description") or d.get("text"))
        elif method == "Inspector.targetCrashed":
            self.failures.append("the page crashed")

    def call(self, method, timeout=30, **params):
        return self.browser.call(method, session=self.session, timeout=timeout, **params)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise, timeout=timeout)
        if "exceptionDetails" in result:
            d = result["exceptionDetails"]
            raise BrowserError(f"{expression[:60]}: "
                               f"{d.get('exception', {}).get('description') or d.get('text')}")
        return result["result"].get("value")

    def wait_until(self, test, timeout, what):
        """Pumps messages until test() gives something true; returns it, or raises."""
        deadline = time.monotonic() + timeout
        while True:
            found = test()
            if found:
                return found
            if self.failures:
                raise BrowserError(f"while waiting for {what}: {self.failures[-1]}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"no {what} in {timeout:g} s")
            self.browser.pump(min(left, 0.05))

    def settle(self, seconds):
        self.browser.pump(seconds)

    def touch(self, kind, x=None, y=None):
        """One finger: kind is touchStart, touchMove or touchEnd; (x, y) in CSS pixels."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4,
                                                  "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def screenshot(self, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = {**clip, "scale": 1}
        return base64.b64decode(self.call("Page.captureScreenshot", **params)["data"])

    def offline(self, off):
        self.call("Network.emulateNetworkConditions", offline=off, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    def close(self):
        self.browser.pages.pop(self.session, None)
        self.browser.call("Target.closeTarget", targetId=self.target)
        if self.own_context:
            self.browser.call("Target.disposeBrowserContext", browserContextId=self.own_context)

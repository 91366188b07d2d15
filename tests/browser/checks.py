#!/usr/bin/python3
"""The browser build in headless Chromium, served from 127.0.0.1 the way players get it.

    checks.py BUILD_WEB --desktop build/cakeday [--out DIR] [--only NAME ...]

BUILD_WEB is the packaged browser build (scripts/web/build.sh makes it); the desktop binary
draws the reference pictures. Each check runs in a browser context of its own (a first visit)
with a timeout, and says PASS or FAIL with the reason; the exit status is 0 when all passed.
Pictures of failed picture checks and their differences go to --out.

- autoplay:  ?autoplay&trace plays a whole round, Splash, MainMenu, Scene1 ... Scene5, MainMenu,
             with no error line;
- touch:     real touches (Input.dispatchTouchEvent) pour every ingredient of the batter scene
             into the bowl, hold the mixer in it and tap next: Scene2 comes;
- settings:  sound switched off by a tap is still off after a reload, and after one visit the game
             starts with the server stopped and the network off (the service worker);
- update:    a half-uploaded build (a file not the one its worker lists) is refused and the old
             one goes on; the whole new build replaces the old one: the page open through the
             update keeps its own version's files, the next load is the new version, and then
             one cache is left;
- pictures:  the menu and the batter scene against the desktop's software drawing of the same
             moment, decoded pixels, a small tolerance (the browser's text is laid out without
             shaping, the particles fly their own way).

The touch check plays the batter scene from the spots its guide waits at
(src/game/batter/BatterSpots.h), mapped onto the canvas as the camera maps the stage.
"""

import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(REPO / "scripts" / "web"))

import driver  # noqa: E402
import pixels  # noqa: E402
import serve  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 720
STAGE_HALF_W, STAGE_HALF_H = 6.6666667, 3.75  # the camera's stage, in world units

# The batter scene's spots (src/game/batter/BatterSpots.h, BatterGuide.cpp): where each prop
# waits for the child, the bowl it goes into, and the next button once the batter is mixed.
WAITING = (2.145856, 0.38)
FLOUR_WAITING = (-1.93, 0.66)
MIXER_REST = (1.29, 0.3142167)
BOWL = (-0.2, -2.0)
NEXT = (2.48, -2.95)
INGREDIENTS = [("corn flour", WAITING), ("sugar", WAITING), ("baking powder", WAITING),
               ("flour", FLOUR_WAITING), ("milk", WAITING), ("egg", WAITING)]
SOUND_BUTTON = (5.85, 2.95)  # the menu's SoundBtn

ROUND = ["Splash", "MainMenu", "Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "MainMenu"]

# Picture checks: (name, query, the scene, the trace line the moment is counted from (None: the
# scene's coming), seconds after it). Chosen where nothing moves but particles: the menu once its
# buttons have sprung in; the batter scene a second after its loading cover has gone (the cover
# is counted in frames, so a slower first second puts it later), the corn flour standing ready,
# before the idle hand comes.
PICTURES = [("menu", "scene=MainMenu", "MainMenu", None, 3.0),
            ("batter", "scene=Scene1", "Scene1", "working well", 1.1)]
# Share of pixels allowed to differ by more than the threshold, and the mean difference allowed.
PICTURE_FAR_SHARE = 0.015
PICTURE_MEAN = 3.0
KEEP_PICTURES = os.environ.get("CAKEDAY_KEEP_PICTURES") == "1"  # keep them when all is well, too


class CheckFailed(Exception):
    pass


def trace_events(page, since=0):
    """The trace lines the page wrote to its console (from line since on), parsed."""
    events = []
    for _, _, text in page.console[since:]:
        start = text.find("{")
        if start < 0:
            continue
        try:
            event = json.loads(text[start:])
        except ValueError:
            continue
        if isinstance(event, dict) and "event" in event:
            events.append(event)
    return events


def error_lines(page):
    found = [f"uncaught: {f}" for f in page.failures]
    for _, level, text in page.console:
        # The developer log reaches the console through standard error, "[error] ..." a line.
        if level in ("error", "assert") or text.startswith("[error]"):
            found.append(f"console.{level}: {text}")
    for e in trace_events(page):
        if e["event"] == "log" and e.get("level") == "error":
            found.append(f"trace error: {e.get('text')}")
    return found


def scenes(page, since=0):
    return [e["name"] for e in trace_events(page, since) if e["event"] == "scene"]


def wait_scene(page, name, timeout, since=0):
    page.wait_until(lambda: name in scenes(page, since), timeout, f"scene {name}")


class Game:
    """The build folder served on a free loopback port, stoppable (to play offline)."""

    def __init__(self, folder):
        self.folder = folder
        self.server = serve.make_server(folder, 0, quiet=True)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/" + (f"?{query}" if query else "")

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class Stage:
    """Where the game's world lands on the page: the canvas, and the camera's fit of the 16:9
    stage into it (src/engine/render/Camera.cpp)."""

    def __init__(self, page):
        rect = page.evaluate("(() => { const c = document.querySelector('canvas');"
                             " const r = c.getBoundingClientRect();"
                             " return [r.left, r.top, r.width, r.height]; })()")
        self.left, self.top, self.width, self.height = rect
        self.scale = min(self.width / (STAGE_HALF_W * 2), self.height / (STAGE_HALF_H * 2))
        self.off_x = (self.width - STAGE_HALF_W * 2 * self.scale) / 2
        self.off_y = (self.height - STAGE_HALF_H * 2 * self.scale) / 2

    def point(self, world):
        wx, wy = world
        return (self.left + self.off_x + (wx + STAGE_HALF_W) * self.scale,
                self.top + self.off_y + (STAGE_HALF_H - wy) * self.scale)

    def clip(self):
        return {"x": self.left, "y": self.top, "width": self.width, "height": self.height}


def drag(page, stage, start, end, seconds, hold, until=None, hold_limit=0):
    """A finger pressed at start (world), glided to end over seconds, held there hold seconds
    (or, with until, until until() is true, at most hold_limit seconds), lifted."""
    x0, y0 = stage.point(start)
    x1, y1 = stage.point(end)
    page.touch("touchStart", x0, y0)
    steps = max(2, int(seconds / 0.05))
    for i in range(1, steps + 1):
        page.settle(seconds / steps)
        f = i / steps
        page.touch("touchMove", x0 + (x1 - x0) * f, y0 + (y1 - y0) * f)
    if until:
        try:
            page.wait_until(until, hold_limit, "the end of the hold")
        finally:
            page.touch("touchEnd")
    else:
        page.settle(hold)
        page.touch("touchEnd")


def tap(page, stage, world):
    x, y = stage.point(world)
    page.touch("touchStart", x, y)
    page.settle(0.1)
    page.touch("touchEnd")


def count(page, since, event, name, action="play"):
    return sum(1 for e in trace_events(page, since)
               if e["event"] == event and e.get("name") == name and e.get("action") == action)


def check_autoplay(browser, game, out):
    page = browser.new_page()
    page.navigate(game.url("autoplay&trace&rounds=1&seed=7"))
    expected = ROUND

    def played():
        seen = scenes(page)
        return seen[:len(expected)] == expected or (seen and seen != expected[:len(seen)])

    page.wait_until(played, 180, "a whole round (" + " → ".join(expected) + ")")
    seen = scenes(page)
    if seen[:len(expected)] != expected:
        raise CheckFailed("scenes came as " + " → ".join(seen))
    page.settle(0.5)
    errors = error_lines(page)
    if errors:
        raise CheckFailed("error lines: " + "; ".join(errors[:5]))
    gestures = sum(1 for e in trace_events(page) if e["event"] == "log" and
                   str(e.get("text", "")).startswith("autoplay: "))
    return f"{' → '.join(seen[:len(expected)])}, {gestures} gestures, no error line"


def check_touch(browser, game, out):
    page = browser.new_page()
    page.navigate(game.url("scene=Scene1&trace"))
    wait_scene(page, "Scene1", 60)
    stage = Stage(page)
    poured = 0
    for what, spot in INGREDIENTS:
        # The prop comes to its spot after the one before has gone in: press until it is there
        # (the pick-up sound), then glide it into the bowl and wait for the pour to end.
        deadline = time.monotonic() + 20
        while True:
            mark = len(page.console)
            x, y = stage.point(spot)
            page.touch("touchStart", x, y)
            page.settle(0.25)
            if count(page, mark, "sound", "PickUpSound"):
                break
            page.touch("touchEnd")
            if time.monotonic() > deadline:
                raise CheckFailed(f"the {what} never came to be picked up")
            page.settle(0.4)
        bowl_x, bowl_y = stage.point(BOWL)
        for i in range(1, 13):
            page.settle(0.05)
            page.touch("touchMove", x + (bowl_x - x) * i / 12, y + (bowl_y - y) * i / 12)
        page.settle(0.3)
        page.touch("touchEnd")
        page.wait_until(lambda: count(page, mark, "particles", "ItmEndParticls"), 15,
                        f"the {what} poured into the bowl")
        poured += 1
    mark = len(page.console)
    page.settle(0.8)
    drag(page, stage, MIXER_REST, BOWL, 0.6, 0,
         until=lambda: count(page, mark, "sound", "EndSound"), hold_limit=20)
    # The next button springs in after the batter is done; tap it until the oven comes.
    deadline = time.monotonic() + 15
    while "Scene2" not in scenes(page):
        if time.monotonic() > deadline:
            raise CheckFailed("the next button never took the game to Scene2")
        page.settle(0.5)
        tap(page, stage, NEXT)
    errors = error_lines(page)
    if errors:
        raise CheckFailed("error lines: " + "; ".join(errors[:5]))
    return f"{poured} ingredients poured and mixed by touch, Scene2 came"


def sound_setting(page, since):
    values = [e.get("value") for e in trace_events(page, since)
              if e["event"] == "setting" and e.get("key") == "sounds"]
    return values[-1] if values else None


def service_worker_ready(page, timeout):
    """Waits until the page is served by an active service worker that holds every file."""
    expr = ("(async () => { if (!navigator.serviceWorker) return 'no service worker';"
            " const r = await navigator.serviceWorker.getRegistration();"
            " if (!r || !r.active) return ''; if (!navigator.serviceWorker.controller) return '';"
            " const names = (await caches.keys()).filter(n => n.startsWith('cakeday:'));"
            " return names.length ? names.join(',') : ''; })()")
    found = page.wait_until(lambda: page.evaluate(expr, await_promise=True), timeout,
                            "an active service worker with the game cached")
    if found == "no service worker":
        raise CheckFailed("the page has no navigator.serviceWorker")
    return found


def check_settings(browser, game, out):
    page = browser.new_page()
    page.navigate(game.url("scene=MainMenu&trace"))
    wait_scene(page, "MainMenu", 60)
    page.settle(2.0)
    stage = Stage(page)

    def switch(when):
        mark = len(page.console)
        tap(page, stage, SOUND_BUTTON)
        page.wait_until(lambda: sound_setting(page, mark) is not None, 10,
                        f"a sounds setting written ({when})")
        # The settings reach IndexedDB a moment after the write.
        page.settle(1.5)
        return sound_setting(page, mark)

    # A menu started without the splash before it has no sound setting yet and shows the switch
    # off, so its first tap may switch the sound on: tap until it is off.
    if switch("first tap on the sound button") != 0 and switch("second tap") != 0:
        raise CheckFailed("two taps on the sound button never switched the sound off")
    mark = len(page.console)
    page.reload()
    wait_scene(page, "MainMenu", 60, mark)
    page.settle(2.0)
    # Still off after the reload: the next tap switches it on.
    if (got := switch("the tap after a reload")) != 1:
        raise CheckFailed(f"after a reload the tap wrote sounds={got}: the switch was not off")

    caches = service_worker_ready(page, 30)
    game.stop()
    page.offline(True)
    mark = len(page.console)
    page.reload()
    try:
        wait_scene(page, "MainMenu", 60, mark)
    except driver.BrowserError as e:
        raise CheckFailed(f"with the network off: {e}") from None
    page.settle(2.0)
    if (got := switch("the tap offline")) != 0:
        raise CheckFailed(f"offline the tap wrote sounds={got}: the switch was not on")
    errors = error_lines(page)
    if errors:
        raise CheckFailed("error lines: " + "; ".join(errors[:5]))
    return f"sound off → reload → still off; started offline from {caches}"


def check_update(browser, game, out):
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="cakeday-update-"))
    try:
        for f in game.folder.iterdir():
            if f.is_file():
                shutil.copy2(f, scratch / f.name)
        shutil.copytree(game.folder / "icons", scratch / "icons")
        (scratch / "native").symlink_to(game.folder / "native")
        old = Game(scratch)
        try:
            page = browser.new_page()
            page.navigate(old.url("scene=MainMenu&trace"))
            wait_scene(page, "MainMenu", 60)
            first = service_worker_ready(page, 30)
            expr = ("(async () => (await caches.keys()).filter(n => n.startsWith('cakeday:'))"
                    ".join(','))()")

            def look_for_update():
                """Has the browser look for a new worker now (as it does by itself after a
                visit) and waits for the new one to be installed or to fail; returns its state."""
                page.evaluate("window.cakedayNewWorker = null; navigator.serviceWorker"
                              ".addEventListener('controllerchange', () => {"
                              " window.cakedayNewWorker = 'took over'; })")
                page.evaluate("(async () => { const r = await navigator.serviceWorker"
                              ".getRegistration(); r.addEventListener('updatefound', () => {"
                              " const w = r.installing; w.addEventListener('statechange', () => {"
                              " if (w.state === 'redundant') window.cakedayNewWorker = 'failed';"
                              " }); }); await r.update(); })()", await_promise=True)
                return page.wait_until(lambda: page.evaluate("window.cakedayNewWorker"), 60,
                                       "the new worker taking over or failing")

            def package():
                subprocess.run([str(REPO / "scripts/web/package.sh"), str(scratch)], check=True,
                               stdout=subprocess.DEVNULL)

            def update_to_new_build(previous, open_since):
                """Makes a new build, has the open page (there since open_since) live through
                its takeover, then loads it; returns its cache's name."""
                marker = f"<!-- another build {time.time()} -->"
                with open(scratch / "index.html", "a", encoding="utf-8") as f:
                    f.write(marker + "\n")
                package()
                if look_for_update() != "took over":
                    raise CheckFailed("a new build's worker did not take over")
                if "," not in page.evaluate(expr, await_promise=True):
                    raise CheckFailed(f"the old version's cache went while a page {open_since} "
                                      "was open")
                served = page.evaluate("fetch('index.html').then(r => r.text())",
                                       await_promise=True)
                if marker in served:
                    raise CheckFailed(f"a page {open_since} was served the new build's files "
                                      "after the takeover")
                mark = len(page.console)
                page.reload()
                wait_scene(page, "MainMenu", 60, mark)
                if marker not in page.evaluate("new XMLSerializer().serializeToString(document)"):
                    raise CheckFailed("the page loaded after the update is not the new build")
                names = page.wait_until(
                    lambda: (lambda n: n if n and "," not in n else "")(
                        page.evaluate(expr, await_promise=True)),
                    15, "the old version's cache deleted once its page closed")
                if names == previous:
                    raise CheckFailed(f"the one cache left is the old version's, {names}")
                return names

            # Half-way through an upload: the new worker is there, one file is not yet the one
            # it names. It must not take over, and the old version goes on serving.
            with open(scratch / "index.html", "a", encoding="utf-8") as f:
                f.write("<!-- the next build -->\n")
            package()
            good = (scratch / "index.html").read_bytes()
            (scratch / "index.html").write_bytes(good + b"<!-- still uploading -->\n")
            if (state := look_for_update()) != "failed":
                raise CheckFailed(f"a worker whose files do not match its list {state}")
            if page.evaluate(expr, await_promise=True) != first:
                raise CheckFailed("a failed update left caches: "
                                  + page.evaluate(expr, await_promise=True))
            (scratch / "index.html").write_bytes(good)
            # Once with the page of the first visit open (loaded from the network), once with
            # one the service worker served.
            second = update_to_new_build(first, "of the first visit")
            names = update_to_new_build(second, "served from the cache")
            errors = error_lines(page)
            if errors:
                raise CheckFailed("error lines: " + "; ".join(errors[:5]))
            return (f"a half-uploaded build refused; {first.split(':')[-1]} replaced by "
                    f"{second.split(':')[-1]}, then by {names.split(':')[-1]}, each open page "
                    f"kept its files, one cache left")
        finally:
            old.stop()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# The browser's game clock runs behind the wall clock the check counts by (a frame's step is
# held to 0.1 s, and the first frames draw pictures: about a second here, on two cores as on
# fifteen), so the desktop draws the moments around the one asked for, every tenth of a second,
# and the nearest is taken: the same frame, as near as the browser's can be. Every third is
# compared first, then the neighbours of the nearest of those.
MOMENTS = [x / 10 for x in range(-30, 3)]


def desktop_pictures(desktop, scene, anchor, seconds, folder):
    """The desktop's software drawing of scene at MOMENTS around seconds after anchor (a log
    line's text; None: the scene's start): [(offset, PNG file)]."""
    env = dict(os.environ, CAKEDAY_CACHE_DIR="")
    # Fresh settings, as the browser's first visit has: the sound switch shows what is stored.
    run = [desktop, "--headless", "--software", "--nosound", "--scene", scene,
           "--size", f"{SCREEN_W}x{SCREEN_H}", "--settings", f"{folder}/settings.json"]
    at = seconds
    if anchor:
        trace = f"{folder}/anchor.jsonl"
        subprocess.run(run + ["--seconds", "15", "--trace", trace], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        with open(trace, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f if line.strip()]
        found = [e["t"] for e in lines if e["event"] == "log" and e.get("text") == anchor]
        if not found:
            raise CheckFailed(f"the desktop's {scene} never logged {anchor!r}")
        at = found[0] + seconds
    shots = [(offset, f"{folder}/{scene}-{i}.png") for i, offset in enumerate(MOMENTS)]
    flags = [f for offset, file in shots for f in ("--screenshot", f"{at + offset:.3f}:{file}")]
    subprocess.run(run + ["--seconds", f"{at + MOMENTS[-1] + 0.5:.3f}", *flags], check=True,
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return shots


def nearest_moment(web, shots):
    """(far share, mean, offset, picture) of the desktop shot nearest to web."""
    seen = {}

    def compare(i):
        if i not in seen:
            offset, file = shots[i]
            picture = pixels.decode(pathlib.Path(file).read_bytes())
            seen[i] = (*pixels.difference(web, picture), offset, picture)
        return seen[i]

    best = min(range(0, len(shots), 3), key=lambda i: compare(i)[:2])
    best = min((i for i in range(best - 2, best + 3) if 0 <= i < len(shots)),
               key=lambda i: compare(i)[:2])
    return compare(best)


def check_pictures(browser, game, out, desktop):
    results = []
    failed = []
    for name, query, scene, anchor, seconds in PICTURES:
        page = browser.new_page()
        page.navigate(game.url(query + "&trace"))
        wait_scene(page, scene, 60)
        if anchor:
            page.wait_until(lambda: any(e["event"] == "log" and e.get("text") == anchor
                                        for e in trace_events(page)), 60, repr(anchor))
        came = time.monotonic()
        stage = Stage(page)
        if (round(stage.width), round(stage.height)) != (SCREEN_W, SCREEN_H):
            raise CheckFailed(f"the canvas is {stage.width}x{stage.height} CSS pixels, "
                              f"not {SCREEN_W}x{SCREEN_H}")
        page.settle(max(0.0, seconds - (time.monotonic() - came)))
        web_png = page.screenshot(stage.clip())
        page.close()
        web = pixels.decode(web_png)
        with tempfile.TemporaryDirectory() as scratch:
            shots = desktop_pictures(desktop, scene, anchor, seconds, scratch)
            far, mean, offset, reference = nearest_moment(web, shots)
        line = (f"{name}: {far * 100:.2f} % of pixels apart, mean {mean:.2f} "
                f"(the desktop's frame {offset:+.1f} s from the same moment)")
        results.append(line)
        bad = far > PICTURE_FAR_SHARE or mean > PICTURE_MEAN
        if bad:
            failed.append(line)
        if out and (bad or KEEP_PICTURES):
            out.mkdir(parents=True, exist_ok=True)
            (out / f"{name}-web.png").write_bytes(web_png)
            (out / f"{name}-diff.png").write_bytes(pixels.diff_picture(web, reference))
    if failed:
        raise CheckFailed("; ".join(results) + f" (allowed {PICTURE_FAR_SHARE * 100:g} % and "
                          f"{PICTURE_MEAN:g}; pictures in {out})")
    return "; ".join(results)


CHECKS = {
    "autoplay": check_autoplay,
    "touch": check_touch,
    "settings": check_settings,
    "update": check_update,
    "pictures": check_pictures,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the packaged browser build (build-web/)")
    parser.add_argument("--desktop", required=True, help="the desktop binary, for the pictures")
    parser.add_argument("--out", help="folder for the pictures of failed picture checks")
    parser.add_argument("--only", nargs="+", choices=list(CHECKS), help="run only these")
    args = parser.parse_args()
    folder = pathlib.Path(args.build).resolve()
    out = pathlib.Path(args.out).resolve() if args.out else folder / "browser-checks"
    if not (folder / "sw.js").is_file():
        sys.exit(f"{folder}: not a packaged browser build (no sw.js): run scripts/web/build.sh")

    failures = 0
    browser = driver.Chromium(SCREEN_W, SCREEN_H)
    try:
        for name in args.only or CHECKS:
            game = Game(folder)
            start = time.monotonic()
            try:
                if name == "pictures":
                    said = check_pictures(browser, game, out, args.desktop)
                else:
                    said = CHECKS[name](browser, game, out)
                print(f"PASS {name} ({time.monotonic() - start:.0f} s): {said}", flush=True)
            except (CheckFailed, driver.BrowserError, subprocess.SubprocessError) as e:
                failures += 1
                print(f"FAIL {name} ({time.monotonic() - start:.0f} s): {e}", flush=True)
            except Exception:
                failures += 1
                print(f"FAIL {name}: the check itself broke:\n{traceback.format_exc()}", flush=True)
            finally:
                game.stop()
    finally:
        browser.close()
    print(f"browser checks: {len(args.only or CHECKS) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

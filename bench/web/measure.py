#!/usr/bin/python3
"""Measures the browser build beside the bare SDL page, in one headless Chromium, one run.

    measure.py GAME_FOLDER BARE_FOLDER [--runs N] [--out FILE.json]

- download: the bytes a first visit fetches (page, script, wasm, preloaded data), raw and
  gzipped (-9, what a web server's compression comes near);
- first frame: from the start of the page's navigation to the first frame drawn (the game marks
  it, performance.mark "cakeday-first-frame"; for the bare page, the end of the first call of its
  frame function), each load a first visit in a fresh browser context; the game started as a
  player starts it (the splash), the bare page as it is; beside it, when the second frame's call
  begins (the browser has then done with the first), and the game's own marks of each part of
  its start;
- frames: the time the frame function takes (median, 99th percentile), and the time between
  frames, in the menu and the batter scene (seconds 2 to 6 after the first frame, the scene given
  in the address) and in the bare page.

The frame function is timed through emscripten's main-loop hooks (Module.preMainLoop and
postMainLoop), which a script put in before the page's own sets on whatever Module the page
makes, so neither page is changed for it. Runs alternate between the pages, so a machine that
gets busier slows both. Python's standard library and tests/browser/driver.py.
"""

import argparse
import datetime
import gzip
import json
import os
import pathlib
import platform
import statistics
import subprocess
import sys
import threading

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(REPO / "tests" / "browser"))
sys.path.insert(0, str(REPO / "scripts" / "web"))

import driver  # noqa: E402
import serve  # noqa: E402

# Times every call of the main loop, whatever Module object the page makes and whenever.
HOOK = """
(() => {
  const frames = [];
  window.__cakedayFrames = frames;
  let started = 0;
  const hook = (m) => {
    if (!m || typeof m !== 'object') return m;
    m.preMainLoop = () => { started = performance.now(); };
    m.postMainLoop = () => { frames.push([started, performance.now()]); };
    return m;
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => { module = hook(m); },
  });
})();
"""

WINDOW = (2.0, 6.0)  # seconds after the first frame in which frames are counted


def download(folder):
    sizes = {}
    for f in sorted(folder.iterdir()):
        if f.is_file() and f.suffix in (".html", ".js", ".wasm", ".data") and f.name != "sw.js":
            raw = f.read_bytes()
            sizes[f.name] = {"bytes": len(raw), "gzipBytes": len(gzip.compress(raw, 9))}
    return {"files": sizes, "bytes": sum(s["bytes"] for s in sizes.values()),
            "gzipBytes": sum(s["gzipBytes"] for s in sizes.values())}


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


# The moments of the game's start it marks itself (frontends/web/page/BrowserPage: main, then
# each part of the start), and when its code and files were in, in ms from the navigation's start.
STEPS = """(() => {
  const out = {};
  for (const m of performance.getEntriesByType('mark'))
    if (m.name.startsWith('cakeday-') && !(m.name in out)) out[m.name] = m.startTime;
  for (const e of performance.getEntriesByType('resource')) {
    const name = e.name.split('/').pop().split('?')[0];
    if (name === 'cakeday.wasm' || name === 'cakeday.data') out[name] = e.responseEnd;
  }
  return out;
})()"""


def load(browser, url, seconds, steps=None):
    """One first visit to url: its frames [(start, end)] and its first frame drawn, in ms from
    the navigation's start; the game's steps of its start added to steps (a dict of lists)."""
    page = browser.new_page()
    try:
        page.call("Page.addScriptToEvaluateOnNewDocument", source=HOOK)
        page.navigate(url)
        count = "window.__cakedayFrames ? window.__cakedayFrames.length : 0"
        page.wait_until(lambda: page.evaluate(count), 30, f"a first frame of {url}")
        first = page.evaluate("window.__cakedayFrames[0][1]")
        shown = page.evaluate("(() => { const m = performance.getEntriesByName("
                              "'cakeday-first-frame'); return m.length ? m[0].startTime : null; })()")
        if steps is not None:
            for name, at in page.evaluate(STEPS).items():
                steps.setdefault(name, []).append(at)
        page.wait_until(lambda: page.evaluate(
            f"(() => {{ const f = window.__cakedayFrames; return f[f.length - 1][1] > "
            f"{first + seconds * 1000}; }})()"), seconds + 30, f"{seconds} s of frames of {url}")
        return page.evaluate("window.__cakedayFrames"), shown if shown is not None else first
    finally:
        page.close()


def frame_figures(frames):
    first = frames[0][1]
    inside = [f for f in frames if first + WINDOW[0] * 1000 <= f[0] <= first + WINDOW[1] * 1000]
    work = [end - start for start, end in inside]
    gaps = [b[0] - a[0] for a, b in zip(inside, inside[1:])]
    return {"frames": len(inside), "medianMs": statistics.median(work),
            "p99Ms": percentile(work, 99), "worstMs": max(work),
            "medianIntervalMs": statistics.median(gaps)}


def chromium_version():
    binary = driver.find_chromium()
    try:
        return subprocess.run([binary, "--version"], capture_output=True, text=True,
                              timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return "unknown"


def commit():
    try:
        return subprocess.run(["git", "-C", str(REPO), "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, timeout=10).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game", help="the packaged browser build (build-web/)")
    parser.add_argument("bare", help="the bare page's build folder")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", help="write the figures here (JSON)")
    args = parser.parse_args()
    game_folder, bare_folder = pathlib.Path(args.game).resolve(), pathlib.Path(args.bare).resolve()

    servers = {}
    for name, folder in (("game", game_folder), ("bare", bare_folder)):
        server = serve.make_server(folder, 0, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers[name] = server

    def url(name, query=""):
        return f"http://127.0.0.1:{servers[name].server_address[1]}/" + (
            f"?{query}" if query else "")

    first = {"game": [], "bare": []}
    # When the browser calls the second frame: the first has been handed on to the screen.
    second = {"game": [], "bare": []}
    steps = {}
    frames = {"bare": [], "MainMenu": [], "Scene1": []}
    seconds = WINDOW[1] + 0.5
    browser = driver.Chromium(1280, 720)
    try:
        for run in range(args.runs):
            bare, shown = load(browser, url("bare"), seconds)
            first["bare"].append(shown)
            second["bare"].append(bare[1][0])
            frames["bare"].append(frame_figures(bare))
            game, shown = load(browser, url("game"), 0.5, steps)
            first["game"].append(shown)
            second["game"].append(game[1][0])
            for scene in ("MainMenu", "Scene1"):
                scene_frames, _ = load(browser, url("game", f"scene={scene}"), seconds)
                frames[scene].append(frame_figures(scene_frames))
            print(f"run {run + 1}: first frame game {first['game'][-1]:.0f} ms, bare "
                  f"{first['bare'][-1]:.0f} ms; median frame menu "
                  f"{frames['MainMenu'][-1]['medianMs']:.2f} ms, batter "
                  f"{frames['Scene1'][-1]['medianMs']:.2f} ms, bare "
                  f"{frames['bare'][-1]['medianMs']:.2f} ms", flush=True)
    finally:
        browser.close()
        for server in servers.values():
            server.shutdown()
            server.server_close()

    def merged(runs):
        return {key: statistics.median(r[key] for r in runs) for key in runs[0]}

    result = {
        "date": datetime.date.today().isoformat(),
        "commit": commit(),
        "cores": os.cpu_count(),
        "machine": platform.machine(),
        "chromium": chromium_version(),
        "runs": args.runs,
        "window": list(WINDOW),
        "download": {"game": download(game_folder), "bare": download(bare_folder)},
        "firstFrameMs": {k: {"median": statistics.median(v), "runs": v} for k, v in first.items()},
        "secondFrameMs": {k: statistics.median(v) for k, v in second.items()},
        "startStepsMs": {k: statistics.median(v) for k, v in sorted(steps.items(),
                                                                     key=lambda kv: statistics.median(kv[1]))},
        "frames": {k: merged(v) for k, v in frames.items()},
    }
    text = json.dumps(result, indent=2)
    if args.out:
        pathlib.Path(args.out).write_text(text + "\n", encoding="utf-8")
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

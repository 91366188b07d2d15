#!/usr/bin/env python3
"""Makes the markdown tables of docs/PERFORMANCE.md from the JSON figures in bench/results/.

    python3 bench/tables.py                      # print the tables
    python3 bench/tables.py --write docs/PERFORMANCE.md

With --write, the tables replace what stands between the page's two marker lines
(<!-- tables:begin --> and <!-- tables:end -->); the rest of the page is left as it is.
The figures are written by bench/frontend.sh (frontend-*.json), by the engine benchmarks run
with --benchmark_out (engine-frame.json, tween-vs-tweeny.json, delayed-requests.json) and by
bench/web.sh (web.json). A file that is missing leaves its table out. Python's standard library only.
"""

import argparse
import json
import pathlib
import sys

BEGIN = "<!-- tables:begin -->"
END = "<!-- tables:end -->"
SCENES = ["Splash", "MainMenu", "Scene1", "Scene2", "Scene3", "Scene4", "Scene5"]
RENDERERS = [("gl", "GL"), ("software", "software")]

# The targets, beside each figure: what we hold the game to, not what it happens to do.
FRAME_MEDIAN_TIMES_FLOOR = 3.0
FRAME_P99_TIMES_FLOOR = 4.0
FIRST_START_WORST_MS = 50.0
SECOND_START_WORST_MS = 33.0
STARTUP_TIMES_FLOOR = 2.0
MEMORY_OVER_FLOOR_MIB = 30.0
ENGINE_FRAME_US = 167.0
DRAWING_RATIO = 1.5
SOFTWARE_SPARKS_MS = 15.0  # 1,000 spinning sparks on the software renderer, as painted or whole
WEB_DOWNLOAD_MB = 6.0  # html + js + wasm + data, gzipped
WEB_FIRST_FRAME_MS = 1500.0
WEB_TIMES_BARE = 2.0  # first frame and frames, against the bare page's


def load(folder, name):
    path = folder / name
    if not path.is_file():
        return None
    with path.open(encoding="utf-8") as f:
        return json.load(f)


def met(ok):
    return "yes" if ok else "**no**"


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(out)


def ms(v):
    return f"{v:.2f} ms"


def mib(kb):
    return kb / 1024.0


def provenance(runs):
    seen = []
    for r in runs:
        if r is None:
            continue
        s = r["settings"]
        line = (f"{r['renderer']}: {r['date']}, commit {r['commit']}, {r['cores']} cores; "
                f"{s['runs']} start-ups, {s['framesPerScene']} frames a scene, "
                f"{s['secondsOfPlay']} s of play")
        seen.append(line)
    return "Measured by `bench/frontend.sh` (" + "; ".join(seen) + ")." if seen else ""


def scene_frames(runs):
    rows = []
    for key, label in RENDERERS:
        r = runs.get(key)
        if r is None:
            continue
        floor = r["frameFloor"]
        by_name = {s["name"]: s for s in r["scenes"]}
        rows.append([f"{label}: bare window (floor)", ms(floor["medianMs"]), ms(floor["p99Ms"]),
                     ms(floor["worstMs"]), "", ""])
        for name in SCENES:
            s = by_name.get(name)
            if s is None:
                continue
            med = s["medianMs"] / floor["medianMs"]
            p99 = s["p99Ms"] / floor["p99Ms"]
            rows.append([f"{label}: {name}", f"{ms(s['medianMs'])} ({med:.2f}×)",
                         f"{ms(s['p99Ms'])} ({p99:.2f}×)", ms(s["worstMs"]),
                         ms(s["medianPresentMs"]),
                         met(med <= FRAME_MEDIAN_TIMES_FLOOR and p99 <= FRAME_P99_TIMES_FLOOR)])
    if not rows:
        return None
    return ("**Frames, each scene in a 1920×1080 window** (`--scene NAME --frames N`), beside the "
            "bare window's; target: median ≤ "
            f"{FRAME_MEDIAN_TIMES_FLOOR:g}× and 99th percentile ≤ {FRAME_P99_TIMES_FLOOR:g}× "
            "the floor's.\n\n"
            + table(["renderer: scene", "median (× floor)", "99th percentile (× floor)", "worst",
                     "median present", "target met"], rows))


def longest_frames(runs):
    rows = []
    for key, label in RENDERERS:
        r = runs.get(key)
        if r is None:
            continue
        for what, field in [("splash into the menu (8 s)", "splashToMenu"),
                            ("the robot's play, every scene", "robotPlay")]:
            runs_of = r.get(field, {})
            first, second = runs_of.get("first"), runs_of.get("second")
            if not first or not second:
                continue
            ok = (first["worstMs"] < FIRST_START_WORST_MS
                  and second["worstMs"] < SECOND_START_WORST_MS)
            rows.append([f"{label}: {what}",
                         f"{ms(first['worstMs'])} ({first['worstScene']})",
                         f"{ms(second['worstMs'])} ({second['worstScene']})", met(ok)])
    if not rows:
        return None
    return ("**The longest frame, scene changes included**, at 1920×1080 on a first start "
            "(empty picture cache) and a second; target: under "
            f"{FIRST_START_WORST_MS:g} ms and {SECOND_START_WORST_MS:g} ms.\n\n"
            + table(["renderer: run", "first start (scene)", "second start (scene)",
                     "target met"], rows))


def startup(runs):
    rows = []
    for key, label in RENDERERS:
        r = runs.get(key)
        if r is None or "startup" not in r:
            continue
        for cores, what in [("allCores", "all cores"), ("twoCores", "two cores")]:
            s = r["startup"].get(cores)
            if not s:
                continue
            ratio = s["gameMs"] / s["floorMs"]
            rows.append([f"{label}, {what}", f"{s['gameMs']:.1f} ms", f"{s['floorMs']:.1f} ms",
                         f"{ratio:.2f}×", met(ratio <= STARTUP_TIMES_FLOOR)])
    if not rows:
        return None
    return ("**Start-up to the first presented frame of the menu**, 1920×1080, second start "
            f"(median of the runs); target ≤ {STARTUP_TIMES_FLOOR:g}× the bare window's.\n\n"
            + table(["renderer, cores", "game", "bare window", "ratio", "target met"], rows))


def memory(runs):
    rows = []
    for key, label in RENDERERS:
        r = runs.get(key)
        if r is None or "memory" not in r:
            continue
        m = r["memory"]
        floor = mib(m["floorKb"])
        picture = mib(m["floorWithPictureKb"])
        rows.append([f"{label}: bare window / drawing one picture", f"{floor:.1f} / {picture:.1f} MiB",
                     f"+{picture - floor:.1f} MiB", "", ""])
        for what, field in [("splash, menu (8 s)", "splashMenuKb"),
                            ("the robot's play", "robotKb"),
                            ("the robot's play, with sound", "robotSoundKb")]:
            if field not in m:
                continue
            game = mib(m[field])
            rows.append([f"{label}: {what}", f"{game:.1f} MiB", f"+{game - floor:.1f} MiB",
                         f"+{game - picture:.1f} MiB", met(game - floor <= MEMORY_OVER_FLOOR_MIB)])
    if not rows:
        return None
    return ("**Peak memory (VmHWM) at 1280×720**, the 720p picture cache empty at the start; "
            f"target ≤ the bare window's + {MEMORY_OVER_FLOOR_MIB:g} MiB.\n\n"
            + table(["renderer: run", "peak", "over the bare window",
                     "over the window drawing one picture", "target met"], rows))


def drawing(frame):
    if frame is None:
        return None
    median = {}
    for b in frame.get("benchmarks", []):
        name = b["name"].split("/")[1] if "/" in b["name"] else b["name"]
        if "median_ms" in b and b.get("run_type", "iteration") == "iteration":
            median[name] = b["median_ms"]
    pairs = [("100 props turned vs unturned", "turned_props", "props"),
             ("1,000 sparks spinning vs unspun", "spinning_sparks", "sparks"),
             ("a panel bitten once vs whole", "panel_one_bite", "panel"),
             ("a panel bitten ten times vs whole", "panel_ten_bites", "panel")]
    rows = []
    for what, case, plain in pairs:
        cells = [what]
        ok = True
        for key, _ in RENDERERS:
            for suffix in ["", "_whole"]:
                a, b = median.get(f"{key}_{case}{suffix}"), median.get(f"{key}_{plain}{suffix}")
                if a is None or b is None:
                    cells.append("–")
                    continue
                ratio = a / b if b else float("inf")
                ok = ok and ratio <= DRAWING_RATIO
                if key == "software" and case == "spinning_sparks":
                    ok = ok and a <= SOFTWARE_SPARKS_MS
                cells.append(f"{a:.2f} vs {b:.2f} ms ({ratio:.2f}×)")
        cells.append(met(ok))
        rows.append(cells)
    for what, case in [("the busiest scene", "busiest"), ("the menu with its rate prompt",
                                                          "rate_prompt")]:
        cells = [what]
        for key, _ in RENDERERS:
            for suffix in ["", "_whole"]:
                v = median.get(f"{key}_{case}{suffix}")
                cells.append(ms(v) if v is not None else "–")
        cells.append("")
        rows.append(cells)
    return ("**Drawing costs at 1920×1080** (`bench/frontend_frame`, median frame; software into "
            "memory, GL on a hidden window), each beside its plain case, as the game paints "
            "(only what changed) and painted whole every frame; target: each ratio ≤ "
            f"{DRAWING_RATIO:g}×, and the spinning sparks on software ≤ {SOFTWARE_SPARKS_MS:g} ms.\n\n"
            + table(["table", "GL, as painted", "GL, whole", "software, as painted",
                     "software, whole", "target met"], rows))


def engine(folder):
    rows = []
    frame = load(folder, "engine-frame.json")
    if frame:
        for b in frame["benchmarks"]:
            if b["name"] == "EngineFrame":
                us = b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
                rows.append(["one engine frame: 1,000 scripted objects, 100 routines, "
                             "100 delayed calls", f"{us:.1f} µs", f"< {ENGINE_FRAME_US:g} µs",
                             met(us < ENGINE_FRAME_US)])
    tweens = load(folder, "tween-vs-tweeny.json")
    if tweens:
        per = {b["name"]: b.get("per_tween_step") for b in tweens["benchmarks"]}
        ours, theirs = per.get("OursStep"), per.get("TweenyStep")
        if ours and theirs:
            rows.append(["one tween step, 10,000 moves at once: ours vs the tweeny library",
                         f"{ours * 1e9:.1f} vs {theirs * 1e9:.1f} ns ({theirs / ours:.1f}× faster)",
                         "at least as fast", met(ours <= theirs)])
    delayed = load(folder, "delayed-requests.json")
    if delayed:
        cells = []
        for b in delayed["benchmarks"]:
            if b["name"].startswith("FrameWithPendingRequests/") and "per_pending" in b:
                cells.append(f"{b['name'].split('/')[1]}: {b['per_pending'] * 1e9:.1f} ns")
        if cells:
            rows.append(["a frame with N delayed tween requests waiting, per request",
                         ", ".join(cells), "a small constant each", ""])
    if not rows:
        return None
    return ("**The engine** (`./bench.sh`, one core, no window).\n\n"
            + table(["what", "figure", "target", "target met"], rows))


def resize(r):
    if r is None:
        return None
    grew = r["endMiB"] - r["startMiB"]
    return ("**Memory through random resizes of a GL window** (`bench/window_resize.sh`): "
            f"{r['resizes']} sizes, {r['startMiB']:.1f} MiB before and {r['endMiB']:.1f} MiB after "
            f"({grew:+.1f} MiB; the limit is +{r['limitMiB']} MiB: "
            f"{'met' if grew <= r['limitMiB'] else '**not met**'}).")


def web(r):
    if r is None:
        return None
    game, bare = r["download"]["game"], r["download"]["bare"]
    mb = game["gzipBytes"] / 1e6
    files = ", ".join(f"{name} {f['gzipBytes'] / 1e6:.2f}" for name, f in game["files"].items())
    rows = [["download, gzipped (html + js + wasm + data)",
             f"{mb:.2f} MB ({files}; {game['bytes'] / 1e6:.2f} MB unpacked)",
             f"{bare['gzipBytes'] / 1e6:.2f} MB", f"≤ {WEB_DOWNLOAD_MB:g} MB",
             met(mb <= WEB_DOWNLOAD_MB)]]
    first = r["firstFrameMs"]
    g, b = first["game"]["median"], first["bare"]["median"]
    rows.append(["first frame after the page starts loading (median of the runs)",
                 f"{g:.0f} ms ({g / b:.1f}×)", f"{b:.0f} ms",
                 f"≤ {WEB_FIRST_FRAME_MS:g} ms and ≤ {WEB_TIMES_BARE:g}× the bare page's",
                 met(g <= WEB_FIRST_FRAME_MS and g <= WEB_TIMES_BARE * b)])
    second = r.get("secondFrameMs")
    if second:
        rows.append(["the second frame begins (the browser has done with the first)",
                     f"{second['game']:.0f} ms", f"{second['bare']:.0f} ms", "", ""])
    steps = r.get("startStepsMs")
    if steps and "cakeday-main" in steps:
        # Each part of the game's start as the time since the one before it.
        parts = [("cakeday.wasm", "code in"), ("cakeday.data", "files in"),
                 ("cakeday-main", "main starts"), ("cakeday-services", "services"),
                 ("cakeday-scene", "first scene"), ("cakeday-window", "window and GL"),
                 ("cakeday-drawing", "drawing and fonts"), ("cakeday-pictures", "pictures"),
                 ("cakeday-first-frame", "first frame")]
        said, before = [], None
        for key, label in parts:
            if key not in steps:
                continue
            if before is None or key in ("cakeday.wasm", "cakeday.data", "cakeday-main"):
                said.append(f"{label} at {steps[key]:.0f}")
            else:
                said.append(f"{label} +{steps[key] - before:.0f}")
            if key.startswith("cakeday-"):
                before = steps[key]
        rows.append(["where the game's first frame goes (medians, ms)", "; ".join(said),
                     f"first frame at {b:.0f}", "", ""])
    frames = r["frames"]
    floor = frames["bare"]
    for scene, label in [("MainMenu", "the menu"), ("Scene1", "the batter scene")]:
        f = frames.get(scene)
        if f is None:
            continue
        ratio = f["medianIntervalMs"] / floor["medianIntervalMs"]
        rows.append([f"{label}: median time between frames",
                     f"{ms(f['medianIntervalMs'])} ({ratio:.2f}×)",
                     ms(floor["medianIntervalMs"]), f"≤ {WEB_TIMES_BARE:g}× the bare page's",
                     met(ratio <= WEB_TIMES_BARE)])
        rows.append([f"{label}: the frame function, median / 99th percentile / worst",
                     f"{ms(f['medianMs'])} / {ms(f['p99Ms'])} / {ms(f['worstMs'])}",
                     f"{ms(floor['medianMs'])} / {ms(floor['p99Ms'])}", "", ""])
    return (f"**In the browser** (`bench/web.sh`: {r['date']}, commit {r['commit']}, "
            f"{r['cores']} cores, {r['chromium']} headless, {r['runs']} runs of first visits from "
            f"127.0.0.1), beside the bare SDL page built the same way (`bench/web/bare/`); frames "
            f"counted {r['window'][0]:g} to {r['window'][1]:g} s after the first.\n\n"
            + table(["what", "game", "bare page", "target", "target met"], rows))


def tables(folder):
    runs = {key: load(folder, f"frontend-{key}.json") for key, _ in RENDERERS}
    parts = [engine(folder), provenance(runs.values()), scene_frames(runs), longest_frames(runs),
             startup(runs), memory(runs), drawing(load(folder, "frontend-frame.json")),
             resize(load(folder, "frontend-resize.json")), web(load(folder, "web.json"))]
    return "\n\n".join(p for p in parts if p)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--results", default=str(pathlib.Path(__file__).parent / "results"))
    parser.add_argument("--write", metavar="PAGE", help="replace the tables in PAGE")
    args = parser.parse_args()
    text = tables(pathlib.Path(args.results))
    if not args.write:
        print(text)
        return 0
    page = pathlib.Path(args.write)
    body = page.read_text(encoding="utf-8")
    if BEGIN not in body or END not in body:
        print(f"{page}: no {BEGIN} ... {END} lines to put the tables between", file=sys.stderr)
        return 1
    head, rest = body.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    page.write_text(f"{head}{BEGIN}\n{text}\n{END}{tail}", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())

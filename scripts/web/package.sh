#!/usr/bin/env bash
# Makes a browser build installable and playable offline: puts the web app manifest and the
# home-screen icons beside the game in the build folder, and writes the service worker with the
# exact list of the game's files, each with its SHA-256, and a version made from all of them.
#
#   scripts/web/package.sh [BUILD]        # BUILD defaults to build-web/
#
# The game's files are what a browser loads from the top of the folder (the page, its scripts,
# style and pictures, the wasm, the preloaded data, the manifest) and icons/*.png; anything else
# there (build trees, logs) is neither listed nor needed. The icons are drawn from the SVG art by the game's own iconpng, built
# natively in BUILD/native (as the web build's other native tools are).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(cd "${1:-$repo/build-web}" && pwd)
native=$out/native

if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$native" -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF >/dev/null
fi
cmake --build "$native" --target iconpng >/dev/null
iconpng=$native/tools/iconpng/iconpng

mkdir -p "$out/icons"
"$iconpng" "$repo/packaging/cakeday.svg" 192 "$out/icons/cakeday-192.png"
"$iconpng" "$repo/packaging/cakeday.svg" 512 "$out/icons/cakeday-512.png"
"$iconpng" "$repo/packaging/cakeday_maskable.svg" 512 "$out/icons/cakeday-maskable-512.png"
cp "$repo/web/manifest.webmanifest" "$out/manifest.webmanifest"

python=python3
command -v "$python" >/dev/null || python=/usr/bin/python3
"$python" - "$out" "$repo/web/sw.js" <<'EOF'
import hashlib
import json
import pathlib
import re
import sys

out, template_path = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
template = template_path.read_text(encoding="utf-8")

kinds = {".html", ".js", ".wasm", ".data", ".webmanifest", ".css", ".svg", ".png", ".ico"}
files = sorted(p for p in out.iterdir()
               if p.is_file() and p.suffix in kinds and p.name != "sw.js")
files += sorted((out / "icons").glob("*.png"))
names = [p.relative_to(out).as_posix() for p in files]
pages = [n for n in names if n.endswith(".html")]
if not pages:
    sys.exit(f"package.sh: no page (*.html) in {out}: build the game first")
page = "index.html" if "index.html" in pages else pages[0]
if len(pages) > 1 and page != "index.html":
    sys.exit(f"package.sh: several pages in {out} and none is index.html: {', '.join(pages)}")

hashes = {n: hashlib.sha256(p.read_bytes()).hexdigest() for n, p in zip(names, files)}
whole = hashlib.sha256(template.encode())
for n in names:
    whole.update(f"{hashes[n]} {n}\n".encode())
version = whole.hexdigest()[:16]

listing = ",\n".join(f"  {json.dumps(n)}: {json.dumps(h)}" for n, h in hashes.items())
block = (f"const VERSION = {json.dumps(version)};\n"
         f"const PAGE = {json.dumps(page)};\n"
         f"const FILES = {{\n{listing},\n}};\n")
written, count = re.subn(r"(// package:begin\n).*?(// package:end\n)",
                         lambda m: m.group(1) + block + m.group(2), template, flags=re.S)
if count != 1:
    sys.exit(f"package.sh: {template_path} has no package:begin/package:end block")
(out / "sw.js").write_text(written, encoding="utf-8")

# The page and its own scripts (not the game's, which mentions neither) say what it links.
page_text = "".join((out / n).read_text(encoding="utf-8", errors="replace") for n in names
                    if n == page or (n.endswith(".js") and not (out / n).with_suffix(".wasm").exists()))
for needed, what, loss in (("manifest.webmanifest", "link the manifest", "install"),
                           ("sw.js", "register the service worker", "start offline")):
    if needed not in page_text:
        print(f"package.sh: warning: {page} does not {what}: the game will not {loss}",
              file=sys.stderr)
total = sum(p.stat().st_size for p in files)
print(f"packaged version {version}: {len(names)} files, {total} bytes, page {page}")
EOF

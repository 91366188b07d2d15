#!/usr/bin/env bash
# Makes the browser build's toolchain ready: Debian's emscripten, and the SDL2 family built for
# WebAssembly from Debian's own source packages. Emscripten's SDL "ports" would download their
# sources at link time, which fails offline and pins us to whatever they fetch; building from
# Debian's sources keeps the browser build on the same versions as the desktop one.
#
# The libraries are built once per machine into a cache folder named after their versions and
# the compiler's, and the folder's path is printed last. A run that finds the folder complete
# takes a moment. Build logs stay in the folder's logs/; a failing step prints the tail of its log.
#
# Settings (environment):
#   CAKEDAY_WEB_CACHE  where the cache folders live (default ${XDG_CACHE_HOME:-~/.cache}/cakeday-web)
#   CAKEDAY_WEB_JOBS   parallel compile jobs (default: the number of cores)
#   CAKEDAY_WEB_THREADS=1  build with -pthread (shared memory; the page then has to be served
#                      cross-origin isolated), into a cache folder of its own
set -euo pipefail

# Source package, upstream version. The Debian revision is whatever the machine's suites carry
# for that upstream version (security updates change it); the manifest records the one used.
sources=(
  "libsdl2 2.26.5"
  "freetype 2.12.1"
  "libsdl2-image 2.6.3"
  "libsdl2-ttf 2.20.1"
  "libsdl2-mixer 2.6.2"
)
# Bump when the way the libraries are configured below changes, so caches made the old way
# are not mistaken for the new.
recipe=1

packages=(emscripten node-acorn binaryen dpkg-dev xz-utils cmake ninja-build python3)

step_limit=${CAKEDAY_WEB_STEP_LIMIT:-1800}
jobs=${CAKEDAY_WEB_JOBS:-$(nproc)}
cache_root=${CAKEDAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cakeday-web}

# Optimised links and the configure checks of the libraries run emscripten's JavaScript tools,
# which need Debian's node modules (acorn); without this they fail, the checks silently.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- 1. Debian packages ----------------------------------------------------------------------

. "$(dirname "$0")/../apt-get-waiting.sh"
missing=()
missing_packages "${packages[@]}"

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "The browser build needs some Debian packages. Install them with:"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
fi

# --- 2. The cache folder ---------------------------------------------------------------------

emcc_version=$(emcc -dumpversion)
key="emcc-$emcc_version"
for entry in "${sources[@]}"; do
  read -r name version <<<"$entry"
  key+="_${name#lib}-$version"
done
threads=${CAKEDAY_WEB_THREADS:-0}
[ "$threads" = 1 ] && key+="_pthread"
key+="_r$recipe"
prefix=$cache_root/$key
logs=$prefix/logs
work=$cache_root/work-$key

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock-$key"
if ! flock -n 9; then
  echo "Another run is building $prefix; waiting for it..."
  flock -w "$step_limit" 9 || { echo "gave up waiting for the other run" >&2; exit 1; }
fi

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$logs" "$work"
echo "Building the browser libraries into $prefix (logs in $logs)"

# Runs one bounded, logged step; on failure shows the end of its log and stops.
run_step() {
  local name=$1 log="$logs/$1.log" start=$SECONDS status=0
  shift
  printf '  %-24s' "$name"
  {
    echo "+ $*"
    timeout "$step_limit" "$@"
  } >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAILED"
    [ "$status" -eq 124 ] && echo "(stopped after $step_limit s)"
    echo "--- last lines of $log ---"
    tail -n 40 "$log"
    exit 1
  fi
  echo "$((SECONDS - start)) s"
}

# --- 3. Debian's source packages, through a private apt configuration ------------------------

# The machine's own apt sources are only read: their mirrors and suites are written again as
# deb-src lines into a list of our own, with lists and cache of our own beside it.
write_source_list() {
  local out=$1 file
  : >"$out"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" | grep -E 'debian|ubuntu' >>"$out" || true
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris ~ /debian|ubuntu/ && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            printf "deb-src%s %s %s %s\n", (signed != "" ? " [signed-by=" signed "]" : ""), u[i], s[j], comps
        }
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
      key == "types" { types = $0 } key == "uris" { uris = $0 } key == "suites" { suites = $0 }
      key == "components" { comps = $0 } key == "signed-by" { signed = $0 } key == "enabled" { enabled = tolower($0) }
      END { flush() }
    ' "$file" >>"$out"
  done
  if [ ! -s "$out" ]; then
    echo "No Debian or Ubuntu mirror found in /etc/apt/sources.list*; cannot fetch source packages." >&2
    exit 1
  fi
}

apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
write_source_list "$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
)
run_step apt-update apt-get "${apt_options[@]}" update

# The newest Debian version of a source package whose upstream part is the one asked for.
debian_version() {
  local name=$1 upstream=$2 v best=""
  for v in $(apt-cache "${apt_options[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p'); do
    local up=${v#*:}
    up=${up%-*}
    up=${up%%+*}
    up=${up%%~*}
    [ "$up" = "$upstream" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  echo "$best"
}

src=$work/src
mkdir -p "$src"
manifest=$prefix/manifest.txt
{
  echo "emcc $emcc_version"
  echo "recipe $recipe"
  echo "threads $threads"
} >"$manifest"
declare -A tree
for entry in "${sources[@]}"; do
  read -r name version <<<"$entry"
  full=$(debian_version "$name" "$version")
  if [ -z "$full" ]; then
    echo "The machine's suites have no source of $name $version; they offer:" >&2
    apt-cache "${apt_options[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: /  /p' >&2
    echo "Change the pinned version in $0 (and check the build still works)." >&2
    exit 1
  fi
  echo "$name $full" >>"$manifest"
  dir="$src/$name-${full#*:}"
  if [ ! -d "$dir" ]; then
    (cd "$src" && run_step "fetch-$name" apt-get "${apt_options[@]}" source --download-only "$name=$full")
    dsc=$(ls "$src/${name}_${full#*:}.dsc")
    rm -rf "$dir.partial"
    run_step "unpack-$name" dpkg-source -x "$dsc" "$dir.partial"
    mv "$dir.partial" "$dir"
  fi
  tree[$name]=$dir
done

# --- 4. The libraries ------------------------------------------------------------------------

common=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)
sdl_threads=(-DSDL_PTHREADS=OFF)
if [ "$threads" = 1 ]; then
  # Every object of a program with shared memory must be built for it.
  common+=(-DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread)
  sdl_threads=(-DSDL_PTHREADS=ON)
fi

build_library() {
  local name=$1
  shift
  [ -f "$logs/$name.done" ] && return 0
  local build=$work/build/$name
  rm -rf "$build"
  run_step "$name-configure" emcmake cmake -S "${tree[$name]}" -B "$build" "${common[@]}" "$@"
  run_step "$name-build" cmake --build "$build" -j "$jobs"
  run_step "$name-install" cmake --install "$build"
  touch "$logs/$name.done"
}

build_library libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${sdl_threads[@]}"

build_library freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")

# stb_image reads PNG and JPEG, the bundled nanosvg reads SVG, miniz writes PNG; nothing else
# the game needs, so the other formats stay out of the download.
build_library libsdl2-image "${sdl[@]}" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build_library libsdl2-ttf "${sdl[@]}" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

build_library libsdl2-mixer "${sdl[@]}" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF

# --- 5. Done ---------------------------------------------------------------------------------

cat >"$prefix/env.sh" <<EOF
# Source this before building for the browser against the libraries beside it.
export CAKEDAY_WEB_PREFIX='$prefix'
export NODE_PATH=/usr/share/nodejs\${NODE_PATH:+:\$NODE_PATH}
EOF
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"

#!/usr/bin/env bash
# Builds the game and starts it. Any options are passed on to the game (see the README).
#
#   ./play.sh --web [--port P]   builds the browser version (scripts/web/build.sh) and serves it
#                                on http://127.0.0.1:P/ (default 8080) until stopped
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--web" ]; then
  shift
  port=8080
  while [ $# -gt 0 ]; do
    case $1 in
      --port)
        [ $# -ge 2 ] || { echo "play.sh: --port needs a number" >&2; exit 64; }
        port=$2
        shift 2
        ;;
      *)
        echo "play.sh: --web takes only --port P" >&2
        exit 64
        ;;
    esac
  done
  case $port in
    '' | *[!0-9]*) echo "play.sh: --port takes a whole number" >&2; exit 64 ;;
  esac
  scripts/web/build.sh
  if [ -f scripts/web/serve.py ]; then
    exec python3 scripts/web/serve.py --port "$port" build-web
  fi
  echo "Serving on http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
fi

scripts/ensure-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cakeday -j "$(nproc)"
exec build/cakeday "$@"

#!/usr/bin/env bash
# Pen-up to arrival in the editor, over twenty written characters, under Wine in a private
# prefix and display. Needs a win64 build.
#   bench/writing/run.sh [characters=20]
set -euo pipefail
cd "$(dirname "$0")/../.."
stage=$PWD/build/win64/stage
[ -x "$stage/writing_latency.exe" ] || { echo "build the win64 preset first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-bench}
source tools/wine-env.sh
run() {
  wine_start
  (cd "$stage" && "$WINE" writing_latency.exe "${1:-20}" </dev/null 2>/dev/null | tr -d '\r')
  wine_stop
}
if [ -n "${DISPLAY:-}" ]; then run "$@"; else xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"; fi

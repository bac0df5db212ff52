#!/usr/bin/env bash
# Fast writing under load: 300 box and 50 screen characters with real pointer input at the
# shortest writing pace, under Wine in a private prefix and display. Needs a win64 build.
#   bench/stress/run.sh [box characters=300] [screen characters=50]
set -uo pipefail
cd "$(dirname "$0")/../.."
stage=$PWD/build/win64/stage
[ -x "$stage/stress.exe" ] || { echo "build the win64 preset first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-bench}
source tools/wine-env.sh
# The box and the screen characters in a process each: the pointer helper starts one xdotool per
# pointer step (about 32 a character), and under Wine one process can start only about 10,000 of
# them; after that none starts and the figures would count the harness's losses ("lost" in the
# last line says how many steps never reached the program).
run() {
  wine_start
  (cd "$stage" && "$WINE" stress.exe "${1:-300}" 0 </dev/null 2>/dev/null | tr -d '\r')
  (cd "$stage" && "$WINE" stress.exe 0 "${2:-50}" </dev/null 2>/dev/null | tr -d '\r')
  wine_stop
}
if [ -n "${DISPLAY:-}" ]; then run "$@"; else xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"; fi

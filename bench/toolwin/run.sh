#!/usr/bin/env bash
# Idle CPU of ten tool windows under Wine: the program's own share of one core, and the Wine
# server's over the same time (every timer message passes through it). Needs a win64 build.
# `reported`: the bench reports one change of the foreground first, as Windows does (Wine does
# not), so the windows track by the reports instead of timer 99.
#   bench/toolwin/run.sh [windows=10] [seconds=10] [reported]
set -euo pipefail
cd "$(dirname "$0")/../.."
stage=build/win64/stage
[ -x "$stage/toolwin_idle.exe" ] || { echo "build the win64 preset first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-bench}
source tools/wine-env.sh
run() {
  wine_start
  # This prefix's server works in a folder named after the prefix's device and inode.
  local server="" pid tag
  tag=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for pid in $(pgrep wineserver); do
    [[ $(readlink "/proc/$pid/cwd") == */"$tag" ]] && server=$pid
  done
  [ -n "$server" ] || { echo "no Wine server for $WINEPREFIX" >&2; exit 1; }
  local ticks0 ticks1 hz out
  hz=$(getconf CLK_TCK)
  ticks0=$(awk '{print $14 + $15}' "/proc/$server/stat")
  out=$("$WINE" "$stage/toolwin_idle.exe" "${1:-10}" "${2:-10}" ${3:+"$3"} </dev/null 2>/dev/null | tr -d '\r')
  ticks1=$(awk '{print $14 + $15}' "/proc/$server/stat")
  echo "$out"
  local secs
  secs=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$out" | tail -1)
  awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$secs" \
    'BEGIN { printf "wineserver cpu=%.3f share=%.1f%%\n", t / hz, 100 * t / hz / s }'
  wine_stop
}
if [ -n "${DISPLAY:-}" ]; then run "$@"; else xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"; fi

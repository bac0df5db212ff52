#!/usr/bin/env bash
# Recognition benchmark in one command: builds what it needs in the native build, runs every set
# over all 3755 GB2312 level-1 characters (Zinnia on a seeded 1000 of them) and prints the table.
# A run with no arguments also writes bench/results.md; any arguments go to the runner, e.g.
#   bench/run.sh --limit 300 --set heavy --engine ours --misses 20
# SCV_BENCH_BUILD names the build folder (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCV_BENCH_BUILD:-build/native}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset native -B "$build" >/dev/null
fi
if ! log=$(cmake --build "$build" --target recog_bench -- -j2 2>&1); then
  tail -n 40 <<<"$log" >&2
  echo "run.sh: building recog_bench in $build failed" >&2
  exit 1
fi

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(--markdown bench/results.md)
fi
"$build/bench/recog_bench" "${args[@]}"

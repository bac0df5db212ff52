#!/usr/bin/env bash
# Builds every preset: native (tools, data, tests), fuzz, win64 (product + tests), win32 (check);
# the two Windows presets also make their installer and portable zip (build/win*/installer/).
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in native fuzz win64 win32; do
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  echo "== build $preset"
  cmake --build --preset "$preset"
done

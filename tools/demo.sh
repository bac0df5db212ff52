#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then runs the program under Wine.
# With a usable $DISPLAY the program and the e2e target editor start there and run until the
# program is quit. Without one, a scripted session plays in a virtual display (start, splash,
# main window beside the editor, exit) and its screenshots are kept under build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh

stage=build/win64/stage
out=build/demo
source tools/wine-env.sh   # the private prefix (build/wine) and the Chinese locale
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "demo: running on display $DISPLAY"
  python3 tests/e2e/demo.py --stage "$stage" --out "$out" --interactive
else
  echo "demo: no usable display; playing a scripted session in a virtual one (1024x768)"
  env -u DISPLAY xvfb-run -a -s "-screen 0 1024x768x24" \
    python3 tests/e2e/demo.py --stage "$stage" --out "$out"
fi

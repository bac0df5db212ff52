#!/usr/bin/env bash
# Runs a Windows build's ctest under one persistent Wine server of a private prefix; always ends
# that prefix's processes afterwards. Call inside a virtual display (xvfb-run) with a prefix kept
# for tests: it is set up for a display without a window manager.
set -u
build=${1:?build folder}; shift
source "$(dirname "$0")/wine-env.sh"
wine_start
wine_without_window_manager
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
rc=$?
wine_stop
exit $rc

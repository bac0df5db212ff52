#!/usr/bin/env bash
# Runs a Windows build's ctest under one persistent Wine server of a private prefix; always ends
# that prefix's processes afterwards. Call inside a display (xvfb-run).
set -u
build=${1:?build folder}; shift
source "$(dirname "$0")/wine-env.sh"
wine_start
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
rc=$?
wine_stop
exit $rc

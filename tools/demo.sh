#!/usr/bin/env bash
# The main job: builds everything, then runs the program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
echo "demo: not yet wired up"

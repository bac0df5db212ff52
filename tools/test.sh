#!/usr/bin/env bash
# The whole test suite: code style, native unit tests (sanitized), fuzzers for a bounded time, and
# the Windows tests and end-to-end scenarios under 64-bit Wine inside a private virtual display.
set -uo pipefail
cd "$(dirname "$0")/.."
SCV_ROOT=$PWD
tools/setup.sh || exit 1
tools/build.sh || exit 1

passed=0 failed=0
tally() {  # reads ctest's summary line from a log
  local line
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  if [ -z "$line" ]; then
    grep -q 'No tests were found' "$1" || failed=$((failed + 1))
    return
  fi
  local f t
  f=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + t - f)); failed=$((failed + f))
}
logs=$(mktemp -d)

echo "== code style"
if tools/format.sh --check; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== native"
ctest --test-dir build/native --output-on-failure -j2 --timeout 600 2>&1 | tee "$logs/native.log"
tally "$logs/native.log"

echo "== fuzz"
ctest --test-dir build/fuzz --output-on-failure -j2 --timeout 600 2>&1 | tee "$logs/fuzz.log"
tally "$logs/fuzz.log"

echo "== win64 under Wine"
xvfb-run -a -s "-screen 0 1024x768x24" tools/wine-ctest.sh build/win64 2>&1 | tee "$logs/win64.log"
tally "$logs/win64.log"

rm -rf "$logs"
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

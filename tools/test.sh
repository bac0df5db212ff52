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

# The Windows tests in two shards, one after the other, each with a display and a Wine prefix of
# its own (an end-to-end scenario ends every process of its prefix): the in-process tests, then the
# scenarios that drive the real programs, one at a time. Not side by side: a scenario draws its
# characters with real pointer input, and a program starved of the processor for a moment gets only
# the newest of the pointer moves made meanwhile, which bends the strokes into another character.
free_display() {  # the first display number from $1 up with no server and no lock
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}
echo "== win64 under Wine (in-process tests, then scenarios)"
d1=$(free_display 90)
WINEPREFIX=$SCV_ROOT/build/wine-tests xvfb-run -n "$d1" -s "-screen 0 1024x768x24" \
  tools/wine-ctest.sh build/win64 -LE e2e >"$logs/win64.log" 2>&1
d2=$(free_display 90)
WINEPREFIX=$SCV_ROOT/build/wine-e2e xvfb-run -n "$d2" -s "-screen 0 1024x768x24" \
  tools/wine-ctest.sh build/win64 -L e2e >"$logs/e2e.log" 2>&1
for shard in win64 e2e; do
  echo "-- $shard"
  cat "$logs/$shard.log"
  tally "$logs/$shard.log"
done

rm -rf "$logs"
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

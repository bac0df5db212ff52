#!/usr/bin/env python3
"""Runs one end-to-end scenario by name (see scenarios.py); exit status 0 when it passes.

    run_scenario.py NAME --stage BUILD/stage --out OUTDIR

Screenshots and the helper programs' logs go to OUTDIR/NAME/. Needs DISPLAY (xvfb-run) and the
Wine environment of tools/wine-env.sh (WINEPREFIX)."""

import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import scenarios  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("name", choices=sorted(scenarios.SCENARIOS))
    ap.add_argument("--stage", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    start = time.monotonic()
    try:
        with harness.Session(a.name, a.stage, a.out) as s:
            scenarios.SCENARIOS[a.name](s)
    except (AssertionError, KeyboardInterrupt, Exception):
        traceback.print_exc()
        print("FAIL %s (%.1fs)" % (a.name, time.monotonic() - start))
        return 1
    print("PASS %s (%.1fs)" % (a.name, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())

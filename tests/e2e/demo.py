#!/usr/bin/env python3
"""The demo session of tools/demo.sh, played with the end-to-end driver.

    demo.py --stage BUILD/stage --out OUTDIR [--interactive]

Scripted (default; meant for a virtual display): starts the program, photographs the splash,
then the main window with the e2e target editor beside it, quits through the exit command and
prints what happened and where the pictures are. Interactive: starts the editor and the program
on the current display and waits until the user quits the program. Either way every Wine process
of the prefix is ended afterwards."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import scenarios  # noqa: E402

DEMO_EDITOR_PLACE = (40, 120, 440, 320)  # x, y, width, height


def scripted(s):
    target_log = s.new_log("target.log")
    # Left of the main bar (top centre) and clear of the speech panel (bottom right).
    rect = scenarios.start_target(s, target_log, DEMO_EDITOR_PLACE)
    s.log("the e2e target editor is up; its edit control covers %s" % (rect,))
    prog = s.start("scrivlet.exe")
    splash = scenarios.wait_splash(s)
    s.log("the splash is shown at %s" % (splash.rect,))
    s.screenshot("splash")
    main = s.wait_window(scenarios.MAIN_CLASS, scenarios.MAIN_TITLE, timeout=15)
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    s.log("the main window %r is up at %s" % (main.title, main.rect))
    time.sleep(0.5)  # let the windows paint before the picture
    s.screenshot("main-window-and-editor")
    others = [w for w in s.find_windows() if w.hwnd != main.hwnd and w.cls != "E2eTargetFrame"]
    for w in others:
        s.log("also shown: class %r title %r at %s" % (w.cls, w.title, w.rect))
    scenarios.quit_program(s, prog, main)
    s.log("the program ended with status 0 after the exit command")
    ini = s.read_ini() or {}
    s.log("scrivlet.ini now has %d sections and %d keys"
          % (len(ini), sum(len(v) for v in ini.values())))


def interactive(s):
    s.start("e2e_target.exe", harness.windows_path(s.new_log("target.log")), *DEMO_EDITOR_PLACE)
    prog = s.start("scrivlet.exe")
    prog.may_exit = True
    s.log("write into the editor; quit the program from its menu (or Ctrl+C here) to end")
    while prog.exit_code() is None:
        time.sleep(0.5)
    s.log("the program ended with status %d" % prog.exit_code())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--stage", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--interactive", action="store_true")
    a = ap.parse_args()
    if not os.path.exists(os.path.join(a.stage, "scrivlet.exe")):
        print("demo: %s has no scrivlet.exe; build the win64 preset first" % a.stage)
        return 1
    session = harness.Session("demo", a.stage, a.out)
    try:
        with session as s:
            (interactive if a.interactive else scripted)(s)
    except (Exception, KeyboardInterrupt) as e:
        print("demo: FAILED: %s" % e)
        for path in session.shots:
            print("  screenshot: %s" % path)
        return 1
    print("demo: done. Screenshots:")
    for path in session.shots:
        print("  %s" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

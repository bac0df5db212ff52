#!/usr/bin/env python3
"""The demo session of tools/demo.sh, played with the end-to-end driver.

    demo.py --stage BUILD/stage --out OUTDIR [--interactive]

The program starts beside the e2e target editor, which has the foreground; characters are written
into the writing box with real pointer input from stroke data and arrive in the editor; then one
candidate pick replaces a character and one association pick adds the character that follows.
Screenshots are kept and a summary of what arrived is printed. Scripted (default; meant for a
virtual display) the program is then quit; interactive (a real display) it is left running until
the user quits it. Either way every Wine process of the prefix is ended afterwards."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import scenarios  # noqa: E402

DEMO_EDITOR_PLACE = (40, 120, 440, 320)  # x, y, width, height


def write_and_pick(s):
    """The demo's writing; returns (program, main window, editor log)."""
    log = s.new_log("target.log")
    # Left of the main bar (top centre) and clear of the speech panel (bottom right).
    scenarios.start_target(s, log, DEMO_EDITOR_PLACE)
    ready = harness.fields(scenarios.log_lines(log, "ready")[0])
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}, "System": {"ScreenOrFix": "1"},
                 "书写框": {"书写框数目": "1"}})
    prog = s.start("scrivlet.exe")
    splash = scenarios.wait_splash(s)
    s.log("the splash is shown at %s" % (splash.rect,))
    s.screenshot("splash")
    main = s.wait_window(scenarios.MAIN_CLASS, scenarios.MAIN_TITLE, timeout=30)
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    writing = s.wait_window("FixWriteWnd", "书写窗")
    box = s.wait_for(lambda: next((k[4] for k in s.children(writing.hwnd)
                                   if k[2] == "WriteWindow"), None), 10, "the writing box")
    s.log("the main bar is at %s, the writing box at %s" % (main.rect, box))

    # The user works in the editor (a click at its top-left corner: the writing window covers
    # the rest of it).
    el, et, _, _ = (int(v) for v in ready["rect"].split(","))
    frame, losses = scenarios.work_in_editor(s, log, at=(el + 40, et + 20))

    paths = scenarios.pen_paths(s)
    texts = lambda: scenarios.editor_texts(log) or [""]  # noqa: E731
    for ch in "中国人":
        scenarios.write_in_box(s, box, paths[ch])
        s.wait_for(lambda: texts()[-1].endswith(ch), 20, "%s in the editor" % ch)
        s.log("wrote %s: the editor now holds %r" % (ch, texts()[-1]))
    s.screenshot("written")

    # One candidate pick: 大 once more, and its second candidate replaces it.
    scenarios.write_in_box(s, box, paths["大"])
    s.wait_for(lambda: texts()[-1].endswith("大"), 20, "大 in the editor")
    c = scenarios.cell_size(s, main)
    scenarios.click_cell(s, scenarios.board_bars(s, main)[0], 1, c)
    s.wait_for(lambda: len(texts()[-1]) == 4 and not texts()[-1].endswith("大"), 10,
               "the second candidate in place of 大")
    s.log("picked the second candidate for 大: the editor now holds %r" % texts()[-1])

    # One association pick, after the bar's association button has shown the association bar.
    s.click(*scenarios.centre(scenarios.bar_button(s, main, "Think")))
    s.wait_for(lambda: len(scenarios.board_bars(s, main)) >= 2, 10, "the association bar")
    before = texts()[-1]
    scenarios.click_cell(s, scenarios.board_bars(s, main)[1], 0, c)
    s.wait_for(lambda: len(texts()[-1]) == len(before) + 1, 10, "the association pick")
    s.log("picked the first association word: the editor now holds %r" % texts()[-1])
    s.screenshot("picked")

    scenarios.expect(scenarios.focus_losses(s, log) == losses,
                     "the editor lost the focus: %s" % harness.read_lines(log))
    scenarios.expect(scenarios.foreground(s) == frame,
                     "the editor lost the foreground")
    s.log("the editor kept the keyboard focus throughout")
    s.log("summary: the editor received %r" % texts()[-1])
    return prog, main


def scripted(s):
    prog, main = write_and_pick(s)
    scenarios.quit_program(s, prog, main)
    s.log("the program ended with status 0 after the exit command")


def interactive(s):
    prog, _ = write_and_pick(s)
    prog.may_exit = True
    s.log("the program stays up: write into the editor yourself; quit the program from its "
          "menu (or Ctrl+C here) to end")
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

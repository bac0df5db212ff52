#!/usr/bin/env python3
"""End-to-end scenario of the mouse hook library under Wine: one process installs the hook
(mousetap_host.exe), another receives real X mouse input (mouse_target.exe) and shows, through
Wine's debug channel on its own output, what the hook traced there.

    mousetap_scenarios.py NAME --stage BUILD/stage --out OUTDIR

Runs inside a display with the Wine environment of tools/wine-env.sh (driver: tests/e2e)."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import harness  # noqa: E402
from harness import ScenarioFailed, fields, read_lines, windows_path  # noqa: E402

WM_CLOSE = 0x0010
WM_APP = 0x8000
TRACE = re.compile(r'OutputDebugStringA "The code is: ([0-9a-f]+)\\n"')


def expect(condition, message):
    if not condition:
        raise ScenarioFailed(message)


def traces(prog):
    """The message identifiers mousetap traced inside this program, in order."""
    try:
        with open(prog.log_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return []
    return [int(m.group(1), 16) for m in TRACE.finditer(text)]


def logged(log, kind, x, y):
    return [f for f in (fields(l) for l in read_lines(log) if l.startswith(kind + " "))
            if (int(f["x"]), int(f["y"])) == (x, y)]


def mousetap_second_process(s):
    """The hook passes a second process's mouse input unchanged and traces each message id
    there only while the writing state is on."""
    target_log, host_log = s.new_log("target.log"), s.new_log("host.log")
    # The target's own output carries Wine's debug channel: that is where its copy of the
    # library writes.
    plain_env = s.env
    s.env = dict(plain_env, WINEDEBUG="-all,warn+debugstr")
    try:
        target = s.start("mouse_target.exe", windows_path(target_log), 200, 150, 500, 400)
    finally:
        s.env = plain_env
    s.wait_for(lambda: [l for l in read_lines(target_log) if l.startswith("ready")], 20,
               "the mouse target")
    host = s.start("mousetap_host.exe", windows_path(host_log))
    ready = s.wait_for(lambda: [l for l in read_lines(host_log) if l.startswith("ready")], 20,
                       "the hook's client")[0]
    info = fields(ready)
    expect(int(info["hook"], 16) != 0 and info["class"] == "CMsgHook",
           "the hook was not installed: %s" % ready)
    host_hwnd = info["hwnd"]

    # Writing state off: moves and a click arrive where they were made; nothing is traced.
    s.click(300, 250)
    s.wait_for(lambda: logged(target_log, "lbuttonup", 300, 250), 10, "the first click")
    expect(logged(target_log, "lbuttondown", 300, 250), "the press of the first click is missing")
    expect(logged(target_log, "move", 300, 250), "the move to the first click is missing")
    out = open(target.log_path, "rb").read().decode("utf-8", "replace")
    expect("MOUSETAP.DLL Initializing!" in out,
           "the library was not mapped into the target process")
    expect(traces(target) == [], "traced with the writing state off: %s" % traces(target))

    # Writing state on: the same input still arrives, and each message is traced.
    s.post(host_hwnd, WM_APP + 1, 1, 0)
    s.wait_for(lambda: "state 1" in read_lines(host_log), 10, "the writing state on")
    s.move(420, 330)
    s.wait_for(lambda: logged(target_log, "move", 420, 330), 10, "the move with tracing")
    s.wait_for(lambda: 0x200 in traces(target), 10, "the trace of WM_MOUSEMOVE")
    s.click(440, 340)
    s.wait_for(lambda: logged(target_log, "lbuttonup", 440, 340), 10, "the traced click")
    s.wait_for(lambda: {0x201, 0x202} <= set(traces(target)), 10,
               "the traces of the press and release")

    # Off again: no further traces.
    s.post(host_hwnd, WM_APP + 1, 0, 0)
    s.wait_for(lambda: "state 0" in read_lines(host_log), 10, "the writing state off")
    before = len(traces(target))
    s.click(350, 300)
    s.wait_for(lambda: logged(target_log, "lbuttonup", 350, 300), 10, "the last click")
    expect(len(traces(target)) == before, "traced after the writing state went off")

    s.post(host_hwnd, WM_APP + 2, 0, 0)
    s.wait_for(lambda: "stop result=1" in read_lines(host_log), 10, "the hook's removal")
    s.post(host_hwnd, WM_CLOSE, 0, 0)
    s.wait_exit(host, timeout=15)


SCENARIOS = {f.__name__: f for f in (mousetap_second_process,)}


if __name__ == "__main__":
    # The end-to-end runner of tests/e2e, pointed at these scenarios.
    import run_scenario  # noqa: E402
    run_scenario.scenarios = sys.modules[__name__]
    sys.exit(run_scenario.main())

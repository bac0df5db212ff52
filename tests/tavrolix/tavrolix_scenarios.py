#!/usr/bin/env python3
"""End-to-end scenarios of the tablet driver Tavrolix under Wine, with simulated tablets
(sim_tablet.py) on pseudo-terminals mapped to the prefix's COM ports.

    tavrolix_scenarios.py NAME --stage BUILD/stage --out OUTDIR

Runs inside a display with the Wine environment of tools/wine-env.sh, like the scenarios of
tests/e2e (whose driver, harness.py, this uses)."""

import contextlib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import harness  # noqa: E402
from harness import ScenarioFailed, fields, read_lines, windows_path  # noqa: E402
from sim_tablet import SimTablet  # noqa: E402

FORM_TITLE = "青笺墨客驱动程序 V1.4"
SETUP_TITLE = "设置有效工作区域..."
CONNECTED = "手写板连接在 COM"
NOT_FOUND = "手写板没有找到！"
REG_KEY = r"HKCU\Software\Vorn Computer\Tavrolix"
PORTS_KEY = r"HKLM\Software\Wine\Ports"
WM_COMMAND = 0x0111
WM_RBUTTONDOWN = 0x0204
WM_TRAY_CALLBACK = 0x8000 + 77  # the shell's notification from the tray icon to the form
CMD_RKEY, CMD_RTREMBLE, CMD_SETUP, CMD_ABOUT, CMD_CLOSE = 101, 102, 103, 104, 105


def expect(condition, message):
    if not condition:
        raise ScenarioFailed(message)


def wine_quiet(s, *args):
    """Runs a Wine command of the prefix; its output (GBK) as text."""
    path = os.path.join(s.out, ".wine-cmd.out")
    with open(path, "w+b") as out:
        code = subprocess.run([harness.WINE] + list(args), env=s.env, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=subprocess.DEVNULL, timeout=60).returncode
        out.seek(0)
        text = out.read().decode("gbk", "replace")
    os.remove(path)
    return code, text


def registry_values(s, key):
    """{name: data} of the string values of a key; None when the key does not exist."""
    code, text = wine_quiet(s, "reg", "query", key)
    if code != 0:
        return None
    values = {}
    for line in text.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2].strip() if len(parts) > 2 else ""
    return values


@contextlib.contextmanager
def com_ports(s, mapping):
    """Maps COM1..COM4 of the prefix: a number in `mapping` to its path, the others to a path
    that does not exist (the port then fails to open). The mapping takes effect when the
    prefix's server starts, so it is restarted; afterwards the values are removed again."""
    missing = os.path.join(s.out, "no-such-tty")

    def mapped(n):
        with contextlib.suppress(OSError):
            return os.readlink(os.path.join(s.prefix, "dosdevices", "com%d" % n))

    def as_asked():
        return all(mapped(n) == mapping.get(n, missing) for n in range(1, 5))
    try:
        # A service of the new server links the ports from the values it finds. A server ended
        # soon after the values were written has at times not kept them: then it is done again.
        for _ in range(3):
            for n in range(1, 5):
                wine_quiet(s, "reg", "add", PORTS_KEY, "/v", "COM%d" % n, "/t", "REG_SZ", "/d",
                           mapping.get(n, missing), "/f")
            s.stop_server()
            s.start_server()
            with contextlib.suppress(ScenarioFailed):
                s.wait_for(as_asked, 10, "the COM ports mapped")
                break
        expect(as_asked(), "the COM ports mapped: %s" % [mapped(n) for n in range(1, 5)])
        yield
    finally:
        for n in range(1, 5):
            wine_quiet(s, "reg", "delete", PORTS_KEY, "/v", "COM%d" % n, "/f")


def x_popup_at(s, point):
    """(left, top, width, height) of a visible X window (a popup menu) whose corner
    is at `point`; None when there is none (the window list of Windows does not show menus)."""
    code, out = s.xdotool("search", "--onlyvisible", "--name", ".*")
    for xid in out.split() if code == 0 else []:
        _, geo = s.xdotool("getwindowgeometry", xid)
        m = re.search(r"Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+)", geo, re.S)
        if m and (int(m.group(1)), int(m.group(2))) == point:
            return tuple(int(v) for v in m.groups())
    return None


def form_window(s, visible=True):
    found = s.find_windows(title=FORM_TITLE, visible=visible)
    return found[0] if found else None


def label_text(s, hwnd):
    """Text of the form's status line (its first static control)."""
    for _, _, cls, text, _ in s.children(hwnd):
        if cls.lower() == "static":
            return text
    return None


def start_driver(s, may_exit=False):
    wine_quiet(s, "reg", "delete", REG_KEY, "/f")
    prog = s.start("Tavrolix.exe")
    prog.may_exit = may_exit
    form = s.wait_window(title=FORM_TITLE, timeout=60)
    return prog, form


def screen_size(s):
    _, text = s.xdotool("getdisplaygeometry")
    w, h = text.split()
    return int(w), int(h)


def events(log, name):
    return [(int(f["x"]), int(f["y"]), int(f["keys"], 16))
            for f in (fields(line) for line in read_lines(log) if line.startswith(name + " "))]


def near(p, q, tolerance=1):
    return abs(p[0] - q[0]) <= tolerance and abs(p[1] - q[1]) <= tolerance


# ---- scenarios -----------------------------------------------------------------------------

def tavrolix_pen_moves_pointer(s):
    """Tablet on COM3 behind a silent COM1 and a COM2 that sends garbage; COM4 (another silent
    port) is never tried: found on COM3; then a tap and a stroke of the simulated pen reach a window as
    real presses and moves; the menu's tremble switch and the work-area dialog end up in the
    registry when the program ends."""
    tmp = s.out
    with SimTablet(os.path.join(tmp, "silent"), "silent") as silent, \
            SimTablet(os.path.join(tmp, "noise"), "garbage") as noise, \
            SimTablet(os.path.join(tmp, "tablet"), "w") as tablet, \
            SimTablet(os.path.join(tmp, "after"), "silent") as after, \
            com_ports(s, {1: silent.wine_end, 2: noise.wine_end, 3: tablet.wine_end,
                          4: after.wine_end}):
        target_log = s.new_log("target.log")
        s.move(5, 700)  # the real pointer stays off the target
        s.start(os.path.join(s.stage, "mouse_target.exe"), windows_path(target_log),
                150, 120, 700, 500)
        ready = s.wait_for(lambda: [l for l in read_lines(target_log) if l.startswith("ready")],
                           20, "the mouse target")[0]
        left, top, right, bottom = (int(v) for v in fields(ready)["rect"].split(","))

        prog, form = start_driver(s)
        label = s.wait_for(lambda: (label_text(s, form.hwnd) or "").startswith(CONNECTED)
                           and label_text(s, form.hwnd), 10, "the connected status")
        expect(label.startswith(CONNECTED + "3"), "status line %r, expected COM3" % label)
        s.screenshot("tablet-found")
        for name, port in (("COM1", silent), ("COM2", noise), ("COM3", tablet)):
            expect(port.probes() == 4, "%s got %d probes, expected one round of 4"
                   % (name, port.probes()))
        expect(after.received == b"", "COM4 was probed after the tablet was found")
        # The display counts down and hides; the driver lives on in the tray.
        s.wait_for(lambda: form_window(s) is None, 10, "the form to hide")
        # Without a window manager, Wine's hiding of a window returns only after its own time
        # limit (about 2 s); the menu commands below need the form's thread back.
        s.wait_for(lambda: s.ping(form.hwnd), 10, "the form's thread after hiding")
        expect(prog.exit_code() is None, "the driver ended although a tablet is connected")

        screen = screen_size(s)
        tap = (left + 150, top + 130)
        tablet.tap(*tap, screen=screen)
        s.wait_for(lambda: events(target_log, "lbuttonup"), 10, "the tap's release")
        downs, ups = events(target_log, "lbuttondown"), events(target_log, "lbuttonup")
        expect(len(downs) == 1 and near(downs[0], tap) and near(ups[0], tap),
               "tap at %s arrived as presses %s, releases %s" % (tap, downs, ups))

        path = [(left + 200, top + 200), (left + 450, top + 200), (left + 450, top + 380)]
        mark = len(read_lines(target_log))
        tablet.stroke(path, screen=screen)
        s.wait_for(lambda: len(events(target_log, "lbuttonup")) == 2, 10, "the stroke's release")
        lines = read_lines(target_log)[mark:]
        stroke = [fields(l) for l in lines if l.split(" ")[0] in ("move", "lbuttondown",
                                                                 "lbuttonup")]
        kinds = [l.split(" ")[0] for l in lines]
        expect(kinds.count("lbuttondown") == 1 and kinds.count("lbuttonup") == 1,
               "one press and one release expected in the stroke: %s" % kinds)
        moves = [((int(f["x"]), int(f["y"])), int(f["keys"], 16) & 1)
                 for f, k in zip(stroke, kinds) if k == "move"]
        # The pen comes down at the first point (the press reaches the system with the next
        # packet); the other corners are passed with the button held.
        expect(any(near(path[0], p) for p, _ in moves),
               "no move to the stroke's start %s among %s" % (path[0], moves))
        held = [p for p, button in moves if button]
        for corner in path[1:]:
            expect(any(near(corner, p) for p in held),
                   "the stroke's point %s is missing among the moves %s" % (corner, held))
        down = events(target_log, "lbuttondown")[-1]
        expect(abs(down[1] - path[0][1]) <= 1 and path[0][0] < down[0] <= path[1][0] + 1,
               "the press %s is not on the first segment" % (down,))
        s.screenshot("after-pen")

        # The side button: nothing while the right button is off, a right click once it is on.
        side = (left + 500, top + 100)
        tablet.side_click(*side, screen=screen)
        s.wait_for(lambda: [m for m in events(target_log, "move") if near(m, side)], 10,
                   "the pen over the side-button point")
        tablet.tap(left + 20, top + 20, screen=screen)  # a marker after the side click
        s.wait_for(lambda: len(events(target_log, "lbuttonup")) == 3, 10, "the marker tap")
        expect(not events(target_log, "rbuttondown") and not events(target_log, "rbuttonup"),
               "the side button clicked although the right button is off")
        s.post(form.hwnd, WM_COMMAND, CMD_RKEY, 0)
        s.wait_for(lambda: s.ping(form.hwnd), 10, "the right-button switch")
        tablet.side_click(*side, screen=screen)
        s.wait_for(lambda: events(target_log, "rbuttonup"), 10, "the right click")
        expect([near(e, side) for e in events(target_log, "rbuttondown")] == [True],
               "right presses %s, expected one at %s" % (events(target_log, "rbuttondown"),
                                                           side))

        # Tremble removal on, the work area's lower edge to 1000, then the program ends.
        s.post(form.hwnd, WM_COMMAND, CMD_RTREMBLE, 0)
        s.post(form.hwnd, WM_COMMAND, CMD_SETUP, 0)
        s.wait_window(title=SETUP_TITLE, timeout=10)
        # (Another process cannot read an edit's text through the window list; what the
        # fields show is checked in the form's Wine test.)
        edits = [c for c in s.children(form.hwnd) if c[2].lower() == "edit"]
        expect(len(edits) == 2, "the dialog has %d edit fields" % len(edits))
        s.screenshot("work-area-dialog")
        el, et, er, eb = edits[1][4]
        s.focus(s.x_window(SETUP_TITLE))
        s.click((el + er) // 2 - 10, (et + eb) // 2)
        s.key("End")
        s.key(*["BackSpace"] * 6)
        s.type_text("1000")
        ok = [c for c in s.children(form.hwnd) if c[2].lower() == "button" and c[3] == "OK"][0]
        bl, bt, br, bb = ok[4]
        s.click((bl + br) // 2, (bt + bb) // 2)
        s.wait_for(lambda: not s.find_windows(title=SETUP_TITLE), 10, "the dialog to hide")
        s.wait_for(lambda: s.ping(form.hwnd), 10, "the form's thread after hiding")
        expect(prog.exit_code() is None, "OK ended the driver although a tablet is connected")
        # A press on the tray icon opens its menu at the pointer; the last of its five items,
        # "结束程序(&C)", ends the program.
        # (Wine learns where the X pointer is only over one of its windows: the target.)
        menu_point = (left + 40, top + 40)
        s.move(*menu_point)
        s.wait_for(lambda: [m for m in events(target_log, "move") if m[:2] == menu_point], 10,
                   "the pointer at the menu's place")
        s.post(form.hwnd, WM_TRAY_CALLBACK, 1, WM_RBUTTONDOWN)
        ml, mt, mw, mh = s.wait_for(lambda: x_popup_at(s, menu_point), 10, "the tray menu")
        s.screenshot("tray-menu")
        s.click(ml + mw // 2, mt + mh - mh // 10)
        s.wait_exit(prog, timeout=20)
        values = registry_values(s, REG_KEY + r"\startup")
        expect(values == {"NoTremble": "1", "setpointx": "2950", "setpointy": "2000"},
               "registry after the end: %r" % values)


def tavrolix_no_tablet(s):
    """No tablet: a silent COM1, a COM3 that sends garbage, COM2 and COM4 fail to open. Four
    passes, "not found", the countdown,
    and the program ends by itself, leaving the default settings in the registry."""
    with SimTablet(os.path.join(s.out, "silent"), "silent") as silent, \
            SimTablet(os.path.join(s.out, "noise"), "garbage") as noise, \
            com_ports(s, {1: silent.wine_end, 3: noise.wine_end}):
        prog, form = start_driver(s, may_exit=True)
        text = s.wait_for(lambda: (label_text(s, form.hwnd) or "").startswith(NOT_FOUND)
                          and label_text(s, form.hwnd), 10, "the not-found status")
        s.screenshot("not-found")
        for name, port in (("COM1", silent), ("COM3", noise)):
            expect(port.probes() == 16, "%s got %d probes, expected 4 passes of 4"
                   % (name, port.probes()))
        s.wait_exit(prog, timeout=20)
        expect(prog.exit_code() == 0, "the driver ended with %s" % prog.exit_code())
        values = registry_values(s, REG_KEY + r"\startup")
        expect(values == {"NoTremble": "0", "setpointx": "2950", "setpointy": "50"},
               "registry after the end: %r (status was %r)" % (values, text))


def tavrolix_pen_writes_into_editor(s):
    """The user's road with a pen: the tablet on COM1, our target editor, the main program with
    its writing window. A tap of the pen puts the editor in front; 中 written with the pen in the
    writing box arrives in the editor, which keeps the focus."""
    import scenarios  # the main program's scenarios: editor, program, pen paths
    with SimTablet(os.path.join(s.out, "tablet"), "w") as tablet, \
            com_ports(s, {1: tablet.wine_end}):
        log = s.new_log("target.log")
        el, et, er, eb = scenarios.start_target(s, log)
        app, main, box = scenarios.start_writing(s)
        prog, form = start_driver(s)
        s.wait_for(lambda: (label_text(s, form.hwnd) or "").startswith(CONNECTED + "1"), 10,
                   "the tablet on COM1")
        s.wait_for(lambda: form_window(s) is None, 10, "the form to hide")
        s.wait_for(lambda: s.ping(form.hwnd), 10, "the form's thread after hiding")

        screen = screen_size(s)
        tablet.tap((el + er) // 2, (et + eb) // 2, screen=screen)
        s.wait_for(lambda: [l for l in read_lines(log) if l.startswith("mouse msg=lbuttonup")],
                   10, "the pen's tap in the editor")
        losses = len([l for l in read_lines(log) if l == "focus off"])
        l, t, r, b = box
        for stroke in scenarios.pen_paths(s)["中"]:
            tablet.stroke([(l + 12 + x * (r - l - 24) // 1024,
                            t + 12 + (900 - y) * (b - t - 24) // 1024) for x, y in stroke],
                          screen=screen)
        s.wait_for(lambda: "中" in scenarios.editor_texts(log), 20, "中 in the editor")
        s.screenshot("written-with-the-pen")
        expect(len([l for l in read_lines(log) if l == "focus off"]) == losses,
               "the editor lost the focus: %s" % read_lines(log))
        scenarios.quit_program(s, app, main)


SCENARIOS = {f.__name__: f for f in (tavrolix_pen_moves_pointer, tavrolix_no_tablet,
                                     tavrolix_pen_writes_into_editor)}


if __name__ == "__main__":
    # The end-to-end runner of tests/e2e, pointed at these scenarios.
    import run_scenario  # noqa: E402
    run_scenario.scenarios = sys.modules[__name__]
    sys.exit(run_scenario.main())

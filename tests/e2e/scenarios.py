"""The end-to-end scenarios. Each takes a harness.Session that has cleaned the prefix (no
leftover programs, no scrivlet.ini) and ends every Wine process afterwards."""

import contextlib
import glob
import os
import re
import shutil
import struct
import subprocess
import zipfile

import harness
import ids
from harness import ScenarioFailed, fields, read_lines, windows_path

MAIN_CLASS = "ZaveDedAdo"
MAIN_TITLE = "Scrivlet"
ALREADY_RUNNING = "青笺墨客已经启动,请点确定"
PARLIVO_TITLE = "Parlivo 控制面板"
# A new process under a busy Wine server can take many seconds to show its first window: a whole
# scenario with the panel usually takes 7-11 s, but once the panel alone took more than 20 s.
PARLIVO_START_TIMEOUT = 60
TARGET_TITLE = "E2E Target 编辑器"
CMD_EXIT = ids.ID_EXIT
CMD_PEN_SETTINGS = ids.ID_PEN_SETTINGS
CMD_BOARD_OPTIONS = ids.ID_BOARD_OPTIONS
SHEET_TITLE = "参数设置"
BOARD_OPTIONS_TITLE = "结果板"
CMD_LEARN = ids.ID_LEARN
WM_CHAR = 0x0102
LEARN_TITLE = "单字学习"
LEARN_FILE = "scvlearn.dat"
LEARN_TYPE_PROMPT = "请用任何一种输入法输入您要学习的字"
LEARN_WRITE_PROMPT = "请按您的书写习惯在书写框内输入要学习的字"
LEARN_KEPT = "学习成功，以后将按您的写法识别这个字"
LEARN_AGAIN = "您想再学一遍吗?"
PERSONAL_DAMAGED = "个人字样文件 "
WM_COMMAND = 0x0111
WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020


def expect(condition, message):
    if not condition:
        raise ScenarioFailed(message)


def log_lines(path, prefix):
    return [line for line in read_lines(path) if line.startswith(prefix + " ")]


def start_target(s, log, place=(560, 300, 420, 260)):
    """The e2e target editor at (x, y, width, height); returns its edit's screen rectangle."""
    s.start("e2e_target.exe", windows_path(log), *place)
    ready = s.wait_for(lambda: log_lines(log, "ready"), 20, "the target editor")[0]
    return tuple(int(v) for v in fields(ready)["rect"].split(","))


# ---- SysTap32 with real X input ------------------------------------------------------------

def tap_records_and_verdicts(s):
    target_log, tap_log = s.new_log("target.log"), s.new_log("tap.log")
    left, top, right, bottom = start_target(s, target_log)
    mid = (left + right) // 2
    # Left-button records over the left half of the edit are swallowed.
    s.start("e2e_tap.exe", windows_path(tap_log), "--swallow", left, top, mid, bottom)
    s.wait_for(lambda: log_lines(tap_log, "ready"), 20, "the tap receiver")

    def records(message, x, y):
        return [fields(r) for r in log_lines(tap_log, "mouse")
                if fields(r)["msg"] == message and fields(r)["x"] == str(x) and fields(r)["y"] == str(y)]

    y = (top + bottom) // 2
    x1 = (left + mid) // 2
    s.click(x1, y)
    down = s.wait_for(lambda: records("0x0201", x1, y), 10, "the swallowed press record")[0]
    up = s.wait_for(lambda: records("0x0202", x1, y), 10, "the swallowed release record")[0]
    expect(records("0x0200", x1, y), "no move record at the pointer's new place")
    expect(int(down["state"], 16) & 1 == 1, "press record without the left-button bit: %s" % down)
    expect(int(up["state"], 16) & 1 == 0, "release record with the left-button bit: %s" % up)
    expect(down["answer"] == "1" and up["answer"] == "1", "the receiver did not swallow")

    x2 = (mid + right) // 2
    s.click(x2, y)
    s.wait_for(lambda: records("0x0202", x2, y), 10, "the passed release record")
    s.wait_for(lambda: log_lines(target_log, "mouse msg=lbuttonup"), 10,
               "the passed click in the editor")
    presses = [fields(line) for line in log_lines(target_log, "mouse msg=lbuttondown")]
    # The swallowed click came first; had it got through, the editor would show two presses.
    expect(len(presses) == 1, "the editor saw %d presses, expected only the passed one: %s"
           % (len(presses), presses))
    expect((int(presses[0]["x"]), int(presses[0]["y"])) == (x2 - left, y - top),
           "the passed click landed at %s, expected %s" % (presses[0], (x2 - left, y - top)))

    # Keys are reported (and passed): press and release words of 'a'.
    s.focus(s.x_window(TARGET_TITLE))
    s.type_text("ab")
    s.wait_for(lambda: "text ab" in read_lines(target_log), 10, "'ab' in the editor")
    keys = [fields(line) for line in log_lines(tap_log, "key") if fields(line)["vk"] == "0x41"]
    words = [int(k["word"], 16) for k in keys]
    expect(len(words) == 2, "key records of A: %s" % keys)
    expect(words[0] & 0xC0000000 == 0 and words[1] & 0xC0000000 == 0xC0000000,
           "press/release bits of A wrong: %s" % [hex(w) for w in words])
    expect(words[0] & 0xFFFF == 1 and (words[0] >> 16) & 0xFF != 0,
           "repeat count or scan code missing: %#x" % words[0])
    s.screenshot("target-after-input")


def tap_modifier_keys(s):
    """Shift, Ctrl and Alt, left and right, typed on the X keyboard: the key records carry the
    codes the focused editor receives (0x10, 0x11, 0x12), in the same order and direction."""
    target_log, tap_log = s.new_log("target.log"), s.new_log("tap.log")
    start_target(s, target_log)
    s.start("e2e_tap.exe", windows_path(tap_log))
    s.wait_for(lambda: log_lines(tap_log, "ready"), 20, "the tap receiver")
    keys = ("Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R")
    s.focus(s.x_window(TARGET_TITLE))
    s.key(*keys)

    def editor_keys():
        return [(line.split()[0], int(fields(line)["vk"], 16)) for line in read_lines(target_log)
                if line.startswith(("keydown ", "keyup "))]

    def tap_keys():
        words = [fields(line) for line in log_lines(tap_log, "key")]
        return [("keyup" if int(w["word"], 16) >> 31 else "keydown", int(w["vk"], 16))
                for w in words]
    want = 2 * len(keys)
    s.wait_for(lambda: len(editor_keys()) >= want, 10, "%d key messages in the editor" % want)
    # The count is not fixed (a right-hand modifier arrives as two presses and two releases) and
    # either side may still be taking in the last ones: the same sequence on both sides counts.
    s.wait_for(lambda: tap_keys() == editor_keys(), 10,
               lambda: "the same key records as the editor's messages: records %s, the editor got %s"
               % ([(d, hex(v)) for d, v in tap_keys()], [(d, hex(v)) for d, v in editor_keys()]))
    recorded = tap_keys()
    expect({v for _, v in recorded} == {0x10, 0x11, 0x12},
           "modifier codes in the records: %s" % sorted(hex(v) for _, v in recorded))


# ---- the program ---------------------------------------------------------------------------

def bmp_size(path):
    """Width and height of a bitmap file as the splash reads them (16-bit, unsigned)."""
    with open(path, "rb") as f:
        data = f.read(26)
    expect(data[:2] == b"BM", "%s is not a bitmap file" % path)
    header_size = struct.unpack_from("<I", data, 14)[0]
    if header_size in (40, 108, 124):
        w, h = struct.unpack_from("<ii", data, 18)
    else:
        w, h = struct.unpack_from("<HH", data, 18)
    return w & 0xFFFF, h & 0xFFFF


def screen_size(s):
    code, text = s.xdotool("getdisplaygeometry")
    w, h = text.split()
    return int(w), int(h)


def start_program(s):
    prog = s.start("scrivlet.exe")
    main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=30)
    # Start-up has finished (hook registration, speech program) once the loop answers.
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    return prog, main


def quit_program(s, prog, main):
    s.post(main.hwnd, WM_COMMAND, CMD_EXIT, 0)
    s.wait_exit(prog, timeout=20)


def wait_splash(s, timeout=15):
    """The splash: a window exactly the size of welcome.bmp plus its 2-pixel frame, centred."""
    w, h = bmp_size(os.path.join(s.stage, "welcome.bmp"))
    sw, sh = screen_size(s)
    x, y = sw // 2 - w // 2 - 2, sh // 2 - h // 2 - 2
    rect = (x, y, x + w + 4, y + h + 4)

    def splash():
        shown = [win for win in s.find_windows() if win.rect == rect]
        return shown[0] if shown else None
    return s.wait_for(splash, timeout, "the splash at %s" % (rect,))


def app_start_splash_main(s):
    prog = s.start("scrivlet.exe")
    sp = wait_splash(s)
    expect(not s.find_windows(MAIN_CLASS, MAIN_TITLE),
           "the main window is shown while the splash is up")
    s.screenshot("splash")
    main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=15)
    expect(not [win for win in s.find_windows() if win.hwnd == sp.hwnd],
           "the splash is still shown beside the main window")
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    s.screenshot("main-window")
    quit_program(s, prog, main)
    s.wait_no_window(MAIN_CLASS, MAIN_TITLE)


def message_box_starting(s, text):
    """message_box for a static whose text starts with `text`."""
    kids = s.children("all")
    for parent, _, cls, label, _ in kids:
        if cls.lower() == "static" and label.startswith(text):
            buttons = [k for k in kids if k[0] == parent and k[2].lower() == "button"]
            return parent, (buttons[0] if buttons else None)
    return None


def message_box(s, text):
    """A window with a static child whose text is exactly `text`: (its hwnd, OK button)."""
    kids = s.children("all")
    for parent, _, cls, label, _ in kids:
        if cls.lower() == "static" and label == text:
            buttons = [k for k in kids if k[0] == parent and k[2].lower() == "button"]
            return parent, (buttons[0] if buttons else None)
    return None


def app_second_instance(s):
    first, main = start_program(s)
    before = s.ini_bytes()
    expect(before is not None, "no %s after start-up" % "scrivlet.ini")
    s.post(main.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0)
    s.wait_for(lambda: any(win.iconic for win in s.find_windows(MAIN_CLASS, MAIN_TITLE,
                                                                  visible=None)),
               10, "the first copy to be minimised")

    second = s.start("scrivlet.exe", name="scrivlet-second")
    box, ok = s.wait_for(lambda: message_box(s, ALREADY_RUNNING), 20, "the already-running box")
    s.screenshot("already-running")
    mains = s.find_windows(MAIN_CLASS, visible=None)
    expect(len(mains) == 1, "the second copy created a main window: %s" % mains)
    expect(not mains[0].iconic, "the first copy was not restored")
    expect(ok is not None, "the box has no OK button")
    bl, bt, br, bb = ok[4]
    s.click((bl + br) // 2, (bt + bb) // 2)
    s.wait_exit(second, timeout=15)
    expect(s.ini_bytes() == before, "the second copy changed scrivlet.ini")
    expect(first.exit_code() is None and s.ping(main.hwnd), "the first copy did not survive")

    # In the tray (its own button, clicked): another copy brings the bar back from there.
    s.click(*centre(bar_button(s, main, "MinMize")))
    s.wait_for(lambda: not s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar in the tray")
    third = s.start("scrivlet.exe", name="scrivlet-third")
    box, ok = s.wait_for(lambda: message_box(s, ALREADY_RUNNING), 20, "the already-running box")
    s.wait_for(lambda: s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar back from the tray")
    s.click(*centre(ok[4]))
    s.wait_exit(third, timeout=15)
    quit_program(s, first, main)

    # Two copies started at the same instant: one runs, the other says so and ends.
    s.wait_no_window(MAIN_CLASS, MAIN_TITLE)
    pair = [s.start("scrivlet.exe", name="scrivlet-a"), s.start("scrivlet.exe", name="scrivlet-b")]
    for p in pair:
        p.may_exit = True  # either may be the one that stays out
    box, ok = s.wait_for(lambda: message_box(s, ALREADY_RUNNING), 40, "the already-running box")
    main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=30)
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    s.screenshot("simultaneous-start")
    bl, bt, br, bb = ok[4]
    s.click((bl + br) // 2, (bt + bb) // 2)
    s.wait_for(lambda: any(p.exit_code() is not None for p in pair), 15, "one copy to end")
    ended = [p for p in pair if p.exit_code() is not None]
    running = [p for p in pair if p.exit_code() is None]
    expect(len(ended) == 1 and ended[0].exit_code() == 0, "not one copy ended with 0: %s" %
           [p.exit_code() for p in pair])
    expect(len(running) == 1, "no copy kept running")
    mains = s.find_windows(MAIN_CLASS, visible=None)
    expect(len(mains) == 1, "two copies have a main window: %s" % mains)
    expect(not message_box(s, ALREADY_RUNNING), "a second already-running box")
    running[0].may_exit = False
    quit_program(s, running[0], main)


# Every key the settings store owns, with its default, as written at exit.
DEFAULTS_AT_EXIT = {
    "PenTrack": {"PenColor": "16711680", "PenWidth": "2"},
    "VizParam": {"RecogKernal": "1", "CodeFlag": "0", "FullHalf": "2", "ContinueWrite": "1",
                 "WritePace": "1000", "TempMouse": "300", "MatchRange": "1", "PenState": "4",
                 "Brush_Pen": "0"},
    "FlyBar": {"BarColor": "12632256", "ButtonSize": "2", "BorderFlag": "0",
               "ButtonIndexWhole": "0 1 2 3 4 5 6 7", "ButtonIndex": "0 1 2 3 4 5 6 7",
               "DisplayHint": "1"},
    "System": {"QuickWindowNumber": "0", "ScreenOrFix": "1", "SendState": "1", "LearnFlag": "1",
               "BoardWnd": "1"},
    "Parlivo": {"ParlivoFlag": "0"},  # the scenario starts with 0 to keep the speech program out
    # The writing window always opens at (200, 200), 300 x 300 (the default way of writing is the
    # writing window), and the file keeps where it was when it closed; the number of boxes stays
    # the default until the user chooses one.
    "FixWriteWindow": {"主窗口left": "200", "主窗口top": "200", "主窗口宽度": "300",
                       "主窗口高度": "300", "主窗口状态": "1"},
    "书写框": {"书写框数目": "2", "书写框背景颜色": "15", "书写笔": "0"},
    "BoardWin": {"插入方式": "0", "联想状态": "1", "多字词联想状态": "1",
                 "利用联想调整结果状态": "1", "发送方式": "0", "拼音模式": "0"},
}


def missing_or_wrong(ini, wanted):
    bad = []
    for section, keys in wanted.items():
        for key, value in keys.items():
            got = (ini or {}).get(section, {}).get(key)
            if got != value:
                bad.append("[%s] %s=%r (want %r)" % (section, key, got, value))
    return bad


def app_settings_at_load_and_exit(s):
    # 1. Only the speech flag in the file: at load the two colours are written, nothing else.
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}})
    prog, main = start_program(s)
    ini = s.read_ini()
    expect(ini == {"Parlivo": {"ParlivoFlag": "0"}, "PenTrack": {"PenColor": "16711680"},
                   "FlyBar": {"BarColor": "12632256"}},
           "at load the file should gain exactly the two colours; it is %r" % ini)
    quit_program(s, prog, main)
    ini = s.read_ini()
    bad = missing_or_wrong(ini, DEFAULTS_AT_EXIT)
    expect(not bad, "keys not written at exit: %s" % "; ".join(bad))
    expect("HotKey" not in ini, "hot keys were written")

    # 2. Invalid values are repaired and written back at load; valid odd ones stay.
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"},
                 "VizParam": {"PenState": "3", "WritePace": "199", "MatchRange": "9"},
                 "FlyBar": {"DisplayHint": "5", "ButtonIndex": "7 6"},
                 "System": {"BoardWnd": "5"}})
    prog, main = start_program(s)
    ini = s.read_ini()
    bad = missing_or_wrong(ini, {"VizParam": {"PenState": "4", "WritePace": "1000",
                                              "MatchRange": "9"},
                                 "FlyBar": {"DisplayHint": "1", "ButtonIndex": "7 6"},
                                 "System": {"BoardWnd": "1"}})
    expect(not bad, "repairs at load: %s" % "; ".join(bad))
    quit_program(s, prog, main)
    bad = missing_or_wrong(s.read_ini(), {"VizParam": {"MatchRange": "9", "PenState": "4"},
                                          "FlyBar": {"ButtonIndex": "0 1 2 3 4 5 6 7"}})
    expect(not bad, "values at exit: %s" % "; ".join(bad))


def wait_parlivo_panel(s):
    try:
        return s.wait_window(title=PARLIVO_TITLE, timeout=PARLIVO_START_TIMEOUT)
    except ScenarioFailed as e:
        raise ScenarioFailed("%s; Parlivo.exe processes: %s" % (e, s.running("Parlivo.exe")))


def app_parlivo_on(s):
    s.write_ini({"Parlivo": {"ParlivoFlag": "1"}})
    prog, main = start_program(s)
    wait_parlivo_panel(s)
    s.screenshot("parlivo-started")
    quit_program(s, prog, main)
    s.wait_no_window(title=PARLIVO_TITLE, timeout=15)
    s.wait_for(lambda: not s.running("Parlivo.exe"), 15, "the speech program to end")


def app_parlivo_off(s):
    # A speech program the user started himself: the flag does not start another, but the exit
    # still asks the panel to close.
    own = s.start(os.path.join("Parlivo", "Parlivo.exe"), name="parlivo-own")
    wait_parlivo_panel(s)
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}})
    prog, main = start_program(s)
    expect(len(s.running("Parlivo.exe")) == 1,
           "with ParlivoFlag=0 a speech program was started: %s" % s.running("Parlivo.exe"))
    own.may_exit = True
    quit_program(s, prog, main)
    s.wait_no_window(title=PARLIVO_TITLE, timeout=15)
    s.wait_exit(own, timeout=15)


# ---- writing into the editor -----------------------------------------------------------------

WM_COMMAND_SHOW_SYMBOLS = ids.ID_BOARD_SHOW_SYMBOLS
WM_COMMAND_TOGGLE_ASSOCIATION = ids.ID_BOARD_ASSOCIATION
USER_CLIPBOARD = "用户自己的剪贴板"


def pen_paths(s):
    """{character: strokes} of the pen-path file staged beside the programs (1024-unit square,
    y up), from the same stroke medians the recognizer is built from."""
    paths = {}
    with open(os.path.join(s.stage, "pen-paths.txt"), "rb") as f:
        for line in f.read().decode("gbk").splitlines():
            ch, _, rest = line.partition(" ")
            paths[ch] = [[tuple(int(v) for v in p.split(",")) for p in stroke.split()]
                         for stroke in rest.split(";")]
    return paths


def start_writing(s, speech=False, board=None):
    """The program with its writing window, the default way of writing: (program, main window,
    the writing box's screen rectangle). `board`: keys of the ini's BoardWin section."""
    sections = {"Parlivo": {"ParlivoFlag": "1" if speech else "0"},
                "System": {"ScreenOrFix": "1"}, "书写框": {"书写框数目": "1"}}
    if board:
        sections["BoardWin"] = board
    s.write_ini(sections)
    prog, main = start_program(s)
    writing = s.wait_window("FixWriteWnd", "书写窗")
    box = s.wait_for(lambda: next((k[4] for k in s.children(writing.hwnd)
                                   if k[2] == "WriteWindow"), None), 10, "the writing box")
    return prog, main, box


def densified(points, step=5):
    """The polyline with points at most `step` pixels apart along each segment. A busy display
    driver keeps only the newest of several pointer moves waiting for it; with the pen path's
    own sparse points a dropped corner would change the character's shape, with dense points it
    only rounds the corner by a few pixels, as a real pen's stream would."""
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, -(-max(abs(x1 - x0), abs(y1 - y0)) // step))
        out += [(x0 + (x1 - x0) * i // n, y0 + (y1 - y0) * i // n) for i in range(1, n + 1)]
    return out


def write_in_box(s, box, strokes):
    """Draws the strokes into the box's screen rectangle with real X pointer input: one xdotool
    run for the whole character, with a steady pace between the points, so that a busy machine
    starting a program for every point cannot stretch a pause between strokes into the end of
    the character."""
    l, t, r, b = box
    args = []
    for stroke in strokes:
        pts = densified([(l + 12 + x * (r - l - 24) // 1024,
                          t + 12 + (900 - y) * (b - t - 24) // 1024) for x, y in stroke])
        args += ["mousemove", pts[0][0], pts[0][1], "mousedown", 1]
        for x, y in pts[1:]:
            args += ["sleep", "0.004", "mousemove", x, y]
        args += ["sleep", "0.01", "mouseup", 1, "sleep", "0.03"]
    s.xdotool(*args)


def focus_losses(s, log):
    """How often the editor has lost the focus so far, once a click into it has been handled."""
    s.wait_for(lambda: log_lines(log, "mouse msg=lbuttonup"), 10, "the click into the editor")
    return len([line for line in read_lines(log) if line == "focus off"])


def foreground(s):
    """The handle of the foreground window, 0 when there is none."""
    return int(s.post_tool("foreground")[1].strip() or "0", 16)


def work_in_editor(s, log, at=None):
    """The user clicks into the editor (at its centre, or at `at`), which then has the foreground
    and the keyboard focus: (its frame's handle, its focus losses so far)."""
    ready = fields(log_lines(log, "ready")[0])
    el, et, er, eb = (int(v) for v in ready["rect"].split(","))
    s.click(*(at or ((el + er) // 2, (et + eb) // 2)))
    frame = int(ready["hwnd"], 16)
    s.wait_for(lambda: foreground(s) == frame, 10, "the editor in the foreground")
    return frame, focus_losses(s, log)


def editor_texts(log):
    return [line[5:] for line in read_lines(log) if line.startswith("text ")]


def in_editor(log, what):
    """A wait's description that ends with the editor's last texts when the wait fails."""
    return lambda: "%s (the editor's last texts: %s)" % (what, editor_texts(log)[-3:])


def board_bars(s, main):
    """The board's pick bars (class SelectOrThinkBar) by their place, top first."""
    bars = [k for k in s.children(main.hwnd) if k[2] == "SelectOrThinkBar"]
    return sorted(bars, key=lambda k: (k[4][1], k[4][0]))


def cell_size(s, main):
    """The board's cell size: the candidate bar is 11 cells and a pixel wide."""
    l, _, r, _ = board_bars(s, main)[0][4]
    return (r - l - 1) // 11


def shows_text(s, bar):
    """Whether a bar shows characters: more colours on the screen inside its frame than the
    background's."""
    l, t, r, b = bar[4]
    code = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d"
                           % (r - l - 4, b - t - 4, l + 2, t + 2), "-format", "%k", "info:"],
                          env=s.env, capture_output=True, stdin=subprocess.DEVNULL, timeout=30)
    colours = code.stdout.decode().strip()
    return colours.isdigit() and int(colours) > 2


# ---- menus, chosen with the pointer ---------------------------------------------------------
# A menu has no window in the Windows list another process can read, and its items no
# rectangles: its X window is the one that appeared, its items are the bands of rows that differ
# from its background on the screen (separators, two rows high, are left out).
# The items of the menus, top to bottom, separators left out.
PARAM_MENU = ["书写窗(1)", "签名窗", "模拟键盘", "自定义词库", "单字学习", "系统设置", "版权声明",
              "帮助(&H)", "退出"]
SETTINGS_MENU = ["书写参数设置...", "系统参数设置...", "选项对话框"]
TRAY_MENU = ["显示飞行条", "选项对话框", "单字学习", "自定义词库", "退出"]
BAR_SYSTEM_MENU_TOP = ["系统参数设置...", "显示启动画面", "退出"]  # before the default items
# The three default items the window keeps (Wine's texts), then ours.
WRITING_SYSTEM_MENU_TOP = ["移动", "大小", "最小化", "窗口总在最上面", "一个书写框", "两个书写框",
                           "三个书写框"]


def x_windows(s):
    """{X window id: (left, top, width, height)} of the visible X windows."""
    code, out = s.xdotool("search", "--onlyvisible", "--name", ".*")
    found = {}
    for xid in out.split() if code == 0 else []:
        _, geo = s.xdotool("getwindowgeometry", xid)
        m = re.search(r"Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+)", geo, re.S)
        if m:
            found[xid] = tuple(int(v) for v in m.groups())
    return found


def menu_items(s, before, label, names):
    """The menu that opened since `before` (x_windows then), once it shows at least as many
    items as `names`: the screen centres of its items, top to bottom."""
    def opened():
        # The tallest of the new windows (a button's hint may show beside it).
        new = [g for x, g in x_windows(s).items() if x not in before and g[3] > 30]
        return max(new, key=lambda g: g[3]) if new else None
    menu = s.wait_for(opened, 10, "the menu for %s" % label)
    seen = []

    def drawn():
        seen[:] = item_bands(s, menu, label)
        return len(seen) >= len(names)
    s.wait_for(drawn, 10, lambda: "the items of %s (%d seen)" % (label, len(seen)))
    return seen


def item_bands(s, menu, label):
    left, top, w, h = menu
    path = s.screenshot(label)
    inset = 3
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w - 2 * inset, h - 2 * inset,
                                                                    left + inset, top + inset),
                          "+repage", "-colorspace", "Gray", "-depth", "8", "gray:-"],
                         capture_output=True, stdin=subprocess.DEVNULL, timeout=30).stdout
    cw, ch = w - 2 * inset, h - 2 * inset
    expect(len(out) == cw * ch, "the menu's picture for %s" % label)
    rows = [out[y * cw:(y + 1) * cw] for y in range(ch)]
    background = max(set(out), key=out.count)
    marked = [any(abs(v - background) > 40 for v in row) for row in rows]
    bands, start = [], None
    for y, m in enumerate(marked + [False]):
        if m and start is None:
            start = y
        elif not m and start is not None:
            if y - start > 3:
                bands.append((left + inset + cw // 3, top + inset + (start + y) // 2))
            start = None
    return bands


def choose(s, items, names, name):
    """Clicks the item `name` of a menu whose first items are `names`, given the centres `items`
    found on the screen."""
    s.click(*items[names.index(name)])


def click_cell(s, bar, index, c):
    l, t, r, b = bar[4]
    s.click(l + c * index + 1 + c // 2, t + 1 + c // 2)


def board_write_pick_and_symbols(s):
    log = s.new_log("target.log")
    start_target(s, log)
    s.post_tool("clip-set", USER_CLIPBOARD, check=True)
    prog, main, box = start_writing(s)
    frame, losses = work_in_editor(s, log)

    paths = pen_paths(s)
    write_in_box(s, box, paths["中"])
    s.wait_for(lambda: "中" in editor_texts(log), 20, "中 in the editor")
    s.screenshot("written")
    c = cell_size(s, main)

    # The association bar offers what follows 中; a pick there is sent like a typed character.
    s.post(main.hwnd, WM_COMMAND, WM_COMMAND_TOGGLE_ASSOCIATION, 0)
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the board")
    click_cell(s, board_bars(s, main)[1], 0, c)
    s.wait_for(lambda: len(editor_texts(log)[-1]) == 2, 10,
               in_editor(log, "an association character after 中"))

    # 中 once more; its third candidate replaces it: Backspace, then the candidate.
    write_in_box(s, box, paths["中"])
    s.wait_for(lambda: editor_texts(log)[-1].endswith("中") and len(editor_texts(log)[-1]) == 3,
               20, in_editor(log, "the second 中"))
    texts_before = len(editor_texts(log))
    click_cell(s, board_bars(s, main)[0], 2, c)
    s.wait_for(lambda: len(editor_texts(log)[-1]) == 3 and not editor_texts(log)[-1].endswith("中"),
               10, in_editor(log, "the third candidate to replace 中"))
    expect(any(len(t) == 2 for t in editor_texts(log)[texts_before:]),
           "no Backspace before the candidate: %s" % editor_texts(log))

    # The symbol bar: the full-width space, Enter, Backspace.
    s.post(main.hwnd, WM_COMMAND, WM_COMMAND_SHOW_SYMBOLS, 0)
    s.wait_for(lambda: len(board_bars(s, main)) == 3, 10, "the symbol bar")
    symbols = board_bars(s, main)[-1]
    before = editor_texts(log)[-1]
    click_cell(s, symbols, 9, c)  # □
    s.wait_for(lambda: editor_texts(log)[-1] == before + "\u3000", 10, "the full-width space")
    click_cell(s, symbols, 0, c)  # ↙
    s.wait_for(lambda: log_lines(log, "keydown vk=0x0d"), 10, "the Enter key")
    click_cell(s, symbols, 8, c)  # ←
    s.wait_for(lambda: log_lines(log, "keydown vk=0x08"), 10, "the Backspace key")
    s.screenshot("board")

    # The user's clipboard text is back, and the editor never lost the focus.
    s.wait_for(lambda: s.post_tool("clip-get")[1].strip() == USER_CLIPBOARD, 10,
               "the user's clipboard text back")
    expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
    expect(foreground(s) == frame, "the editor lost the foreground")
    quit_program(s, prog, main)


def board_echo_to_speech(s):
    """With the speech program running, what is sent to the editor is echoed to its panel."""
    log = s.new_log("target.log")
    start_target(s, log)
    prog, main, box = start_writing(s, speech=True)
    panel = wait_parlivo_panel(s)
    edit = s.wait_for(lambda: next((k[1] for k in s.children(panel.hwnd)
                                    if k[2].lower() == "edit"), None), 15, "the panel's edit")
    _, losses = work_in_editor(s, log)
    write_in_box(s, box, pen_paths(s)["中"])
    s.wait_for(lambda: "中" in editor_texts(log), 20, "中 in the editor")
    s.wait_for(lambda: "中" in s.post_tool("text", edit)[1], 10, "中 echoed to the speech panel")
    expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
    quit_program(s, prog, main)


def board_no_target_then_later(s):
    """Written before any application has been in front (only the program's own windows): the
    character waits, and goes out with the next one once the user works in the editor."""
    prog, main, box = start_writing(s)
    paths = pen_paths(s)
    write_in_box(s, box, paths["中"])
    # Its candidates show that it was recognised; nothing had a place to go.
    s.wait_for(lambda: shows_text(s, board_bars(s, main)[0]), 10, "the candidates of 中")

    log = s.new_log("target.log")
    start_target(s, log)
    _, losses = work_in_editor(s, log)
    write_in_box(s, box, paths["国"])
    s.wait_for(lambda: "中国" in editor_texts(log), 20, "中国 in the editor")
    expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
    quit_program(s, prog, main)


def bar_button(s, main, name):
    """The screen rectangle of one of the main bar's buttons, by its window text."""
    return s.wait_for(lambda: next((k[4] for k in s.children(main.hwnd)
                                    if k[2] == "PseudoBmpButton" and k[3] == name), None),
                      10, "the bar button %r" % name)


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def main_rect(s, main):
    return next(w.rect for w in s.find_windows(MAIN_CLASS, MAIN_TITLE, visible=None)
                if w.hwnd == main.hwnd)


def drag(s, start, end, steps=5):
    """A left-button drag with real pointer input, in a few moves."""
    s.move(*start)
    s.xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        s.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
    s.xdotool("mouseup", 1)


def bar_buttons_drag_and_tray(s):
    """The bar's buttons with real clicks: delete takes the last character back in the editor,
    the symbol button shows the symbol bar, the bar follows a drag by its own area, minimise
    hides it with its icon in the tray and a click on the icon brings it back. The editor keeps
    the focus throughout."""
    log = s.new_log("target.log")
    start_target(s, log)
    prog, main, box = start_writing(s)
    frame, losses = work_in_editor(s, log)

    write_in_box(s, box, pen_paths(s)["中"])
    s.wait_for(lambda: editor_texts(log) and editor_texts(log)[-1] == "中", 20, "中 in the editor")
    s.click(*centre(bar_button(s, main, "zhuDel")))
    s.wait_for(lambda: editor_texts(log)[-1] == "", 10, "the Backspace of the delete button")
    expect(log_lines(log, "keyup vk=0x08"), "the Backspace key was left down")

    s.click(*centre(bar_button(s, main, "zhuSgn")))
    s.wait_for(lambda: len(board_bars(s, main)) == 3, 10, "the symbol bar")

    # The bar follows a drag by its own area (the row between its buttons and the board) and
    # one by the board, by as much as the pointer moved.
    def row_point():
        board = next(k[4] for k in s.children(main.hwnd) if k[3] == "VizBoard")
        row = bar_button(s, main, "Param")[3]
        expect(row < board[1], "no row of the bar's own between the buttons and the board")
        return board[0] + 60, row

    def board_point():
        board = next(k[4] for k in s.children(main.hwnd) if k[3] == "VizBoard")
        return board[2] - 6, board[1] + 8

    for where, dx, dy in ((row_point, -100, 150), (board_point, 60, -40)):
        before = main_rect(s, main)
        x, y = where()
        drag(s, (x, y), (x + dx, y + dy))
        s.wait_for(lambda: main_rect(s, main)[:2] == (before[0] + dx, before[1] + dy), 10,
                   lambda: "the bar dragged from %s by %d, %d: now %s"
                   % (before, dx, dy, main_rect(s, main)))
    s.screenshot("dragged")

    expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
    s.click(*centre(bar_button(s, main, "MinMize")))
    s.wait_for(lambda: not s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar to hide")
    icon = s.wait_for(lambda: next((k[4] for k in s.children("all")
                                    if k[2] == "__winex11_tray_icon"), None), 10, "the tray icon")
    s.screenshot("in-tray")
    # A right click on the icon opens its menu, whose "显示飞行条" brings the bar back; so does a
    # left click. Each takes the foreground to the tray, and the editor gets it back.
    before = x_windows(s)
    s.click(*centre(icon), button=3)
    choose(s, menu_items(s, before, "tray-menu", TRAY_MENU), TRAY_MENU, "显示飞行条")
    s.wait_for(lambda: s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar back from the menu")
    s.wait_for(lambda: foreground(s) == frame, 10, "the editor in the foreground again")
    s.click(*centre(bar_button(s, main, "MinMize")))
    s.wait_for(lambda: not s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar to hide again")
    icon = s.wait_for(lambda: next((k[4] for k in s.children("all")
                                    if k[2] == "__winex11_tray_icon"), None), 10, "the tray icon")
    s.click(*centre(icon))
    s.wait_for(lambda: s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar back from the tray")
    s.wait_for(lambda: not any(k[2] == "__winex11_tray_icon" for k in s.children("all")), 10,
               "the tray icon to go")
    s.wait_for(lambda: foreground(s) == frame, 10,
               "the editor in the foreground again")
    s.wait_for(lambda: read_lines(log)[-1] == "focus on", 10, "the editor's focus back")
    losses = focus_losses(s, log)

    # Back in the editor: the next character still arrives there.
    write_in_box(s, box, pen_paths(s)["人"])
    s.wait_for(lambda: editor_texts(log)[-1] == "人", 20, "人 in the editor")
    s.screenshot("restored")
    expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
    expect(foreground(s) == frame, "the editor lost the foreground")
    quit_program(s, prog, main)
# ---- the soft keyboard, the user word library and the word popup ------------------------------

CMD_PC_KEYBOARD = ids.ID_KEYBOARD_FIRST
CMD_USER_WORDS = ids.ID_USER_WORDS
IDN_BOARD_OPTION = ids.IDN_BOARD_OPTION
WORD_POPUP_CLASS = "Afx:0:0:0:0"


def user_words(s, words):
    """Puts a "selfdef.dat" with these words beside the program; returns its path."""
    path = os.path.join(s.stage, "selfdef.dat")
    data = struct.pack("<H", len(words)) + b"".join(w.encode("gbk") + b"\n" for w in words)
    with open(path, "wb") as f:
        f.write(data)
    return path


def key_of(s, keyboard, label):
    keys = [k for k in s.children(keyboard.hwnd) if k[2] == "PseudoButton" and k[3] == label]
    return keys[0] if keys else None


def library_keyboard_and_user_words(s):
    """Soft keyboard keys and a word of the user's library reach the editor, which keeps the
    focus: "q", a latched Shift's "Q", Backspace as a key, then "北京大学" sent from the library."""
    words = user_words(s, ["北京大学"])
    try:
        log = s.new_log("target.log")
        start_target(s, log)
        prog, main, _ = start_writing(s)
        _, losses = work_in_editor(s, log)

        s.post(main.hwnd, WM_COMMAND, CMD_PC_KEYBOARD, 0)
        keyboard = s.wait_window("ScvSoftKeyboard", "")
        q = s.wait_for(lambda: key_of(s, keyboard, "q"), 10, "the q key")
        s.click(*centre(q[4]))
        s.wait_for(lambda: editor_texts(log) and editor_texts(log)[-1].endswith("q"), 10,
                   "q in the editor")
        before = editor_texts(log)[-1]
        s.click(*centre(key_of(s, keyboard, "Shift")[4]))
        s.wait_for(lambda: key_of(s, keyboard, "Q"), 10, "the shifted labels")
        s.screenshot("keyboard-shifted")
        s.click(*centre(q[4]))
        s.wait_for(lambda: editor_texts(log)[-1] == before + "Q", 10, "Q in the editor")
        s.wait_for(lambda: key_of(s, keyboard, "q"), 10, "the labels back in lower case")
        s.click(*centre(key_of(s, keyboard, "← ")[4]))
        s.wait_for(lambda: log_lines(log, "keydown vk=0x08"), 10, "the Backspace key")
        s.wait_for(lambda: editor_texts(log)[-1] == before, 10, "Q taken back by Backspace")
        # Another symbol set: the type button's next type.
        s.click(*centre(key_of(s, keyboard, "ＰＣ键盘")[4]))
        s.wait_for(lambda: key_of(s, keyboard, "数学"), 10, "the mathematics keyboard")
        s.screenshot("keyboard-maths")
        expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))

        s.post(main.hwnd, WM_COMMAND, CMD_USER_WORDS, 0)
        dialog = s.wait_window("#32770", "自定义词库")
        send = s.wait_for(lambda: next((k for k in s.children(dialog.hwnd) if k[3] == "发送"),
                                       None), 10, "the send button")
        s.screenshot("user-words")
        # With it open, a click on its list, then a tap on the editor behind it: the editor comes
        # forward, and "发送" still reaches it.
        frame = int(fields(log_lines(log, "ready")[0])["hwnd"], 16)
        words_list = next(k for k in s.children(dialog.hwnd) if k[2].lower() == "listbox")
        s.click(*centre(words_list[4]))
        work_in_editor(s, log)
        s.click(*centre(send[4]))
        s.wait_for(lambda: editor_texts(log)[-1] == before + "北京大学", 10,
                   "the user word in the editor")
        s.wait_for(lambda: foreground(s) == frame, 10,
                   "the editor in the foreground after sending")
        quit_button = next(k for k in s.children(dialog.hwnd) if k[3] == "退出")
        s.click(*centre(quit_button[4]))
        s.wait_no_window("#32770", "自定义词库")
        quit_program(s, prog, main)
    finally:
        os.remove(words)


def board_word_popup(s):
    """With "多字词" on, writing 中 offers its words beside the main window, never over the
    writing box; picking the user's word types the whole word."""
    words = user_words(s, ["中华人民"])
    try:
        log = s.new_log("target.log")
        start_target(s, log)
        prog, main, box = start_writing(s, board={"多字词联想状态": "1"})
        _, losses = work_in_editor(s, log)
        write_in_box(s, box, pen_paths(s)["中"])
        s.wait_for(lambda: "中" in editor_texts(log), 20, "中 in the editor")
        popup = s.wait_window(WORD_POPUP_CLASS, "")
        l, t, r, b = popup.rect
        bl, bt, br, bb = box
        expect(r <= bl or l >= br or b <= bt or t >= bb, "the popup covers the writing box")
        s.screenshot("word-popup")
        s.click(l + 10, t + 1 + 9)  # the first row: the user's word
        s.wait_for(lambda: editor_texts(log)[-1].endswith("中华人民"), 10,
                   "the picked word in the editor")
        # The bar in the tray takes the popup with it; back from the tray, the next character
        # brings it again.
        write_in_box(s, box, pen_paths(s)["中"])
        s.wait_window(WORD_POPUP_CLASS, "")
        s.click(*centre(bar_button(s, main, "MinMize")))
        s.wait_for(lambda: not s.find_windows(WORD_POPUP_CLASS, ""), 10, "the popup hidden")
        s.post(main.hwnd, ids.UM_NOTIFY, ids.UMN_TRAY, 0x201)  # the tray icon clicked
        s.wait_for(lambda: s.find_windows(MAIN_CLASS, MAIN_TITLE), 10, "the bar back")
        _, losses = work_in_editor(s, log)
        write_in_box(s, box, pen_paths(s)["中"])
        s.wait_window(WORD_POPUP_CLASS, "")
        # "多字词" switched off in the board's options hides the popup.
        s.post(main.hwnd, WM_COMMAND, IDN_BOARD_OPTION, 10)
        s.wait_for(lambda: not s.find_windows(WORD_POPUP_CLASS, ""), 10, "the popup hidden")
        expect(focus_losses(s, log) == losses, "the editor lost the focus: %s" % read_lines(log))
        quit_program(s, prog, main)
    finally:
        os.remove(words)
# ---- screen writing and the signature window ------------------------------------------------

CMD_SIGNATURE = ids.ID_SIGNATURE
SIGN_TITLE = "签名"


def start_screen_writing(s, pen_state, target_log, brush_pen="0"):
    """The editor, and the program writing on the screen with this pen state and pen type, the
    editor in front with the focus: (program, main window, the edit's screen rectangle, focus
    losses so far)."""
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}, "System": {"ScreenOrFix": "0"},
                 "VizParam": {"PenState": str(pen_state), "Brush_Pen": brush_pen}})
    prog, main = start_program(s)
    # With the pen alone writing a click would be a stroke: the editor, started last, is in front.
    rect = start_target(s, target_log)
    frame = int(fields(log_lines(target_log, "ready")[0])["hwnd"], 16)
    s.focus(s.x_window(TARGET_TITLE))
    s.wait_for(lambda: foreground(s) == frame, 10,
               "the editor in the foreground")
    s.wait_for(lambda: [line for line in read_lines(target_log) if line.startswith("focus")][-1:]
               == ["focus on"], 10, "the edit's focus")
    return prog, main, rect, frame


def write_on_screen(s, strokes, left, top, side):
    """Draws the strokes with real X pointer input into the square at (left, top)."""
    write_in_box(s, (left - 12, top - 12, left + side + 12, top + side + 12), strokes)


def crop_difference(a, b, box):
    """How many pixels of the box (left, top, right, bottom) differ between two screenshots."""
    l, t, r, bt = box
    crop = "%dx%d+%d+%d" % (r - l, bt - t, l, t)
    out = subprocess.run(["compare", "-metric", "AE", "-extract", crop, a, b, "null:"],
                         capture_output=True, stdin=subprocess.DEVNULL, timeout=30)
    return int(float(out.stderr.decode().split()[0]))


def screen_write_over_editor(s):
    """中国 written straight over the editor with the pen alone writing arrives there as two
    characters; the ink, drawn with the brush (up to 15 pixels wide), shows while writing and is
    gone afterwards; the editor keeps the focus and saw no click."""
    log = s.new_log("target.log")
    prog, main, (el, et, er, eb), frame = start_screen_writing(s, 2, log, brush_pen="1")
    area = (el + 20, et + 50, el + 340, et + 200)
    before = s.screenshot("before")
    losses = len([line for line in read_lines(log) if line == "focus off"])
    paths = pen_paths(s)
    write_on_screen(s, paths["中"], el + 40, et + 70, 110)
    inked = s.screenshot("ink-of-zhong")
    write_on_screen(s, paths["国"], el + 200, et + 70, 110)
    s.wait_for(lambda: "中国" in editor_texts(log), 20, "中国 in the editor")
    expect(editor_texts(log)[-1] == "中国", "the editor holds %r" % editor_texts(log)[-1])
    # The erase repaints the editor under the ink; wait until the area is as it was.
    s.wait_for(lambda: crop_difference(before, s.screenshot("after"), area) == 0, 10,
               "the ink gone from the screen", interval=0.5)
    expect(crop_difference(before, inked, area) > 200, "no ink on the screen while writing")
    expect(not log_lines(log, "mouse msg=lbuttondown"), "a stroke reached the editor as a click")
    expect(len([line for line in read_lines(log) if line == "focus off"]) == losses,
           "the editor lost the focus: %s" % read_lines(log))
    expect(foreground(s) == frame, "the editor lost the foreground")
    quit_program(s, prog, main)


def screen_tap_clicks_editor(s):
    """With pen and mouse together, a tap over the editor is a click there: the editor gets one
    press and release at the tapped point, from the program's injected click."""
    log = s.new_log("target.log")
    prog, main, (el, et, er, eb), frame = start_screen_writing(s, 4, log)
    s.type_text("abcdefghij")
    s.wait_for(lambda: "text abcdefghij" in read_lines(log), 10, "the typed text")
    x, y = el + 30, et + 8
    s.click(x, y)
    s.wait_for(lambda: log_lines(log, "mouse msg=lbuttonup"), 10, "the click in the editor")
    presses = [fields(line) for line in log_lines(log, "mouse msg=lbuttondown")]
    expect(len(presses) == 1, "the editor saw %d presses: %s" % (len(presses), presses))
    expect((int(presses[0]["x"]), int(presses[0]["y"])) == (x - el, y - et),
           "the click landed at %s, expected %s" % (presses[0], (x - el, y - et)))
    # The caret is where the tap was: a typed letter goes in there.
    s.type_text("Z")
    s.wait_for(lambda: log_lines(log, "text"), 10, "the letter")
    s.wait_for(lambda: editor_texts(log)[-1] != "abcdefghij", 10, "the letter in the text")
    text = editor_texts(log)[-1]
    expect(text.startswith("abc") and not text.endswith("Z") and "Z" in text,
           "the letter was not put at the tapped place: %r" % text)
    quit_program(s, prog, main)


def sign_along(s, sign, points):
    """One stroke through the points with the pen, into the open signature window."""
    s.move(*points[0])
    s.xdotool("mousedown", 1)
    for p in points[1:]:
        s.move(*p)
        # Wine merges pointer motions it has not read yet: each point is taken before the next.
        s.wait_for(lambda: s.ping(sign.hwnd), 10, "the signature window")
    s.xdotool("mouseup", 1)


def sign_and_send(s):
    """The signature window: a signature written over the editor and sent arrives there as a
    picture of the signature's size; "发送" without ink pastes nothing."""
    log = s.new_log("target.log")
    prog, main, (el, et, er, eb), frame = start_screen_writing(s, 2, log)
    s.post(main.hwnd, WM_COMMAND, CMD_SIGNATURE, 0)
    sign = s.wait_window(SIGN_TITLE, SIGN_TITLE)
    area = (el + 20, et + 50, el + 340, et + 200)
    before = s.screenshot("before")
    zigzag = [(el + 60 + 25 * i, et + 90 + (40 if i % 2 else 0)) for i in range(9)]
    sign_along(s, sign, zigzag)
    s.wait_for(lambda: crop_difference(before, s.screenshot("signed"), area) > 200, 10,
               "the signature on the screen", interval=0.5)

    def button(text):
        return s.wait_for(lambda: next((k[4] for k in s.children(sign.hwnd) if k[3] == text),
                                       None), 10, "the button " + text)
    l, t, r, b = button("发送")
    s.click((l + r) // 2, (t + b) // 2)
    s.wait_no_window(SIGN_TITLE, SIGN_TITLE)
    pasted = s.wait_for(lambda: log_lines(log, "paste"), 10, "the paste in the editor")
    # The ink's points, 10 pixels around them and the pen width (2) on every side.
    xs, ys = [p[0] for p in zigzag], [p[1] for p in zigzag]
    want = "%d %d" % (max(xs) - min(xs) + 24, max(ys) - min(ys) + 24)
    expect(len(pasted) == 1 and pasted[0].startswith("paste bitmap"),
           "the editor got %s, expected one picture" % pasted)
    got = fields(pasted[0])
    expect("%s %s" % (got["w"], got["h"]) == want, "a picture of %s, expected %s" % (got, want))
    # The curve is in it: 9 points 3 pixels wide over about 230 pixels.
    expect(int(got["ink"]) > 300, "the picture holds too little ink: %s" % got)
    s.wait_for(lambda: crop_difference(before, s.screenshot("sent"), area) == 0, 10,
               "the signature gone from the screen", interval=0.5)

    # Opened again and sent at once: it closes and nothing is pasted. (The pointer leaves the
    # button's place first: a synchronous move to where it already is would wait for ever.)
    s.move(er - 20, eb - 20)
    s.post(main.hwnd, WM_COMMAND, CMD_SIGNATURE, 0)
    sign = s.wait_window(SIGN_TITLE, SIGN_TITLE)
    l, t, r, b = button("发送")
    s.click((l + r) // 2, (t + b) // 2)
    s.wait_no_window(SIGN_TITLE, SIGN_TITLE)
    # A key typed afterwards (the editor still has the focus) arrives after any paste keys the
    # window might have sent.
    s.key("F9")
    s.wait_for(lambda: log_lines(log, "keyup vk=0x78"), 10, "the marker key")
    expect(len(log_lines(log, "paste")) == 1, "a paste without ink: %s" % log_lines(log, "paste"))
    quit_program(s, prog, main)


def child_with_text(s, parent, cls, text):
    for _, hwnd, c, label, rect in s.children(parent):
        if c.lower() == cls.lower() and label == text:
            return hwnd, rect
    return None


def dialogs_confirmed_values_in_ini_at_once(s):
    """What the user confirms in the pen sheet and the board options is in scrivlet.ini while the
    program still runs, so a crash or a killed session cannot lose it."""
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}})
    prog, main = start_program(s)
    s.post(main.hwnd, WM_COMMAND, CMD_PEN_SETTINGS, 0)
    sheet = s.wait_window("#32770", SHEET_TITLE)
    # The first edit of the page (another program's edit text cannot be listed).
    pace = s.wait_for(lambda: child_with_text(s, sheet.hwnd, "Edit", ""), 10,
                      "the write pace edit")
    s.click(*centre(pace[1]))
    s.focus(s.x_window(SHEET_TITLE))
    s.key("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace")
    s.type_text("1500")
    s.screenshot("pen-sheet")
    s.key("Return")
    s.wait_no_window("#32770", SHEET_TITLE)
    s.wait_for(lambda: s.read_ini().get("VizParam", {}).get("WritePace") == "1500", 10,
               "WritePace=1500 in scrivlet.ini")

    # The board options the way a user finds them: "Param", "系统设置", "选项对话框".
    before = x_windows(s)
    s.click(*centre(bar_button(s, main, "Param")))
    items = menu_items(s, before, "param-menu", PARAM_MENU)
    before = x_windows(s)
    choose(s, items, PARAM_MENU, "系统设置")
    choose(s, menu_items(s, before, "settings-menu", SETTINGS_MENU), SETTINGS_MENU, "选项对话框")
    s.wait_window("#32770", BOARD_OPTIONS_TITLE)
    dlg = s.find_windows("#32770", BOARD_OPTIONS_TITLE)[0]
    follow = s.wait_for(lambda: child_with_text(s, dlg.hwnd, "Button", "窗口跟随移动"), 10,
                        "the follow check box")
    s.click(*centre(follow[1]))
    s.screenshot("board-options")
    s.click(*centre(child_with_text(s, dlg.hwnd, "Button", "确定")[1]))
    s.wait_no_window("#32770", BOARD_OPTIONS_TITLE)
    s.wait_for(lambda: s.read_ini().get("BoardWin", {}).get("窗口跟随") == "1", 10,
               "窗口跟随=1 in scrivlet.ini")

    # The bar's system menu at a right click on its own row: the system settings.
    board = next(k[4] for k in s.children(main.hwnd) if k[3] == "VizBoard")
    row = (board[0] + 60, (bar_button(s, main, "Param")[3] + board[1]) // 2)
    before = x_windows(s)
    s.click(*row, button=3)
    choose(s, menu_items(s, before, "bar-system-menu", BAR_SYSTEM_MENU_TOP), BAR_SYSTEM_MENU_TOP,
           "系统参数设置...")
    sheet = s.wait_window("#32770", SHEET_TITLE)
    expect(child_with_text(s, sheet.hwnd, "Button", "语音校正"), "not the system page")
    s.click(*centre(child_with_text(s, sheet.hwnd, "Button", "取消")[1]))
    s.wait_no_window("#32770", SHEET_TITLE)

    # Three writing boxes from the writing window's system menu (its caption's icon), kept in
    # the file at once.
    writing = s.wait_window("FixWriteWnd", "书写窗")
    before = x_windows(s)
    s.click(writing.rect[0] + 10, writing.rect[1] + 10)
    choose(s, menu_items(s, before, "writing-system-menu", WRITING_SYSTEM_MENU_TOP),
           WRITING_SYSTEM_MENU_TOP, "三个书写框")
    s.wait_for(lambda: len([k for k in s.children(writing.hwnd) if k[2] == "WriteWindow"]) == 3,
               10, "three writing boxes")
    s.wait_for(lambda: s.read_ini().get("书写框", {}).get("书写框数目") == "3", 10,
               "书写框数目=3 in scrivlet.ini")
    s.screenshot("three-boxes")
    expect(prog.exit_code() is None, "the program ended")
    quit_program(s, prog, main)


def learned_character_comes_first(s):
    """太 written without its dot looks like 大, and the model puts 大 first. Taught once in the
    learning dialog (32811) with real pointer input, the same writing in the box brings 太 to the
    editor."""
    log = s.new_log("target.log")
    start_target(s, log)
    prog, main, box = start_writing(s)
    work_in_editor(s, log)
    paths = pen_paths(s)
    write_in_box(s, box, paths["大"])
    s.wait_for(lambda: editor_texts(log)[-1:] == ["大"], 20, "大 in the editor")

    s.post(main.hwnd, WM_COMMAND, CMD_LEARN, 0)
    dlg = s.wait_window("#32770", LEARN_TITLE)
    kids = s.children(dlg.hwnd)
    edit = next(k for k in kids if k[2].lower() == "edit")
    # Typed with an input method: the character arrives as one WM_CHAR.
    s.post(edit[1], WM_CHAR, ord("太"), 0)
    s.wait_for(lambda: child_with_text(s, dlg.hwnd, "Static", LEARN_WRITE_PROMPT), 10,
               "the prompt to write")
    # The writing area: the largest static without text.
    area = max((k[4] for k in kids if k[2].lower() == "static" and not k[3]),
               key=lambda r: (r[2] - r[0]) * (r[3] - r[1]))
    write_in_box(s, area, paths["大"])
    s.screenshot("learning")
    s.click(*centre(child_with_text(s, dlg.hwnd, "Button", "开始学习")[1]))
    kept = s.wait_for(lambda: message_box(s, LEARN_KEPT), 15, "the message %r" % LEARN_KEPT)
    s.click(*centre(kept[1][4]))
    again = s.wait_for(lambda: message_box(s, LEARN_AGAIN), 10, "the question %r" % LEARN_AGAIN)
    no = next(k for k in s.children(again[0]) if k[2].lower() == "button" and
              k[3].startswith("否"))
    s.click(*centre(no[4]))
    s.wait_for(lambda: child_with_text(s, dlg.hwnd, "Static", LEARN_TYPE_PROMPT), 10,
               "the dialog waiting for the next character")
    s.click(*centre(child_with_text(s, dlg.hwnd, "Button", "退出")[1]))
    s.wait_no_window("#32770", LEARN_TITLE)
    expect(os.path.exists(s.ini_path(LEARN_FILE)), "no %s beside the program" % LEARN_FILE)

    write_in_box(s, box, paths["大"])
    s.wait_for(lambda: editor_texts(log)[-1:] == ["大太"], 20, "太 after 大 in the editor")
    s.screenshot("learned")
    quit_program(s, prog, main)

    # One flipped bit in the sample: at the next start the user is told once, the damaged file is
    # kept beside the new one, and the program writes on (without the sample).
    learned = s.ini_path(LEARN_FILE)
    with open(learned, "rb") as f:
        good = f.read()
    damaged = bytearray(good)
    damaged[len(good) - 3] ^= 0x10
    with open(learned, "wb") as f:
        f.write(damaged)
    prog = s.start("scrivlet.exe")
    box, ok = s.wait_for(lambda: message_box_starting(s, PERSONAL_DAMAGED), 30,
                         "the message %r..." % PERSONAL_DAMAGED)
    s.screenshot("damaged-samples-told")
    text = next(k[3] for k in s.children("all") if k[0] == box and k[2].lower() == "static"
                and k[3].startswith(PERSONAL_DAMAGED))
    expect("0 个字样已保留" in text and LEARN_FILE + ".bad" in text, "the message: %r" % text)
    s.click(*centre(ok[4]))
    s.wait_for(lambda: not message_box_starting(s, PERSONAL_DAMAGED), 10, "the message to close")
    with open(learned + ".bad", "rb") as f:
        expect(f.read() == bytes(damaged), "the damaged file was not kept beside the new one")
    main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=15)
    writing = s.wait_window("FixWriteWnd", "书写窗")
    area = s.wait_for(lambda: next((k[4] for k in s.children(writing.hwnd)
                                    if k[2] == "WriteWindow"), None), 10, "the writing box")
    _, losses = work_in_editor(s, log)
    write_in_box(s, area, paths["大"])
    s.wait_for(lambda: editor_texts(log)[-1:] == ["大太大"], 20, "大 again, as the model reads it")
    expect(focus_losses(s, log) == losses, "the editor lost the focus while 大 was written")
    quit_program(s, prog, main)
    os.remove(learned + ".bad")


# ---- the installer ---------------------------------------------------------------------------

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Scrivlet"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
PRODUCT = "青笺墨客"
CMD_ABOUT = ids.ID_ABOUT
USER_FILES = ("scrivlet.ini", "selfdef.dat", "assoclearn.dat", "scvlearn.dat")


def linux_path(s, path):
    """A C: path of the prefix as a Linux path."""
    expect(path[:3].upper() == "C:\\", "not on drive C: %r" % path)
    return os.path.join(s.prefix, "drive_c", *path[3:].split("\\"))


def run_quietly(s, *args, timeout=60):
    """Runs a Wine program to its end, its output through a file (see post_tool); the status and
    the output (GBK, as Wine's own programs print)."""
    path = os.path.join(s.out, ".run.out")
    with open(path, "w+b") as out:
        proc = subprocess.run([harness.WINE] + list(args), env=s.env, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=subprocess.DEVNULL, timeout=timeout)
        out.seek(0)
        text = out.read().decode("gbk", "replace")
    os.remove(path)
    return proc.returncode, text


def uninstall_entry(s):
    """{value: data} of the Programs and Features entry; None when there is none."""
    code, text = run_quietly(s, "reg", "query", UNINSTALL_KEY)
    if code != 0:
        return None
    entry = {}
    for line in text.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            entry[parts[0]] = parts[2].strip()
    return entry


@contextlib.contextmanager
def fresh_prefix(s):
    """A new, empty Wine prefix for the scenario's own programs; removed afterwards, and the
    session's prefix comes back as it was."""
    old_env = dict(s.env)
    s.stop_server()
    fresh = os.path.join(s.out, "prefix")
    shutil.rmtree(fresh, ignore_errors=True)
    s.env["WINEPREFIX"] = s.prefix = fresh
    locked = []
    try:
        s.start_server()
        run_quietly(s, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d",
                    "N", "/f")
        yield locked
    finally:
        s.stop_server()
        for folder in locked:
            subprocess.run(["chattr", "-i", folder], stdin=subprocess.DEVNULL)
        s.env = old_env
        s.prefix = old_env["WINEPREFIX"]
        s.programs = []
        shutil.rmtree(fresh, ignore_errors=True)


def wait_uninstalled(s, folder):
    """The uninstaller runs from a copy of itself: its files and entry gone, and that copy ended."""
    s.wait_for(lambda: not os.path.exists(folder) and uninstall_entry(s) is None, 60,
               "%s and the uninstall entry to go" % folder)
    s.wait_for(lambda: not [n for _, n in s.processes() if re.match(r"(Un_[A-Z]|Au_)\.exe$", n, re.I)],
               60, "the uninstaller to end")


def install_use_and_uninstall(s):
    """The win64 installer, silently, into a fresh prefix: the program from its Start-menu
    shortcut's target and working folder writes 中 into the editor, keeps the user's data in
    %APPDATA%\Scrivlet (an older ini in the Windows folder moved there), and the about box shows
    its version. The silent uninstall stops a running copy and removes every file, shortcut and
    the Programs and Features entry, keeping the user's data unless told otherwise. Then the
    portable zip in a read-only folder keeps its data in %APPDATA%\Scrivlet too."""
    setups = glob.glob(os.path.join(s.stage, "..", "installer", "scrivlet-*-win64-setup.exe"))
    expect(len(setups) == 1, "one win64 installer beside the stage folder: %s" % setups)
    setup = os.path.abspath(setups[0])
    version = re.search(r"scrivlet-([0-9.]+)-win64", setup).group(1)
    release = os.path.join(s.stage, "..", "release")
    with fresh_prefix(s) as locked:
        windows_ini = os.path.join(s.prefix, "drive_c", "windows", "scrivlet.ini")
        with open(windows_ini, "wb") as f:
            f.write(b"[Parlivo]\r\nParlivoFlag=0\r\n[System]\r\nScreenOrFix=1\r\n"
                    b"[PenTrack]\r\nPenColor=255\r\n")
        s.wait_exit(s.start(setup, "/S", "/AUTOSTART", name="setup"), timeout=120)

        # Every file of the release folder, the mark and the uninstaller; the shortcuts; the entry.
        folder = linux_path(s, r"C:\Program Files\Scrivlet")
        want = {os.path.relpath(os.path.join(d, n), release)
                for d, _, names in os.walk(release) for n in names}
        have = {os.path.relpath(os.path.join(d, n), folder)
                for d, _, names in os.walk(folder) for n in names}
        expect(have == want | {"installed.txt", "uninstall.exe"},
               "installed files differ: %s" % sorted(have ^ (want | {"installed.txt", "uninstall.exe"})))
        menu = START_MENU + "\\" + PRODUCT
        links = [menu + "\\" + n for n in (PRODUCT + ".lnk", "手写板驱动程序.lnk", "帮助.lnk")]
        links.append(START_MENU + "\\StartUp\\" + PRODUCT + ".lnk")
        for link in links:
            expect(os.path.exists(linux_path(s, link)), "no shortcut %s" % link)
        entry = uninstall_entry(s) or {}
        expect(entry.get("DisplayVersion") == version and entry.get("Publisher") and
               entry.get("DisplayName") == PRODUCT and int(entry.get("EstimatedSize", "0"), 16) > 0
               and entry.get("UninstallString") == '"C:\\Program Files\\Scrivlet\\uninstall.exe"',
               "Programs and Features entry: %s" % entry)

        # The program as the Start menu starts it.
        code, text = s.post_tool("link", links[0])
        expect(code == 0, "cannot read the shortcut %s" % links[0])
        target, workdir = text.splitlines()[:2]
        expect(workdir.rstrip("\\").lower() == r"c:\program files\scrivlet",
               "the shortcut's working folder is %r" % workdir)
        log = s.new_log("target.log")
        start_target(s, log)
        prog = s.start(linux_path(s, target), cwd=linux_path(s, workdir), name="installed")
        main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=30)
        s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
        writing = s.wait_window("FixWriteWnd", "书写窗")
        box = s.wait_for(lambda: next((k[4] for k in s.children(writing.hwnd)
                                       if k[2] == "WriteWindow"), None), 10, "the writing box")
        frame, losses = work_in_editor(s, log)
        write_in_box(s, box, pen_paths(s)["中"])
        s.wait_for(lambda: "中" in editor_texts(log), 20, in_editor(log, "中 in the editor"))
        expect(focus_losses(s, log) == losses and foreground(s) == frame,
               "the editor lost the focus")
        s.screenshot("installed-wrote")

        data = glob.glob(os.path.join(s.prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                      "Scrivlet"))
        expect(len(data) == 1, "no Scrivlet folder in the application data: %s" % data)
        data = data[0]
        expect(not os.path.exists(windows_ini), "the old ini is still in the Windows folder")
        with open(os.path.join(data, "scrivlet.ini"), "rb") as f:
            moved = harness.parse_ini(f.read().decode("gbk"))
        expect(moved.get("PenTrack", {}).get("PenColor") == "255",
               "the old ini's settings did not come along: %s" % moved)

        s.post(main.hwnd, WM_COMMAND, CMD_ABOUT, 0)
        about = s.wait_window("#32770", "版权声明")
        line = [k[3] for k in s.children(about.hwnd) if k[3].startswith("版本")]
        expect(line and re.match(r"版本 %s \(\S+\)$" % re.escape(version), line[0]),
               "the about box's version line: %s" % line)
        s.screenshot("about")
        s.click(*centre(child_with_text(s, about.hwnd, "Button", "确定")[1]))
        s.wait_no_window("#32770", "版权声明")
        quit_program(s, prog, main)
        expect(not [n for n in USER_FILES if os.path.exists(os.path.join(folder, n))],
               "user data in the program folder: %s" % os.listdir(folder))

        # Silent uninstall, the data kept.
        s.wait_exit(s.start(os.path.join(folder, "uninstall.exe"), "/S", name="uninstall"))
        wait_uninstalled(s, folder)
        for link in links:
            expect(not os.path.exists(linux_path(s, link)), "shortcut %s left" % link)
        expect(not os.path.exists(linux_path(s, menu)), "the Start-menu folder is left")
        expect(os.path.exists(os.path.join(data, "scrivlet.ini")), "the kept ini is gone")

        # Again, with the program running: the uninstaller stops it, and the data goes.
        s.wait_exit(s.start(setup, "/S", name="setup-again"), timeout=120)
        expect(not os.path.exists(linux_path(s, links[-1])), "a start-up shortcut without /AUTOSTART")
        prog = s.start(os.path.join(folder, "scrivlet.exe"), name="installed-again")
        main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=30)
        s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
        prog.may_exit = True
        s.wait_exit(s.start(os.path.join(folder, "uninstall.exe"), "/S", "/REMOVEDATA",
                            name="uninstall-remove"))
        wait_uninstalled(s, folder)
        s.wait_exit(prog, timeout=10)
        expect(not os.path.exists(data), "the user's data stayed in %s" % data)

        # The portable copy in a folder it may not write to.
        portable = os.path.join(s.prefix, "drive_c", "Portable")
        zips = glob.glob(os.path.join(os.path.dirname(setup), "scrivlet-*-win64-portable.zip"))
        expect(len(zips) == 1, "one portable zip beside the installer: %s" % zips)
        with zipfile.ZipFile(zips[0]) as z:
            z.extractall(portable)
        portable = os.path.join(portable, "Scrivlet")
        locked.append(portable)
        r = subprocess.run(["chattr", "+i", portable], stdin=subprocess.DEVNULL,
                           capture_output=True)
        expect(r.returncode == 0, "cannot make %s read-only: %s" % (portable, r.stderr))
        prog = s.start(os.path.join(portable, "scrivlet.exe"), name="portable-read-only")
        main = s.wait_window(MAIN_CLASS, MAIN_TITLE, timeout=30)
        s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
        quit_program(s, prog, main)
        expect(os.path.exists(os.path.join(data, "scrivlet.ini")),
               "the read-only portable copy kept no ini in the application data")
        expect(not os.path.exists(os.path.join(portable, "scrivlet.ini")), "an ini in a read-only folder")


SCENARIOS = {f.__name__: f for f in (
    tap_records_and_verdicts, tap_modifier_keys, app_start_splash_main, app_second_instance,
    app_settings_at_load_and_exit, app_parlivo_on, app_parlivo_off,
    board_write_pick_and_symbols, board_echo_to_speech, board_no_target_then_later,
    bar_buttons_drag_and_tray, library_keyboard_and_user_words, board_word_popup,
    screen_write_over_editor, screen_tap_clicks_editor, sign_and_send,
    dialogs_confirmed_values_in_ini_at_once,
    learned_character_comes_first, install_use_and_uninstall)}

# Scenarios kept in modules of their own.
from focus_scenarios import FOCUS_SCENARIOS  # noqa: E402

SCENARIOS.update({f.__name__: f for f in FOCUS_SCENARIOS})

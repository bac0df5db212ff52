"""Scenarios with Wine's own Notepad as the application the user writes into: after every dialog,
message box and menu of ours the text still arrives there, and hot keys never reach it."""

import os

from harness import ScenarioFailed
import ids
import scenarios as sc

NOTEPAD_CLASS = "Notepad"
CMD_ABOUT = ids.ID_ABOUT
CMD_HELP = ids.ID_HELP_CONTENTS
CMD_PC_KEYBOARD = ids.ID_KEYBOARD_FIRST
ABOUT_TITLE = "版权声明"
NO_HELP = "没有安装帮助文件"
KEYBOARD_CLASS = "ScvSoftKeyboard"


def start_notepad(s, place=(560, 300, 420, 260)):
    """Wine's Notepad at (x, y, width, height), where the program's windows leave it free: (its
    frame, its edit's handle and screen rectangle)."""
    s.start(os.path.join(s.prefix, "drive_c", "windows", "notepad.exe"), name="notepad")
    frame = s.wait_window(NOTEPAD_CLASS, timeout=30)
    s.post_tool("move", frame.hwnd, *place, check=True)
    s.wait_for(lambda: next(w.rect for w in s.windows() if w.hwnd == frame.hwnd)[:2] == place[:2],
               10, "Notepad in its place")
    edit = s.wait_for(lambda: next((k for k in s.children(frame.hwnd) if k[2].lower() == "edit"),
                                   None), 15, "Notepad's edit")
    return frame, edit[1], edit[4]


def notepad_text(s, edit):
    return s.post_tool("text", edit)[1].rstrip("\r\n")


def free_point(s, main, rect):
    """A point of `rect` that none of the program's visible windows covers, from its bottom right
    (in an edit the caret goes to the end of the text there)."""
    ours = [w.rect for w in s.windows() if w.visible and w.pid == main.pid]
    l, t, r, b = rect
    for y in range(b - 12, t + 8, -16):
        for x in range(r - 30, l + 10, -16):
            if not any(o[0] <= x < o[2] and o[1] <= y < o[3] for o in ours):
                return x, y
    raise ScenarioFailed("no free point in %s" % (rect,))


def wait_in_front(s, frame, what):
    s.wait_for(lambda: sc.foreground(s) == int(frame.hwnd, 16), 10, "Notepad in front " + what)


def close_with_ok(s, dialog_hwnd, label="确定"):
    """Clicks the dialog's button with real pointer input."""
    button = sc.child_with_text(s, dialog_hwnd, "button", label)
    if not button:
        raise ScenarioFailed("no %s button in %s" % (label, s.children(dialog_hwnd)))
    s.click(*sc.centre(button[1]))


def stage_without_help(s):
    """A working folder with every data file of the stage but the help folder: the program's help
    then reports that it is not installed."""
    folder = os.path.join(s.out, "nohelp")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(s.stage):
        link = os.path.join(folder, name)
        if name != "HELP" and not os.path.lexists(link):
            os.symlink(os.path.join(s.stage, name), link)
    return folder


def writing_reaches_notepad_after_our_dialogs(s):
    """Write into Notepad; open and close the about box, the help's message and the soft
    keyboard's properties dialog, writing after each without touching Notepad; then click into
    Notepad and write again. Every character arrives once, in order, Notepad has the foreground
    after every dialog, and the user's clipboard text is back at the end."""
    s.post_tool("clip-set", sc.USER_CLIPBOARD, check=True)
    frame, edit, edit_rect = start_notepad(s)
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}, "System": {"ScreenOrFix": "1"}})
    prog = s.start(os.path.join(s.stage, "scrivlet.exe"), cwd=stage_without_help(s))
    main = s.wait_window(sc.MAIN_CLASS, sc.MAIN_TITLE, timeout=30)
    s.wait_for(lambda: s.ping(main.hwnd), 10, "the main window to answer")
    writing = s.wait_window("FixWriteWnd", "书写窗")
    box = s.wait_for(lambda: next((k[4] for k in s.children(writing.hwnd)
                                   if k[2] == "WriteWindow"), None), 10, "the writing box")
    s.click(*free_point(s, main, edit_rect))
    wait_in_front(s, frame, "after the click into it")
    paths = sc.pen_paths(s)
    written = ""

    def write(ch, after):
        nonlocal written
        sc.write_in_box(s, box, paths[ch])
        written += ch
        s.wait_for(lambda: notepad_text(s, edit) == written, 20,
                   lambda: "%s in Notepad %s (it holds %r)" % (written, after,
                                                               notepad_text(s, edit)))
        wait_in_front(s, frame, after)

    write("中", "at first")
    # The about box, closed with its button.
    s.post(main.hwnd, sc.WM_COMMAND, CMD_ABOUT, 0)
    about = s.wait_window(title=ABOUT_TITLE)
    s.screenshot("about")
    close_with_ok(s, about.hwnd)
    s.wait_no_window(title=ABOUT_TITLE)
    wait_in_front(s, frame, "once the about box closed")
    write("国", "after the about box")
    # Help that is not installed says so.
    s.post(main.hwnd, sc.WM_COMMAND, CMD_HELP, 0)
    box_hwnd, ok = s.wait_for(lambda: sc.message_box(s, NO_HELP), 10, "the help's message")
    s.click(*sc.centre(ok[4]))
    s.wait_for(lambda: not sc.message_box(s, NO_HELP), 10, "the message gone")
    wait_in_front(s, frame, "once the help's message closed")
    write("人", "after the help's message")
    # The soft keyboard's properties, from its own menu opened with the right button.
    s.post(main.hwnd, sc.WM_COMMAND, CMD_PC_KEYBOARD, 0)
    keyboard = s.wait_window(KEYBOARD_CLASS)
    l, t, _, _ = keyboard.rect
    s.click(l + 1 + 334, t + 1 + 89, button=3)  # its move handle, at (326, 81) + (8, 8)
    menu = s.wait_window("#32768")
    s.screenshot("keyboard-menu")
    ml, mt, mr, mb = menu.rect
    s.click((ml + mr) // 2, mb - 8)  # the last item: "属性"
    props = s.wait_for(lambda: next((w for w in s.windows() if w.visible and w.pid == main.pid
                                     and w.cls == "#32770"), None), 10, "the properties dialog")
    s.screenshot("keyboard-properties")
    close_with_ok(s, props.hwnd)
    s.wait_for(lambda: not any(w.visible and w.hwnd == props.hwnd for w in s.windows()), 10,
               "the properties dialog gone")
    wait_in_front(s, frame, "once the properties dialog closed")
    write("大", "after the keyboard's properties")
    # The user clicks back into Notepad (below the text: the caret goes to its end).
    s.click(*free_point(s, main, edit_rect))
    wait_in_front(s, frame, "after the second click into it")
    write("中", "after the click back into it")
    s.wait_for(lambda: s.post_tool("clip-get")[1].strip() == sc.USER_CLIPBOARD, 10,
               "the user's clipboard text back")
    s.screenshot("written")
    sc.quit_program(s, prog, main)


def hot_keys_never_reach_notepad(s):
    """Hot keys pressed with Notepad in front, in box writing and in screen writing: they act
    (the pen state, continued writing, quitting at one press of F7) and Notepad sees none of
    them; other keys reach it."""
    frame, edit, edit_rect = start_notepad(s)
    prog, main, _ = sc.start_writing(s)
    s.click(*free_point(s, main, edit_rect))
    wait_in_front(s, frame, "after the click into it")
    xid = s.x_window(frame.title)
    s.focus(xid)
    # Box writing: F5 (continued writing; Notepad's own F5 types the time), F2 (the mouse), then
    # a letter that must arrive alone.
    s.key("F5")
    s.key("F2")
    s.type_text("a")
    s.wait_for(lambda: notepad_text(s, edit) == "a", 10,
               lambda: "only a in Notepad (it holds %r)" % notepad_text(s, edit))
    # Screen writing: the writing window closed with its system command.
    writing = s.wait_window("FixWriteWnd", "书写窗")
    s.post(writing.hwnd, sc.WM_SYSCOMMAND, 0xF060, 0)  # SC_CLOSE
    s.wait_no_window("FixWriteWnd", "书写窗")
    wait_in_front(s, frame, "after the writing window closed")
    s.focus(xid)
    s.key("F4")
    s.key("F3")  # the pen (Notepad's F3 searches)
    s.type_text("b")
    s.wait_for(lambda: notepad_text(s, edit) == "ab", 10,
               lambda: "only b after a in Notepad (it holds %r)" % notepad_text(s, edit))
    sc.expect(not any(w.visible and w.pid == frame.pid and w.hwnd != frame.hwnd
                      for w in s.windows()), "a window of Notepad opened (its search?)")
    # One press of F7 ends the program, and what the keys chose is saved.
    s.key("F7")
    s.wait_exit(prog, timeout=20)
    ini = s.read_ini()
    sc.expect(ini["VizParam"]["PenState"] == "2", "PenState %r" % ini["VizParam"]["PenState"])
    sc.expect(ini["VizParam"]["ContinueWrite"] == "0",
              "ContinueWrite %r" % ini["VizParam"]["ContinueWrite"])
    wait_in_front(s, frame, "at the end")


FOCUS_SCENARIOS = (writing_reaches_notepad_after_our_dialogs, hot_keys_never_reach_notepad)


def signature_pasted_into_wordpad(s):
    """A signature sent from the signature window arrives in Wine's WordPad as a picture in its
    document (rich-text editors take a metafile or a device-independent bitmap, not a bare
    bitmap), and WordPad keeps the foreground."""
    s.start(os.path.join(s.prefix, "drive_c", "Program Files", "Windows NT", "Accessories",
                         "wordpad.exe"), name="wordpad")
    frame = s.wait_for(lambda: next((w for w in s.windows()
                                     if w.visible and "wordpad" in w.title.lower()), None), 30,
                       "WordPad")
    s.post_tool("move", frame.hwnd, 520, 260, 480, 360, check=True)
    doc = s.wait_for(lambda: next((k for k in s.children(frame.hwnd)
                                   if "richedit" in k[2].lower()), None), 15, "WordPad's document")
    s.write_ini({"Parlivo": {"ParlivoFlag": "0"}, "System": {"ScreenOrFix": "0"},
                 "VizParam": {"PenState": "2"}})
    prog, main = sc.start_program(s)
    dl, dt, dr, db = s.wait_for(lambda: next((k[4] for k in s.children(frame.hwnd)
                                              if k[1] == doc[1]), None), 10, "the document")
    s.click(dr - 30, db - 20)
    wait_in_front(s, frame, "after the click into it")
    # The picture goes to the caret, at the document's start; the signature is written to the
    # right of where it will show, above the signature window.
    top = (dl + 2, dt + 2, dl + 200, dt + 60)
    before = s.screenshot("before")
    s.post(main.hwnd, sc.WM_COMMAND, sc.CMD_SIGNATURE, 0)
    sign = s.wait_window(sc.SIGN_TITLE, sc.SIGN_TITLE)
    zigzag = [(dl + 250 + 20 * i, dt + 40 + (30 if i % 2 else 0)) for i in range(8)]
    sc.sign_along(s, sign, zigzag)
    s.wait_for(lambda: sc.crop_difference(before, s.screenshot("signed"),
                                          (dl + 240, dt + 30, dr, dt + 90)) > 100, 10,
               "the signature on the screen", interval=0.5)
    send = s.wait_for(lambda: next((k[4] for k in s.children(sign.hwnd) if k[3] == "发送"),
                                   None), 10, "the button 发送")
    s.click(*sc.centre(send))
    s.wait_no_window(sc.SIGN_TITLE, sc.SIGN_TITLE)
    s.wait_for(lambda: sc.crop_difference(before, s.screenshot("sent"), top) > 100, 10,
               "a picture at the start of WordPad's document", interval=0.5)
    wait_in_front(s, frame, "after the paste")
    sc.quit_program(s, prog, main)


FOCUS_SCENARIOS += (signature_pasted_into_wordpad,)

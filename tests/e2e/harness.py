"""Driver for the end-to-end scenarios: runs Windows programs under Wine in the test's prefix,
finds their windows, drives real X input with xdotool, waits on conditions with time limits,
takes screenshots and always ends its own Wine processes.

Python 3 standard library only. Used by run_scenario.py (the ctest scenarios) and demo.py.
"""

import contextlib
import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# Processes Wine runs for itself in every prefix; anything else is left over from someone.
WINE_SYSTEM = {"services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe", "rpcss.exe",
               "svchost.exe", "conhost.exe", "start.exe", "wineboot.exe", "e2e_post.exe",
               "tabtip.exe", "mscorsvw.exe"}

INI_NAME = "scrivlet.ini"
# What the programs learn from the user, kept with the settings: the association pairs picked
# and the recognizer's personal samples. A scenario starts without them.
LEARNED_FILES = ("assoclearn.dat", "scvlearn.dat")


class ScenarioFailed(AssertionError):
    pass


class ProgramCrashed(ScenarioFailed):
    pass


def wine_env():
    """The environment of tools/wine-env.sh: private prefix, Chinese locale, no crash dialog."""
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(ROOT, "build", "wine"))
    env["WINEARCH"] = "win64"
    env.setdefault("WINEDEBUG", "-all")
    env["WINELOADER"] = WINE
    env["WINEDLLOVERRIDES"] = "mscoree=;mshtml=;winedbg.exe=d"
    env["LANG"] = env["LC_ALL"] = "zh_CN.UTF-8"
    return env


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Window:
    def __init__(self, line):
        # hwnd pid visible iconic left top right bottom class|title
        head, _, names = line.partition("|")
        parts = head.split(" ", 8)
        self.hwnd = parts[0]
        self.pid = int(parts[1])
        self.visible = parts[2] == "1"
        self.iconic = parts[3] == "1"
        self.rect = tuple(int(v) for v in parts[4:8])
        self.cls = parts[8] if len(parts) > 8 else ""
        self.title = names

    @property
    def size(self):
        return (self.rect[2] - self.rect[0], self.rect[3] - self.rect[1])

    def __repr__(self):
        return "<%s %s %r %r %s%s>" % (self.hwnd, self.pid, self.cls, self.title, self.rect,
                                       "" if self.visible else " hidden")


class Program:
    """One Windows program we started. `may_exit` says whether it may end by itself; a non-zero
    exit (a crash included: Wine's crash dialog is off) is always a failure."""

    def __init__(self, name, popen, log_path):
        self.name = name
        self.popen = popen
        self.log_path = log_path
        self.may_exit = False

    def exit_code(self):
        return self.popen.poll()


class Session:
    def __init__(self, name, stage, out, verbose=True):
        self.name = name
        self.stage = os.path.abspath(stage)
        self.out = os.path.abspath(os.path.join(out, name))
        self.verbose = verbose
        self.env = wine_env()
        self.prefix = self.env["WINEPREFIX"]
        self.programs = []
        self.shots = []
        self._restore_server = False

    # ---- lifetime -------------------------------------------------------------------------
    def __enter__(self):
        if not self.env.get("DISPLAY"):
            raise ScenarioFailed("no DISPLAY: run inside xvfb-run (tools/wine-ctest.sh does)")
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        # Turn SIGTERM (ctest's timeout, Ctrl+C in a shell) into an exception so cleanup runs.
        self._old_term = signal.signal(signal.SIGTERM, _raise_interrupt)
        self._restore_server = self.server_running()
        if not self._restore_server:
            self.start_server()
        elif self.leftovers():
            self.log("leftover programs in the prefix: restarting its server")
            self.stop_server()
            self.start_server()
        for name in (INI_NAME,) + LEARNED_FILES:
            self.remove_ini(name)
        return self

    def __exit__(self, exc_type, exc, tb):
        try:
            if exc_type is not None:
                self.log("FAILED: %s: %s" % (exc_type.__name__, exc))
                with contextlib.suppress(Exception):
                    self.screenshot("failure")
                for p in self.programs:
                    self.log("  %s exit=%s log=%s" % (p.name, p.exit_code(), p.log_path))
        finally:
            self.stop_server()
            if self._restore_server:
                self.start_server()
            signal.signal(signal.SIGTERM, self._old_term)
        return False

    def log(self, text):
        if self.verbose:
            print("[%s] %s" % (self.name, text), flush=True)

    # ---- Wine server -----------------------------------------------------------------------
    def server_running(self):
        """Whether a wineserver serves this prefix. It listens on a socket in a folder named
        after the prefix folder's device and inode: /tmp/.wine-UID/server-DEV-INO upstream,
        /tmp/wine-XXXXXX/server-DEV-INO in Debian's build."""
        try:
            st = os.stat(self.prefix)
        except OSError:
            return False
        name = "server-%x-%x" % (st.st_dev, st.st_ino)
        candidates = glob.glob("/tmp/.wine-%d/%s/socket" % (os.getuid(), name))
        candidates += glob.glob("/tmp/wine-*/%s/socket" % name)
        for path in candidates:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                s.connect(path)
                return True
            except OSError:
                pass
            finally:
                s.close()
        return False

    def start_server(self):
        """A persistent server and a booted prefix. Nothing Wine starts may hold our caller's
        output open (ctest would wait for ever), hence /dev/null everywhere."""
        os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-p"], env=self.env, **quiet)
        subprocess.run([WINE, "wineboot"], env=self.env, timeout=120, **quiet)

    def stop_server(self):
        """Ends every process of this prefix (only this prefix) and waits for the server."""
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-k"], env=self.env, **quiet)
        with contextlib.suppress(subprocess.TimeoutExpired):
            subprocess.run([WINESERVER, "-w"], env=self.env, timeout=30, **quiet)
        for p in self.programs:
            if p.popen.poll() is None:
                p.popen.kill()
                with contextlib.suppress(subprocess.TimeoutExpired):
                    p.popen.wait(5)

    def leftovers(self):
        return [n for _, n in self.processes() if n.lower() not in WINE_SYSTEM]

    # ---- programs --------------------------------------------------------------------------
    def start(self, exe, *args, cwd=None, name=None):
        """Starts a program of the stage folder (or an absolute path) under Wine."""
        path = exe if os.path.isabs(exe) else os.path.join(self.stage, exe)
        if not os.path.exists(path):
            raise ScenarioFailed("missing program %s" % path)
        name = name or os.path.basename(exe)
        log_path = os.path.join(self.out, "%s.%d.out" % (name, len(self.programs)))
        with open(log_path, "wb") as out:
            popen = subprocess.Popen([WINE, path] + [str(a) for a in args],
                                     cwd=cwd or os.path.dirname(path), env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        prog = Program(name, popen, log_path)
        self.programs.append(prog)
        self.log("started %s %s" % (name, " ".join(str(a) for a in args)))
        return prog

    def check_programs(self):
        for p in self.programs:
            code = p.popen.poll()
            if code is None:
                continue
            if code != 0:
                raise ProgramCrashed("%s ended with status %d (see %s)" % (p.name, code, p.log_path))
            if not p.may_exit:
                raise ScenarioFailed("%s ended unexpectedly (status 0)" % p.name)

    def wait_exit(self, prog, timeout=20):
        prog.may_exit = True
        self.wait_for(lambda: prog.exit_code() is not None, timeout, "%s to end" % prog.name)
        if prog.exit_code() != 0:
            raise ProgramCrashed("%s ended with status %d" % (prog.name, prog.exit_code()))

    def wait_for(self, condition, timeout, what, interval=0.1):
        """Polls `condition` until it returns something true; a program that ends badly on
        the way fails the scenario at once. `what` is a text, or a function that makes one."""
        deadline = time.monotonic() + timeout
        while True:
            self.check_programs()
            value = condition()
            if value:
                return value
            if time.monotonic() >= deadline:
                if callable(what):  # a description that tells the state at the end
                    what = what()
                raise ScenarioFailed("timed out after %gs waiting for %s" % (timeout, what))
            time.sleep(interval)

    # ---- Windows-side queries (through e2e_post.exe) ---------------------------------------
    def post_tool(self, *args, check=False):
        """Runs e2e_post.exe; returns its exit status and output. The output goes through a
        file, not a pipe: the first program that touches the desktop makes Wine start its
        desktop process, which inherits that program's output handles and would keep a pipe
        open for ever."""
        cmd = [WINE, os.path.join(self.stage, "e2e_post.exe")] + [str(a) for a in args]
        self._post_calls = getattr(self, "_post_calls", 0) + 1
        path = os.path.join(self.out, ".e2e_post.%d.out" % self._post_calls)
        with open(path, "w+b") as out:
            proc = subprocess.Popen(cmd, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.DEVNULL)
            try:
                code = proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                raise ScenarioFailed("e2e_post %s did not end" % " ".join(map(str, args)))
            out.seek(0)
            text = out.read().decode("utf-8", "replace")
        os.remove(path)
        if check and code != 0:
            raise ScenarioFailed("e2e_post %s failed (%d)" % (" ".join(map(str, args)), code))
        return code, text

    def windows(self):
        _, text = self.post_tool("list")
        return [Window(line) for line in text.splitlines() if line.strip()]

    def find_windows(self, cls=None, title=None, visible=True, pid=None):
        """Top-level windows by class and title (exact, or a compiled regex for the title)."""
        found = []
        for w in self.windows():
            if visible is not None and w.visible != visible:
                continue
            if cls is not None and w.cls != cls:
                continue
            if pid is not None and w.pid != pid:
                continue
            if title is not None:
                if hasattr(title, "search"):
                    if not title.search(w.title):
                        continue
                elif w.title != title:
                    continue
            found.append(w)
        return found

    def wait_window(self, cls=None, title=None, timeout=20, visible=True):
        return self.wait_for(lambda: next(iter(self.find_windows(cls, title, visible)), None),
                             timeout, "window class=%r title=%r" % (cls, title))

    def wait_no_window(self, cls=None, title=None, timeout=20):
        self.wait_for(lambda: not self.find_windows(cls, title, visible=None), timeout,
                      "window class=%r title=%r to go" % (cls, title))

    def children(self, hwnd="all"):
        """[(parent, hwnd, class, text, (left, top, right, bottom))] of one window's children,
        or of every visible top-level window's with "all"."""
        code, text = self.post_tool("children", hwnd)
        result = []
        if code != 0:
            return result
        for line in text.splitlines():
            parts = line.split(" ", 3)
            if len(parts) < 4:
                continue
            cls, _, label = parts[3].partition("|")
            result.append((parts[0], parts[1], cls, label,
                           tuple(int(v) for v in parts[2].split(","))))
        return result

    def post(self, hwnd, message, wparam=0, lparam=0):
        self.post_tool("post", hwnd, message, wparam, lparam, check=True)

    def ping(self, hwnd):
        """True once the window's thread has answered a sent message."""
        return self.post_tool("ping", hwnd)[0] == 0

    def processes(self):
        _, text = self.post_tool("procs")
        result = []
        for line in text.splitlines():
            pid, _, exe = line.partition(" ")
            if pid.isdigit():
                result.append((int(pid), exe))
        return result

    def running(self, exe_name):
        return [pid for pid, n in self.processes() if n.lower() == exe_name.lower()]

    # ---- X side: input and pictures --------------------------------------------------------
    def xdotool(self, *args):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                           stdin=subprocess.DEVNULL, timeout=30)
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def x_window(self, title, timeout=10):
        """The X window id of a Wine top-level window with exactly this title."""
        pattern = "^" + re.escape(title) + "$"

        def search():
            code, text = self.xdotool("search", "--name", pattern)
            ids = text.split()
            return ids[0] if code == 0 and ids else None
        return self.wait_for(search, timeout, "X window %r" % title)

    def focus(self, xid):
        # No window manager: keys reach a Wine window only once X focus is set on it.
        self.xdotool("windowfocus", "--sync", xid)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def type_text(self, text):
        self.xdotool("type", "--delay", "30", text)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def screenshot(self, label):
        path = os.path.join(self.out, "%02d-%s.png" % (len(self.shots) + 1, label))
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=30,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(path):
            self.shots.append(path)
            self.log("screenshot %s" % path)
        return path

    # ---- files -----------------------------------------------------------------------------
    def ini_path(self, name=INI_NAME):
        # The stage folder is a portable copy the program may write to: the user's files are
        # kept there, beside the program.
        return os.path.join(self.stage, name)

    def remove_ini(self, name=INI_NAME):
        # Also where older versions kept it, the Windows folder: the program would move it in.
        for path in (self.ini_path(name), os.path.join(self.prefix, "drive_c", "windows", name)):
            with contextlib.suppress(FileNotFoundError):
                os.remove(path)

    def write_ini(self, sections, name=INI_NAME):
        lines = []
        for section, keys in sections.items():
            lines.append("[%s]" % section)
            lines += ["%s=%s" % (k, v) for k, v in keys.items()]
        with open(self.ini_path(name), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))

    def ini_bytes(self, name=INI_NAME):
        try:
            with open(self.ini_path(name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def read_ini(self, name=INI_NAME):
        """{section: {key: value}} of the GBK ini file; None when it does not exist."""
        raw = self.ini_bytes(name)
        return None if raw is None else parse_ini(raw.decode("gbk"))

    def new_log(self, name):
        path = os.path.join(self.out, name)
        open(path, "wb").close()
        return path


def parse_ini(text):
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            k, _, v = line.partition("=")
            current[k.strip()] = v.strip()
    return sections


def read_lines(path):
    """Lines of a GBK log written by a helper program (whole lines only)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    return data.decode("gbk", "replace").splitlines()


def fields(line):
    """{'x': '10', ...} of a log line's key=value words."""
    return dict(w.split("=", 1) for w in line.split() if "=" in w)


def _raise_interrupt(signum, frame):
    raise KeyboardInterrupt("signal %d" % signum)

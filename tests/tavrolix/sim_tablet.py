#!/usr/bin/env python3
"""A simulated serial pen tablet on a pseudo-terminal, for the tablet driver's tests.

socat makes a linked pair of pseudo-terminals: the driver's end (`wine_end`, the path a COM port
of the Wine prefix is mapped to) and the tablet's end, which this module holds. The tablet
answers the driver's "w" probe with 0x8F and sends five-byte pen packets:

    byte 0   0x98 | tip (bit 0) | side button (bit 1)
    byte 1,2 X low / high seven bits      (0..16383; 0..3000 spans the screen)
    byte 3,4 Y low / high seven bits      (Y grows towards the top of the screen)

As a module (what the scenarios use):

    tab = SimTablet(os.path.join(tmp, "tablet"), answer="w")
    # answer "silent": never answers; "garbage": 256 bytes of noise for every byte received
    tab.start()                          # tab.wine_end is the path for the COM mapping
    map_com_port(session, 3, tab.wine_end)   # then restart the prefix's server
    ...start Tavrolix, wait until tab.probes() > 0...
    tab.stroke([(100, 200), (300, 200)], screen=(1024, 768))   # screen pixels, tip down
    tab.tap(400, 300, screen=(1024, 768))
    tab.side_click(400, 300, screen=(1024, 768))
    tab.stop()

From a shell (prints the driver's end, answers probes, then plays a path of screen points):

    sim_tablet.py LINK [--answer w|silent|garbage] [--screen 1024x768]
                       [--after-probe] [--path FILE] [--hold SECONDS]

FILE holds one point per line: "x y" (screen pixels) with the tip down; a blank line lifts the
pen (ends a stroke); "tap x y" is a tap. Without --path the tablet only answers the probe until
it is killed (or for --hold seconds).
"""

import argparse
import os
import select
import signal
import subprocess
import sys
import threading
import time

SYNC = 0x98
TIP = 0x01
SIDE = 0x02
PROBE = 0x77        # "w"
PROBE_ANSWER = 0x8F
TABLET_RANGE = 3000
PACKET_INTERVAL = 0.016  # ~60 packets a second: under the driver's 90 a second


def packet(x, y, tip=False, side=False):
    """The five bytes of one pen packet (tablet units)."""
    if not (0 <= x < 16384 and 0 <= y < 16384):
        raise ValueError("point outside the tablet: %r" % ((x, y),))
    status = SYNC | (TIP if tip else 0) | (SIDE if side else 0)
    return bytes([status, x & 0x7F, x >> 7, y & 0x7F, y >> 7])


def screen_to_tablet(px, py, screen):
    """Tablet units that the driver maps onto screen pixel (px, py). The driver's absolute
    coordinate is x * 65535 / 3000 (Y turned over) and the system puts absolute a at pixel
    a * width / 65536; the middle of the pixel is aimed at, so rounding cannot push it over."""
    w, h = screen
    ax = ((2 * px + 1) * 65536) // (2 * w)
    ay = ((2 * py + 1) * 65536) // (2 * h)
    x = -(-ax * TABLET_RANGE // 65535)          # smallest x with x*65535/3000 >= ax
    y = TABLET_RANGE - (ay * TABLET_RANGE // 65535)
    while (TABLET_RANGE - y) * 65535 // TABLET_RANGE < ay:
        y -= 1
    return x, y


class SimTablet:
    def __init__(self, link, answer="w", log=None):
        if answer not in ("w", "silent", "garbage"):
            raise ValueError("answer must be w, silent or garbage")
        self.link = link
        self.wine_end = link + ".wine"
        self.dev_end = link + ".dev"
        self.answer = answer
        self.log = log
        self.received = bytearray()
        self.sent_packets = 0
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._socat = None
        self._fd = None
        self._thread = None

    # ---- lifetime ------------------------------------------------------------------------
    def start(self, timeout=10):
        for p in (self.wine_end, self.dev_end):
            if os.path.lexists(p):
                os.remove(p)
        # ignoreeof on the driver's end: when the driver closes the port (a probe on a port
        # that is not its tablet, or the end of the program) the pair stays for the next open.
        self._socat = subprocess.Popen(
            ["socat", "pty,raw,echo=0,ignoreeof,link=" + self.wine_end,
             "pty,raw,echo=0,link=" + self.dev_end],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while not (os.path.exists(self.wine_end) and os.path.exists(self.dev_end)):
            if self._socat.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("socat did not make the pseudo-terminals")
            time.sleep(0.02)
        self._fd = os.open(self.dev_end, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stop.set()
        if self._thread:
            self._thread.join(5)
        if self._fd is not None:
            os.close(self._fd)
            self._fd = None
        if self._socat and self._socat.poll() is None:
            self._socat.terminate()
            try:
                self._socat.wait(5)
            except subprocess.TimeoutExpired:
                self._socat.kill()
                self._socat.wait()
        for p in (self.wine_end, self.dev_end):
            if os.path.lexists(p):
                os.remove(p)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    # ---- what the driver did -------------------------------------------------------------
    def probes(self):
        """How many "w" probes the driver has sent."""
        with self._lock:
            return self.received.count(PROBE)

    # ---- pen output ----------------------------------------------------------------------
    def send(self, data):
        with self._lock:
            view = memoryview(bytes(data))
            while view:
                try:
                    n = os.write(self._fd, view)
                except BlockingIOError:
                    select.select([], [self._fd], [], 0.1)
                    continue
                view = view[n:]

    def send_points(self, points, interval=PACKET_INTERVAL):
        """Plays (x, y, tip, side) tuples in tablet units, one packet per interval."""
        for x, y, tip, side in points:
            self.send(packet(x, y, tip, side))
            self.sent_packets += 1
            time.sleep(interval)

    def stroke(self, pixels, screen, steps_between=4, interval=PACKET_INTERVAL):
        """A pen stroke through screen pixels: a hover packet at the start, the tip down along
        the path (interpolated), and a packet with the tip up at the end. The driver delivers
        the press with the second tip-down packet, at its position."""
        pts = []
        first = screen_to_tablet(*pixels[0], screen)
        pts.append((first[0], first[1], False, False))
        pts.append((first[0], first[1], True, False))
        for (x0, y0), (x1, y1) in zip(pixels, pixels[1:]):
            for i in range(1, steps_between + 1):
                px = x0 + (x1 - x0) * i // steps_between
                py = y0 + (y1 - y0) * i // steps_between
                tx, ty = screen_to_tablet(px, py, screen)
                pts.append((tx, ty, True, False))
        last = screen_to_tablet(*pixels[-1], screen)
        pts.append((last[0], last[1], True, False))
        pts.append((last[0], last[1], False, False))
        self.send_points(pts, interval)

    def tap(self, px, py, screen, interval=PACKET_INTERVAL):
        """Hover, tip down, tip up at one pixel: the driver sends the press and the release
        together with the tip-up packet."""
        x, y = screen_to_tablet(px, py, screen)
        self.send_points([(x, y, False, False), (x, y, True, False), (x, y, False, False)],
                         interval)

    def side_click(self, px, py, screen, interval=PACKET_INTERVAL):
        """The pen's side button pressed and released over one pixel (right button, when the
        driver has it switched on)."""
        x, y = screen_to_tablet(px, py, screen)
        self.send_points([(x, y, False, False), (x, y, False, True), (x, y, False, False)],
                         interval)

    # ---- the tablet's side of the line ---------------------------------------------------
    def _serve(self):
        noise = bytes((0x20 + i % 32) for i in range(64))  # never "p", "P" or 0x8F
        while not self._stop.is_set():
            r, _, _ = select.select([self._fd], [], [], 0.005)
            if r:
                try:
                    data = os.read(self._fd, 256)
                except (BlockingIOError, OSError):
                    data = b""
                if data:
                    with self._lock:
                        self.received += data
                    if self.log:
                        with open(self.log, "a") as f:
                            f.write("got %s\n" % data.hex())
                    if self.answer == "w" and PROBE in data:
                        self.send(bytes([PROBE_ANSWER]) * data.count(PROBE))
                    elif self.answer == "garbage":
                        # Noise for every byte the driver sends (only while it has the port
                        # open: a closed end would swallow it or block the line).
                        self.send(noise * (4 * len(data)))


def read_path(path):
    """Strokes and taps of a path file (see the module's help)."""
    items, stroke = [], []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                if stroke:
                    items.append(("stroke", stroke))
                stroke = []
            elif words[0] == "tap":
                items.append(("tap", (int(words[1]), int(words[2]))))
            else:
                stroke.append((int(words[0]), int(words[1])))
    if stroke:
        items.append(("stroke", stroke))
    return items


def _terminate(signum, frame):
    raise KeyboardInterrupt("signal %d" % signum)


def main():
    signal.signal(signal.SIGTERM, _terminate)
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("link", help="base path; the driver's end is LINK.wine")
    ap.add_argument("--answer", default="w", choices=("w", "silent", "garbage"))
    ap.add_argument("--screen", default="1024x768", help="screen size the path is in")
    ap.add_argument("--path", help="points to play (see above)")
    ap.add_argument("--after-probe", action="store_true",
                    help="wait for the driver's probe, then 2 s for its start-up display, "
                         "before the path")
    ap.add_argument("--hold", type=float, help="seconds to stay after the path (default: ever)")
    ap.add_argument("--log", help="file that records the bytes the driver sends")
    a = ap.parse_args()
    screen = tuple(int(v) for v in a.screen.split("x"))
    tab = SimTablet(a.link, a.answer, a.log).start()
    print(tab.wine_end, flush=True)
    try:
        if a.path:
            if a.after_probe:
                while tab.probes() == 0:
                    time.sleep(0.05)
                time.sleep(2)
            for kind, what in read_path(a.path):
                if kind == "tap":
                    tab.tap(*what, screen=screen)
                else:
                    tab.stroke(what, screen=screen)
        if a.hold is None:
            while True:
                time.sleep(1)
        time.sleep(a.hold)
    except KeyboardInterrupt:
        pass
    finally:
        tab.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Draws the program's pictures: bar buttons, icons, cursors and the welcome picture.

Everything is drawn from shapes (brush strokes on rice paper, a vermilion seal) with a small
anti-aliasing rasteriser and written as BMP, ICO and CUR files with struct, so the build needs
nothing beyond Python.

  make_art.py OUTDIR            all resource pictures and welcome.bmp
  make_art.py --seeds OUTDIR    a few small bitmap files that seed the bitmap-reader fuzzer
"""
import ctypes
import ctypes.util
import math
import os
import random
import struct
import sys

PAPER = (244, 236, 216)
PAPER_DARK = (226, 212, 184)
INK = (30, 27, 24)
INK_SOFT = (92, 84, 76)
PALE_INK = (172, 162, 146)  # the pictures of buttons that cannot be pressed
SEAL = (190, 48, 36)
JADE = (46, 107, 94)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------------------------------------
# Shapes: each has a bounding box and a membership test; a stroke is a union of capsules.

class Circle:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r
        self.box = (cx - r, cy - r, cx + r, cy + r)

    def inside(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r * self.r


class Capsule:
    def __init__(self, x1, y1, x2, y2, r1, r2=None):
        r2 = r1 if r2 is None else r2
        self.a, self.b, self.r1, self.r2 = (x1, y1), (x2, y2), r1, r2
        r = max(r1, r2)
        self.box = (min(x1, x2) - r, min(y1, y2) - r, max(x1, x2) + r, max(y1, y2) + r)
        self.dx, self.dy = x2 - x1, y2 - y1
        self.len2 = self.dx * self.dx + self.dy * self.dy

    def inside(self, x, y):
        ax, ay = self.a
        t = 0.0 if self.len2 == 0 else ((x - ax) * self.dx + (y - ay) * self.dy) / self.len2
        t = min(1.0, max(0.0, t))
        px, py = ax + t * self.dx, ay + t * self.dy
        r = self.r1 + (self.r2 - self.r1) * t
        return (x - px) ** 2 + (y - py) ** 2 <= r * r


class Polygon:
    def __init__(self, pts):
        self.pts = pts
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        c = False
        n = len(self.pts)
        for i in range(n):
            x1, y1 = self.pts[i]
            x2, y2 = self.pts[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c


class Rect(Polygon):
    def __init__(self, l, t, r, b):
        Polygon.__init__(self, [(l, t), (r, t), (r, b), (l, b)])

    def inside(self, x, y):
        l, t, r, b = self.box
        return l <= x <= r and t <= y <= b


class Ring:
    """Part of an annulus between angles a0..a1 (degrees, clockwise from +x on screen)."""

    def __init__(self, cx, cy, r_in, r_out, a0=0, a1=360):
        self.cx, self.cy, self.ri, self.ro, self.a0, self.a1 = cx, cy, r_in, r_out, a0, a1
        self.box = (cx - r_out, cy - r_out, cx + r_out, cy + r_out)

    def inside(self, x, y):
        d2 = (x - self.cx) ** 2 + (y - self.cy) ** 2
        if not (self.ri * self.ri <= d2 <= self.ro * self.ro):
            return False
        a = math.degrees(math.atan2(y - self.cy, x - self.cx)) % 360
        return (self.a0 <= a <= self.a1) or (self.a0 <= a + 360 <= self.a1)


class Union:
    def __init__(self, parts):
        self.parts = parts
        self.box = (min(p.box[0] for p in parts), min(p.box[1] for p in parts),
                    max(p.box[2] for p in parts), max(p.box[3] for p in parts))

    def inside(self, x, y):
        for p in self.parts:
            l, t, r, b = p.box
            if l <= x <= r and t <= y <= b and p.inside(x, y):
                return True
        return False


class Minus:
    def __init__(self, shape, hole):
        self.shape, self.hole, self.box = shape, hole, shape.box

    def inside(self, x, y):
        return self.shape.inside(x, y) and not self.hole.inside(x, y)


def brush(points, widths):
    """A brush stroke through `points` whose half-width follows `widths` (same length)."""
    return Union([Capsule(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1],
                          widths[i], widths[i + 1]) for i in range(len(points) - 1)])


def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def press(n, start, peak, end):
    """Brush pressure along a stroke: swells from start to peak and lifts off to end."""
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        out.append(start + (peak - start) * math.sin(min(1.0, t * 2.2) * math.pi / 2)
                   if t < 0.45 else peak + (end - peak) * ((t - 0.45) / 0.55) ** 1.6)
    return out


# ---------------------------------------------------------------------------------------------
# Canvas with coverage-based anti-aliasing.

class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=4):
        self.w, self.h, self.ss = w, h, ss
        self.px = [[list(bg) for _ in range(w)] for _ in range(h)]

    def fill(self, shape, color, alpha=1.0):
        l, t, r, b = shape.box
        x0, y0 = max(0, int(math.floor(l))), max(0, int(math.floor(t)))
        x1, y1 = min(self.w - 1, int(math.ceil(r))), min(self.h - 1, int(math.ceil(b)))
        ss = self.ss
        offs = [(i + 0.5) / ss for i in range(ss)]
        for y in range(y0, y1 + 1):
            row = self.px[y]
            for x in range(x0, x1 + 1):
                hits = 0
                for oy in offs:
                    for ox in offs:
                        if shape.inside(x + ox, y + oy):
                            hits += 1
                if hits:
                    self.blend(row[x], color, alpha * hits / (ss * ss))

    @staticmethod
    def blend(p, color, a):
        if a <= 0:
            return
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        for i in range(3):
            p[i] = (color[i] * a + p[i] * da * (1 - a)) / oa if oa > 0 else 0
        p[3] = oa * 255

    def paper(self, seed=7, fibres=True):
        rnd = random.Random(seed)
        for y in range(self.h):
            for x in range(self.w):
                n = rnd.uniform(-4, 4)
                shade = 1.0 - 0.05 * ((x / max(1, self.w - 1) - 0.5) ** 2 + (y / max(1, self.h - 1) - 0.5) ** 2)
                self.px[y][x] = [min(255, max(0, PAPER[i] * shade + n)) for i in range(3)] + [255]
        if fibres:
            for _ in range(self.w * self.h // 600):
                x, y = rnd.uniform(0, self.w), rnd.uniform(0, self.h)
                a = rnd.uniform(0, math.pi)
                ln = rnd.uniform(3, 12)
                self.fill(Capsule(x, y, x + ln * math.cos(a), y + ln * math.sin(a), 0.35), PAPER_DARK, 0.6)

    def rgb(self, x, y):
        p = self.px[y][x]
        return tuple(int(round(p[i])) for i in range(3))


# ---------------------------------------------------------------------------------------------
# Text through the system's FreeType, when it and a CJK font are there; the pictures still come
# out without it (the inscription is then left off).

FONTS = ["/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"]


def glyphs(text, px):
    """[(coverage rows, width, height, left, top, advance)] per character, or None."""
    font = next((f for f in FONTS if os.path.exists(f)), None)
    name = ctypes.util.find_library("freetype")
    if not font or not name or ctypes.sizeof(ctypes.c_void_p) != 8:
        return None
    ft = ctypes.CDLL(name)
    lib, face = ctypes.c_void_p(), ctypes.c_void_p()
    if ft.FT_Init_FreeType(ctypes.byref(lib)):
        return None
    try:
        if ft.FT_New_Face(lib, font.encode(), 0, ctypes.byref(face)):
            return None
        ft.FT_Set_Pixel_Sizes(face, 0, px)
        out = []
        for ch in text:
            if ft.FT_Load_Char(face, ord(ch), 4):  # FT_LOAD_RENDER
                return None
            # FT_FaceRec.glyph and the FT_GlyphSlotRec fields used here (LP64 layout).
            slot = ctypes.c_void_p.from_address(face.value + 152).value
            rows = ctypes.c_uint.from_address(slot + 152).value
            width = ctypes.c_uint.from_address(slot + 156).value
            pitch = ctypes.c_int.from_address(slot + 160).value
            buf = ctypes.c_void_p.from_address(slot + 168).value
            left = ctypes.c_int.from_address(slot + 192).value
            top = ctypes.c_int.from_address(slot + 196).value
            advance = ctypes.c_long.from_address(slot + 128).value >> 6
            if rows > 4 * px or width > 4 * px or abs(left) > 4 * px or not (0 < advance <= 4 * px):
                return None  # not the layout this reader expects
            cov = [[ctypes.c_ubyte.from_address(buf + y * pitch + x).value / 255.0
                    for x in range(width)] for y in range(rows)] if buf else []
            out.append((cov, width, rows, left, top, advance))
        return out
    finally:
        ft.FT_Done_FreeType(lib)


def inscribe(c, text, x, y, px, color):
    """Writes `text` top to bottom in a column whose left edge is x, starting at y."""
    gl = glyphs(text, px)
    if not gl:
        return False
    for cov, w, h, left, top, adv in gl:
        ox = x + (px - w) // 2
        oy = y + px - top - px // 8
        for gy in range(h):
            for gx in range(w):
                a = cov[gy][gx]
                if a > 0 and 0 <= ox + gx < c.w and 0 <= oy + gy < c.h:
                    c.blend(c.px[oy + gy][ox + gx], color, a)
        y += px + px // 6
    return True


# ---------------------------------------------------------------------------------------------
# File writers.

def write_bmp(path, c):
    stride = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray()
        for x in range(c.w):
            r, g, b = c.rgb(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54))
        f.write(header)
        f.write(data)


def dib32_with_mask(c):
    """The image part of an icon or cursor: 32-bit BGRA rows plus the 1-bit AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    color = bytearray()
    mask = bytearray()
    mstride = ((c.w + 31) // 32) * 4
    for y in range(c.h - 1, -1, -1):
        mrow = bytearray(mstride)
        for x in range(c.w):
            p = c.px[y][x]
            a = int(round(p[3]))
            color += bytes((int(round(p[2])), int(round(p[1])), int(round(p[0])), a))
            if a < 128:
                mrow[x // 8] |= 0x80 >> (x % 8)
        mask += mrow
    return header + color + mask


def write_icon(path, canvases, hotspots=None):
    kind = 2 if hotspots else 1
    images = [dib32_with_mask(c) for c in canvases]
    out = bytearray(struct.pack("<HHH", 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for i, (c, img) in enumerate(zip(canvases, images)):
        p1, p2 = (hotspots[i] if hotspots else (1, 32))
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, p1, p2, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, "wb") as f:
        f.write(out)


# ---------------------------------------------------------------------------------------------
# Pictures.

def tile(size=25):
    """A button face: a small sheet of rice paper with a soft deckled edge."""
    c = Canvas(size, size, ss=4)
    c.paper(seed=size, fibres=False)
    edge = Union([Rect(0, 0, size, 1.0), Rect(0, size - 1.0, size, size), Rect(0, 0, 1.0, size),
                  Rect(size - 1.0, 0, size, size)])
    c.fill(edge, PAPER_DARK, 0.9)
    return c


def brush_pen(c, x0, y0, x1, y1, body=1.6, tip=INK):
    """A writing brush from the handle end (x0, y0) to the tip (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    hx, hy = x0 + ux * ln * 0.62, y0 + uy * ln * 0.62  # where the bristles start
    c.fill(Capsule(x0, y0, hx, hy, body), JADE)
    c.fill(Capsule(hx - ux * 1.2, hy - uy * 1.2, hx + ux * 0.4, hy + uy * 0.4, body + 0.5), INK_SOFT)
    nx, ny = -uy, ux
    c.fill(Polygon([(hx + nx * (body + 0.6), hy + ny * (body + 0.6)), (x1, y1),
                    (hx - nx * (body + 0.6), hy - ny * (body + 0.6))]), tip)


def seal(c, l, t, s, glyph=True):
    c.fill(Rect(l, t, l + s, t + s), SEAL)
    if glyph:
        w = max(0.45, s / 14)
        m = s * 0.22
        c.fill(Union([Capsule(l + m, t + m, l + s - m, t + m, w), Capsule(l + s / 2, t + m, l + s / 2, t + s - m, w),
                      Capsule(l + m, t + s / 2, l + s - m, t + s / 2, w),
                      Capsule(l + m, t + s - m, l + s - m, t + s - m, w)]), PAPER)


def btn_param():
    c = tile()
    for i, (y, k) in enumerate(((7, 15), (12.5, 8), (18, 13))):
        c.fill(Capsule(5, y, 20, y, 0.9), INK_SOFT)
        c.fill(Circle(k, y, 2.3), SEAL if i == 1 else INK)
    return c


def mouse_shape(c, cx, cy, s=1.0):
    body = Union([Circle(cx, cy - 1.5 * s, 5.2 * s), Rect(cx - 5.2 * s, cy - 1.5 * s, cx + 5.2 * s, cy + 3 * s),
                  Circle(cx, cy + 3 * s, 5.2 * s)])
    c.fill(body, INK)
    c.fill(Minus(Union([Circle(cx, cy - 1.5 * s, 4.0 * s), Rect(cx - 4.0 * s, cy - 1.5 * s, cx + 4.0 * s, cy + 3 * s),
                        Circle(cx, cy + 3 * s, 4.0 * s)]), Rect(cx - 6 * s, cy - 1.0 * s, cx + 6 * s, cy - 0.2 * s)),
           PAPER)
    c.fill(Capsule(cx, cy - 6 * s, cx, cy - 1.2 * s, 0.55 * s), INK)
    c.fill(Capsule(cx, cy - 6.5 * s, cx + 2 * s, cy - 10 * s, 0.6 * s), INK_SOFT)


def btn_mouse():
    c = tile()
    mouse_shape(c, 12.5, 14)
    return c


def btn_pen():
    c = tile()
    brush_pen(c, 20.5, 3.5, 6.0, 18.0)
    pts = bezier((4, 22), (8, 19.5), (13, 23), (20, 20.5), 12)
    c.fill(brush(pts, press(len(pts), 0.6, 1.3, 0.3)), INK)
    return c


def btn_both():
    c = tile()
    mouse_shape(c, 8.5, 15.5, 0.72)
    brush_pen(c, 22, 3, 13.5, 19.5, body=1.3)
    return c


def btn_think():
    c = tile()
    c.fill(Minus(Rect(3, 6, 11, 14), Rect(4.3, 7.3, 9.7, 12.7)), INK)
    c.fill(Rect(14, 11, 22, 19), SEAL)
    arc = bezier((7, 15), (7, 21), (12, 21), (13.2, 16.2), 14)
    c.fill(brush(arc, press(len(arc), 0.5, 0.9, 0.7)), INK_SOFT)
    c.fill(Polygon([(11.5, 16.2), (14.8, 15.2), (14.2, 18.6)]), INK_SOFT)
    c.fill(Capsule(16, 13.5, 20, 13.5, 0.55), PAPER)
    c.fill(Capsule(18, 12.5, 18, 17.5, 0.55), PAPER)
    return c


def btn_delete():
    c = tile()
    c.fill(Polygon([(3, 12.5), (9, 6), (22, 6), (22, 19), (9, 19)]), INK)
    c.fill(Union([Capsule(11.5, 9, 18, 16, 1.1), Capsule(18, 9, 11.5, 16, 1.1)]), PAPER)
    return c


def btn_symbols():
    c = tile()
    c.fill(Ring(8, 15, 2.0, 3.6), INK)  # 。
    comma = bezier((17, 10.5), (19.5, 12), (19, 16.5), (15.5, 19), 10)
    c.fill(Circle(17, 11.5, 2.2), INK)
    c.fill(brush(comma, press(len(comma), 1.6, 1.2, 0.3)), INK)
    c.fill(Circle(12.5, 5.5, 1.4), SEAL)
    return c


def btn_again(ink=INK, seal=SEAL):
    """Recognise again: a magnifier over the character; in pale ink while it cannot be pressed."""
    c = tile()
    c.fill(Ring(10.5, 10.5, 4.8, 6.8), ink)
    c.fill(Capsule(15.5, 15.5, 21.5, 21.5, 1.9), ink)
    c.fill(Circle(10.5, 10.5, 2.2), seal)
    return c


def btn_page(left):
    """A page button of the result board: a brush-ink triangle pointing left or right."""
    c = tile(16)
    pts = [(11, 3), (11, 13), (4, 8)] if left else [(5, 3), (5, 13), (12, 8)]
    c.fill(Polygon(pts), INK)
    return c


def btn_minimize():
    c = tile()
    c.fill(Rect(4, 18, 21, 21), INK)
    c.fill(Capsule(12.5, 4, 12.5, 11, 1.3), SEAL)
    c.fill(Polygon([(7.5, 10), (17.5, 10), (12.5, 15.5)]), SEAL)
    return c


def btn_keyboard():
    c = tile()
    c.fill(Minus(Rect(2.5, 6, 22.5, 19.5), Rect(3.7, 7.2, 21.3, 18.3)), INK)
    for row, (y, n, x0) in enumerate(((8.5, 5, 5), (11.8, 5, 6))):
        for i in range(n):
            c.fill(Rect(x0 + i * 3.1, y, x0 + i * 3.1 + 2.0, y + 2.0), INK_SOFT)
    c.fill(Rect(7.5, 15.2, 17.5, 17.0), SEAL)
    return c


def btn_quit():
    c = tile()
    c.fill(Ring(12.5, 13.5, 5.8, 7.8, 300, 600), SEAL)
    c.fill(Capsule(12.5, 3.5, 12.5, 12, 1.2), SEAL)
    return c


def btn_help():
    c = tile()
    c.fill(Ring(12.5, 12.5, 8.3, 9.6), INK_SOFT)
    hook = bezier((8.6, 9.8), (8.6, 5.2), (16.8, 5.2), (16.2, 9.8), 12) + \
        bezier((16.2, 9.8), (15.8, 12.2), (12.5, 12.0), (12.5, 15.0), 10)[1:]
    c.fill(brush(hook, [1.2] * len(hook)), INK)
    c.fill(Circle(12.5, 18.5, 1.4), SEAL)
    return c


BUTTONS = {
    "paramu": btn_param, "mouseu": btn_mouse, "penu": btn_pen, "bothu": btn_both,
    "thinku": btn_think, "zhudelu": btn_delete, "zhusgnu": btn_symbols, "zhagnu": lambda: btn_again(PALE_INK, PALE_INK),
    "minmizeu": btn_minimize, "bitp1u": btn_keyboard, "symbolu": btn_quit, "helpu": btn_help,
    "zhuagnu": btn_again, "prevu": lambda: btn_page(True), "nextu": lambda: btn_page(False),
}


def app_icon(size):
    c = Canvas(size, size, ss=4)
    k = size / 32.0
    sheet = Rect(3 * k, 2 * k, 25 * k, 29 * k)
    c.fill(Rect(4 * k, 3 * k, 26 * k, 30 * k), INK_SOFT, 0.5)  # shadow
    c.fill(sheet, PAPER)
    c.fill(Minus(sheet, Rect(4 * k, 3 * k, 24 * k, 28 * k)), PAPER_DARK)
    pts = bezier((7 * k, 12 * k), (11 * k, 8 * k), (15 * k, 16 * k), (19 * k, 10 * k), 16)
    c.fill(brush(pts, press(len(pts), 0.7 * k, 1.8 * k, 0.4 * k)), INK)
    pts = bezier((7 * k, 19 * k), (11 * k, 17 * k), (14 * k, 21 * k), (17 * k, 18 * k), 14)
    c.fill(brush(pts, press(len(pts), 0.6 * k, 1.4 * k, 0.3 * k)), INK)
    seal(c, 6 * k, 22.5 * k, 5 * k, glyph=size >= 32)
    brush_pen(c, 30.5 * k, 1.5 * k, 17 * k, 24 * k, body=1.9 * k)
    return c


def tray_icon(size):
    c = Canvas(size, size, ss=4)
    k = size / 16.0
    c.fill(Rect(1 * k, 1 * k, 15 * k, 15 * k), SEAL)
    c.fill(Minus(Rect(2 * k, 2 * k, 14 * k, 14 * k), Rect(2.9 * k, 2.9 * k, 13.1 * k, 13.1 * k)), PAPER)
    pts = bezier((4.5 * k, 10.5 * k), (6 * k, 4 * k), (10 * k, 4 * k), (11.8 * k, 6 * k), 12)
    c.fill(brush(pts, press(len(pts), 0.5 * k, 1.1 * k, 0.4 * k)), PAPER)
    c.fill(Circle(10.5 * k, 10.5 * k, 1.1 * k), PAPER)
    return c


def cursor_penhand():
    """A hand holding a brush; the hotspot is the brush tip."""
    c = Canvas(32, 32, ss=4)
    brush_pen(c, 24, 3, 2, 29, body=1.5)
    hand = Union([Circle(17, 15, 5.5), Capsule(13, 12, 9.5, 17.5, 2.0), Capsule(21, 18, 27, 24, 4.5),
                  Capsule(18, 10, 22, 8, 1.6)])
    c.fill(hand, INK)
    c.fill(Union([Circle(17, 15, 4.4), Capsule(13, 12, 9.8, 17.2, 1.0), Capsule(21, 18, 27, 24, 3.4),
                  Capsule(18, 10, 22, 8, 0.6)]), (250, 228, 200))
    c.fill(Capsule(14.5, 15.5, 12, 19, 0.5), INK_SOFT)
    return c, (2, 29)


def cursor_pen(kind):
    """The writing-box cursors 216..220: the pen shapes a user can pick."""
    c = Canvas(32, 32, ss=4)
    if kind == 0:  # fine writing brush
        c.fill(Capsule(29, 3, 4, 28, 2.6), WHITE)
        brush_pen(c, 29, 3, 3, 29, body=1.4)
        hot = (3, 29)
    elif kind == 1:  # broad brush with a wet tip
        c.fill(Capsule(28, 4, 5, 27, 3.6), WHITE)
        brush_pen(c, 28, 4, 4, 28, body=2.3, tip=SEAL)
        hot = (4, 28)
    elif kind == 2:  # hard pen
        c.fill(Capsule(28, 4, 4, 28, 3.0), WHITE)
        c.fill(Capsule(28, 4, 9, 23, 2.0), INK_SOFT)
        c.fill(Polygon([(7.5, 21.5), (10.5, 24.5), (3, 29)]), INK)
        hot = (3, 29)
    elif kind == 3:  # cross hair with a seal dot
        c.fill(Union([Rect(14.5, 2, 17.5, 30), Rect(2, 14.5, 30, 17.5)]), WHITE)
        c.fill(Union([Rect(15.4, 3, 16.6, 13), Rect(15.4, 19, 16.6, 29), Rect(3, 15.4, 13, 16.6),
                      Rect(19, 15.4, 29, 16.6)]), INK)
        c.fill(Circle(16, 16, 1.6), SEAL)
        hot = (16, 16)
    else:  # hand pointing
        c.fill(Union([Capsule(10, 4, 10, 16, 3.2), Rect(6.5, 13, 22, 27), Circle(14, 26, 8.5)]), INK)
        c.fill(Union([Capsule(10, 4, 10, 16, 2.0), Rect(7.7, 14, 20.8, 25.8), Circle(14, 25.5, 7.3)]),
               (250, 228, 200))
        for x in (13.2, 16.5, 19.8):
            c.fill(Capsule(x, 14, x, 18, 0.45), INK_SOFT)
        hot = (10, 1)
    return c, hot


def welcome():
    w, h = 320, 200
    c = Canvas(w, h, ss=3)
    c.paper(seed=11)
    # Mist of diluted ink behind everything.
    for i, (cx, cy, r) in enumerate(((70, 150, 90), (250, 40, 70))):
        c.fill(Circle(cx, cy, r), INK_SOFT, 0.03)
    # Ensō: one brush circle, heavy where the brush lands and dry where it lifts.
    pts = []
    n = 60
    for i in range(n + 1):
        a = math.radians(-60 + 330 * i / n)
        rr = 68 + 3 * math.sin(i / n * math.pi * 2)
        pts.append((118 + rr * math.cos(a), 102 + rr * math.sin(a)))
    c.fill(brush(pts, press(len(pts), 3.0, 9.5, 1.2)), INK)
    rnd = random.Random(5)
    for i in range(n - 14, n):  # flying-white streaks where the brush runs dry
        a = math.radians(-60 + 330 * i / n)
        for k in range(3):
            rr = 64 + rnd.uniform(-3, 5)
            c.fill(Circle(118 + rr * math.cos(a), 102 + rr * math.sin(a), 0.9), INK, 0.35)
    # A bamboo stem with two leaves at the right.
    c.fill(Union([Capsule(262, 196, 258, 150, 3.4), Capsule(258, 147, 255, 104, 3.1),
                  Capsule(255, 101, 253, 60, 2.8)]), JADE)
    for y in (148.5, 102.5):
        c.fill(Capsule(252, y, 264, y + 1, 1.6), (28, 70, 60))
    for (x0, y0, x1, y1) in ((256, 100, 300, 84), (254, 60, 292, 30), (259, 150, 304, 140)):
        pts = bezier((x0, y0), ((2 * x0 + x1) / 3, y0 - 6), ((x0 + 2 * x1) / 3, y1 + 2), (x1, y1), 14)
        c.fill(brush(pts, press(len(pts), 1.0, 5.0, 0.2)), JADE)
    # The name as an inscription beside the circle, the seal under it.
    if inscribe(c, "\u9752\u7b3a\u58a8\u5ba2", 206, 26, 26, INK):  # 青笺墨客
        seal(c, 208, 152, 22)
    else:
        seal(c, 200, 30, 26)
    return c


def seeds(out):
    """Small, valid bitmap files of every header kind the reader knows."""
    os.makedirs(out, exist_ok=True)

    def file(name, block):
        with open(os.path.join(out, name), "wb") as f:
            f.write(struct.pack("<2sIHHI", b"BM", 14 + len(block), 0, 0, 0) + block)

    info = lambda w, h, bpp, used=0, comp=0, size=0: struct.pack(
        "<IiiHHIIiiII", 40, w, h, 1, bpp, comp, size, 0, 0, used, 0)
    file("rgb24_3x2.bmp", info(3, 2, 24) + bytes(range(24)))
    file("pal8_2x2.bmp", info(2, 2, 8, 2) + bytes([0, 0, 255, 0, 255, 0, 0, 0]) + bytes([0, 1, 0, 0, 1, 0, 0, 0]))
    file("pal1_8x1.bmp", info(8, 1, 1) + bytes(8) + bytes([0xA5, 0, 0, 0]))
    file("topdown4_2x2.bmp", info(2, -2, 4) + bytes(64) + bytes([0x12, 0, 0, 0, 0x21, 0, 0, 0]))
    file("rle8_2x1.bmp", info(2, 1, 8, 1, 1, 6) + bytes(4) + bytes([2, 0, 0, 0, 0, 1]))
    file("core8_1x1.bmp", struct.pack("<IHHHH", 12, 1, 1, 1, 8) + bytes(3 * 256) + bytes(4))
    file("bitfields16_1x1.bmp", info(1, 1, 16, 0, 3) + struct.pack("<III", 0xF800, 0x7E0, 0x1F) + bytes(4))


def main(argv):
    if len(argv) >= 3 and argv[1] == "--seeds":
        seeds(argv[2])
        return 0
    out = argv[1] if len(argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, fn in BUTTONS.items():
        write_bmp(os.path.join(out, name + ".bmp"), fn())
    write_icon(os.path.join(out, "scrivlet.ico"), [app_icon(32), app_icon(16)])
    write_icon(os.path.join(out, "tray.ico"), [tray_icon(16), tray_icon(32)])
    cur, hot = cursor_penhand()
    write_icon(os.path.join(out, "penhand.cur"), [cur], [hot])
    for i in range(5):
        cur, hot = cursor_pen(i)
        write_icon(os.path.join(out, "pen%d.cur" % (216 + i)), [cur], [hot])
    write_bmp(os.path.join(out, "welcome.bmp"), welcome())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

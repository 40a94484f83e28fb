#!/usr/bin/env python3
"""Draws the sixteen toolbar pictures as 24 x 24 BMP files (24 bits, bottom-up rows).

One style for all: a dark 1-pixel outline, flat fills from one small palette, the see-through
key colour magenta (FF00FF) around the figure. Run from the repository root:

    python3 tools/make_toolbar_bmps.py [--preview sheet.png]

The optional preview is a PNG sheet of all pictures, enlarged, for checking them by eye.
"""

import os
import struct
import sys
import zlib

SIZE = 24

KEY = (255, 0, 255)
INK = (40, 40, 48)
WHITE = (255, 255, 255)
PAPER = (244, 244, 238)
LIGHT = (214, 214, 214)
GREY = (160, 160, 166)
DARK = (96, 96, 104)
YELLOW = (246, 206, 70)
AMBER = (214, 160, 40)
BLUE = (46, 96, 206)
LBLUE = (150, 190, 240)
NAVY = (20, 40, 120)
GREEN = (40, 160, 70)
LGREEN = (150, 220, 150)
RED = (214, 44, 44)
LRED = (246, 150, 140)
CYAN = (0, 190, 210)
CURSOR1 = (236, 200, 0)


class Canvas:
    def __init__(self):
        self.px = [[KEY] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Filled rectangle, corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def box(self, x0, y0, x1, y1, inside, edge=INK):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, c):
        for (a, b) in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def polygon(self, points, inside, edge=INK):
        """Filled polygon (pixel centres inside, even-odd), then its outline."""
        n = len(points)
        for y in range(SIZE):
            cy = y + 0.5
            xs = []
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= cy < yb) or (yb <= cy < ya):
                    xs.append(xa + (cy - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(SIZE):
                    if a <= x + 0.5 <= b:
                        self.dot(x, y, inside)
        if edge is not None:
            self.polyline(points + [points[0]], edge)

    def disc(self, cx, cy, r, inside, edge=INK):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if d <= r - 1:
                    self.dot(x, y, inside)
                elif d <= r and edge is not None:
                    self.dot(x, y, edge)

    def ring(self, cx, cy, r, width, c):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if r - width < d <= r:
                    self.dot(x, y, c)

    def bitmap(self, x0, y0, rows, c):
        """rows: strings, '#' marks a pixel."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == '#':
                    self.dot(x0 + i, y0 + j, c)


# ---- the pictures --------------------------------------------------------------------------

def open_folder(k):
    # Folder back, then its open front flap tilted forward.
    k.polygon([(2, 6), (8, 6), (10, 8), (19, 8), (19, 19), (2, 19)], AMBER)
    k.box(5, 4, 16, 10, PAPER)          # a sheet sticking out
    k.line(7, 6, 14, 6, GREY)
    k.polygon([(2, 19), (6, 11), (22, 11), (18, 19)], YELLOW)


def save_disk(k):
    k.box(3, 3, 20, 20, BLUE)
    k.box(7, 3, 16, 9, LIGHT)           # shutter
    k.fill(13, 4, 15, 8, DARK)
    k.box(6, 12, 17, 20, PAPER)         # label
    k.line(8, 14, 15, 14, GREY)
    k.line(8, 16, 15, 16, GREY)
    k.dot(4, 4, NAVY)


def run_play(k):
    k.polygon([(6, 3), (20, 12), (6, 21)], GREEN)
    k.line(8, 7, 8, 17, LGREEN)


def stop_square(k):
    k.box(5, 5, 18, 18, RED)
    k.line(7, 7, 16, 7, LRED)
    k.line(7, 7, 7, 16, LRED)


def printer(k):
    k.box(6, 2, 17, 10, PAPER)          # sheet going in
    k.line(8, 5, 15, 5, GREY)
    k.line(8, 7, 15, 7, GREY)
    k.box(2, 9, 21, 17, LIGHT)          # body
    k.fill(3, 10, 20, 11, WHITE)
    k.dot(18, 14, GREEN)
    k.dot(19, 14, GREEN)
    k.box(5, 15, 18, 21, PAPER)         # sheet coming out
    k.line(7, 18, 16, 18, GREY)


def excel_sheet(k):
    k.box(5, 2, 21, 20, PAPER)
    k.fill(6, 3, 20, 5, GREEN)
    for x in (10, 15):
        k.line(x, 6, x, 19, LGREEN)
    for y in (9, 12, 15, 18):
        k.line(6, y, 20, y, LGREEN)
    # Arrow into the sheet.
    k.polygon([(1, 11), (7, 11), (7, 8), (12, 13), (7, 18), (7, 15), (1, 15)], GREEN)


def graph_area(k):
    k.box(2, 3, 21, 20, WHITE)


def graticule(k):
    graph_area(k)
    for x in range(3, 21):
        for y in (7, 11, 15):
            if x % 2:
                k.dot(x, y, GREY)
    for y in range(4, 20):
        for x in (7, 12, 17):
            if y % 2:
                k.dot(x, y, GREY)
    k.polyline([(3, 16), (6, 13), (9, 14), (12, 9), (15, 10), (18, 6), (20, 7)], BLUE)


def variation_cursors(k):
    graph_area(k)
    k.polyline([(3, 16), (6, 13), (9, 14), (12, 9), (15, 10), (18, 6), (20, 7)], BLUE)
    for y in range(4, 20):
        k.dot(7, y, CURSOR1)
        k.dot(8, y, CURSOR1)
        k.dot(15, y, RED)
        k.dot(16, y, RED)
    # The span between them.
    k.line(9, 17, 14, 17, INK)
    k.line(10, 16, 10, 18, INK)
    k.line(13, 16, 13, 18, INK)


def legend(k):
    k.box(3, 2, 20, 21, PAPER)
    for i, c in enumerate((CYAN, BLUE, GREEN)):
        y = 5 + 5 * i
        k.box(5, y, 8, y + 3, c)
        k.line(10, y + 1, 18, y + 1, DARK)
        k.line(10, y + 3, 15, y + 3, GREY)


def magnifier(k, plus):
    k.disc(9.5, 9.5, 7.5, LBLUE)
    k.ring(9.5, 9.5, 7.5, 1.6, INK)
    k.fill(6, 9, 13, 10, INK)
    if plus:
        k.fill(9, 6, 10, 13, INK)
    for i in range(6):
        k.fill(14 + i, 14 + i, 16 + i, 16 + i, DARK)
    k.line(15, 14, 21, 20, INK)


def zoom_out(k):
    magnifier(k, False)


def zoom_in(k):
    magnifier(k, True)


def session_step(k, forward):
    # A triangle against a bar: step to the previous or next session.
    if forward:
        k.polygon([(4, 4), (16, 12), (4, 20)], BLUE)
        k.box(17, 4, 20, 20, BLUE)
    else:
        k.polygon([(19, 4), (7, 12), (19, 20)], BLUE)
        k.box(3, 4, 6, 20, BLUE)


def session_previous(k):
    session_step(k, False)


def session_next(k):
    session_step(k, True)


def small_window(k, x0, y0, x1, y1, title):
    k.box(x0, y0, x1, y1, WHITE)
    k.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 3, title)
    k.line(x0 + 1, y0 + 4, x1 - 1, y0 + 4, INK)


def cascade(k):
    small_window(k, 1, 1, 14, 12, GREY)
    small_window(k, 5, 5, 18, 16, GREY)
    small_window(k, 9, 9, 22, 21, NAVY)


def tile(k):
    # The Tile layout: two windows above, one across the bottom.
    small_window(k, 1, 2, 14, 11, GREY)
    small_window(k, 15, 2, 22, 11, GREY)
    small_window(k, 1, 12, 22, 21, NAVY)


def help_mark(k):
    k.disc(12, 12, 10.5, BLUE)
    k.bitmap(8, 5, [
        "  ####",
        " ##  ##",
        " ##  ##",
        "     ##",
        "    ##",
        "   ##",
        "   ##",
        "",
        "   ##",
        "   ##",
    ], WHITE)


PICTURES = [
    ("open.bmp", open_folder),
    ("save.bmp", save_disk),
    ("start.bmp", run_play),
    ("stop.bmp", stop_square),
    ("print.bmp", printer),
    ("excel.bmp", excel_sheet),
    ("grati.bmp", graticule),
    ("curseur.bmp", variation_cursors),
    ("legend.bmp", legend),
    ("zmoins.bmp", zoom_out),
    ("zplus.bmp", zoom_in),
    ("Sesmoins.bmp", session_previous),
    ("Sesplus.bmp", session_next),
    ("cascade.bmp", cascade),
    ("tile.bmp", tile),
    ("help.bmp", help_mark),
]


# ---- files ---------------------------------------------------------------------------------

def bmp_bytes(px):
    row_size = (SIZE * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):           # bottom-up
        row = bytearray()
        for (r, g, b) in px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for (r, g, b) in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def preview(canvases, path, scale=8, face=(192, 192, 192)):
    cell = SIZE * scale + 8
    rows = [[face] * (cell * 8) for _ in range(cell * 2)]
    for n, k in enumerate(canvases):
        ox, oy = (n % 8) * cell + 4, (n // 8) * cell + 4
        for y in range(SIZE * scale):
            for x in range(SIZE * scale):
                c = k.px[y // scale][x // scale]
                rows[oy + y][ox + x] = face if c == KEY else c
    with open(path, "wb") as f:
        f.write(png_bytes(rows))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "toolbar")
    os.makedirs(out, exist_ok=True)
    canvases = []
    for name, draw in PICTURES:
        k = Canvas()
        draw(k)
        canvases.append(k)
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(k.px))
    if len(argv) == 3 and argv[1] == "--preview":
        preview(canvases, argv[2])


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env python3
"""Draws the program's images and the test images, and writes them as .bmp, .ico and .cur files.

    draw_images.py OUTPUT_FOLDER [NAME ...]

Without names every image is written. The build runs this (the images are drawn, never kept
as binary files): change a drawing here and build again. Each image is an entry of IMAGES
below: a file name and the function that draws it. Standard library only.

Bitmaps are written the way resource scripts want them: 1-, 4- and 8-bit images with a colour
table, 16-bit (5-5-5) and 24-bit images without one. Toolbar images are 16 x 15 pixels side
by side, drawn on the button face colour (light grey 192,192,192); black, dark grey, light
grey and white are turned into the user's button colours when a toolbar loads them.
"""

import os
import struct
import sys

# ---- Colours ---------------------------------------------------------------------------------

# The 16 colours of a 4-bit image, in the order every 16-colour image here uses.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    """A picture of palette indices (or RGB tuples), rows from the top."""

    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def pixel(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0..x1, y0..y1 (inclusive)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.pixel(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.pixel(x, y0, colour)
            self.pixel(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.pixel(x0, y, colour)
            self.pixel(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.pixel(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, colour)

    def paste(self, other, x0, y0):
        for y, row in enumerate(other.rows):
            for x, colour in enumerate(row):
                self.pixel(x0 + x, y0 + y, colour)


# ---- A small block font (5 x 7) for titles ------------------------------------------------------------

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


def text(canvas, x, y, string, colour, scale):
    for ch in string:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    canvas.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1,
                                y + gy * scale + scale - 1, colour)
        x += 6 * scale
    return x


def text_width(string, scale):
    return len(string) * 6 * scale - scale


# ---- Toolbar images (16 x 15 each) ----------------------------------------------------------------------

def glyph_new(c):
    c.rect(3, 1, 10, 13, WHITE)
    c.frame(3, 1, 12, 13, BLACK)
    c.rect(11, 1, 12, 2, SILVER)
    c.line(10, 1, 12, 3, BLACK)
    c.rect(11, 3, 11, 12, WHITE)
    c.pixel(12, 1, SILVER)


def glyph_open(c):
    c.rect(1, 4, 13, 12, YELLOW)
    c.frame(1, 4, 13, 12, OLIVE)
    c.rect(2, 2, 6, 3, YELLOW)
    c.frame(1, 2, 6, 4, OLIVE)
    c.line(4, 7, 14, 7, OLIVE)


def glyph_save(c):
    c.rect(1, 1, 13, 13, NAVY)
    c.rect(3, 2, 11, 7, WHITE)
    c.rect(4, 9, 10, 13, SILVER)
    c.rect(8, 10, 9, 12, NAVY)


def glyph_send(c):
    c.rect(1, 5, 7, 9, GREEN)
    for i in range(7):
        c.line(14 - i, 7 - i, 14 - i, 7 + i, GREEN)
    c.line(1, 4, 8, 4, BLACK)
    c.line(1, 10, 8, 10, BLACK)


def glyph_chat(c):
    c.rect(1, 2, 13, 9, WHITE)
    c.frame(1, 2, 13, 9, BLACK)
    c.line(4, 10, 4, 12, BLACK)
    c.line(4, 12, 7, 10, BLACK)
    for x in (4, 7, 10):
        c.pixel(x, 6, BLACK)


def glyph_connect(c):
    c.rect(1, 3, 5, 8, TEAL)
    c.frame(1, 3, 5, 8, BLACK)
    c.rect(9, 6, 13, 11, TEAL)
    c.frame(9, 6, 13, 11, BLACK)
    c.line(5, 5, 9, 9, RED)
    c.line(5, 6, 9, 10, RED)


def glyph_disconnect(c):
    for d in range(2):
        c.line(2 + d, 2, 12 + d, 12, RED)
        c.line(12 + d, 2, 2 + d, 12, RED)


def glyph_properties(c):
    c.rect(2, 1, 12, 13, WHITE)
    c.frame(2, 1, 12, 13, BLACK)
    for y in (4, 7, 10):
        c.line(4, y, 10, y, GREY)
    c.rect(4, 3, 5, 4, BLUE)


def glyph_help(c):
    text(c, 3, 0, "?", BLUE, 2)


def glyph_print(c):
    c.rect(4, 1, 10, 5, WHITE)
    c.frame(4, 1, 10, 5, BLACK)
    c.rect(1, 6, 13, 10, SILVER)
    c.frame(1, 6, 13, 10, BLACK)
    c.rect(4, 10, 10, 13, WHITE)
    c.frame(4, 10, 10, 13, BLACK)
    c.pixel(11, 8, GREEN)


def glyph_preview(c):
    c.rect(2, 1, 10, 13, WHITE)
    c.frame(2, 1, 10, 13, BLACK)
    c.frame(6, 6, 11, 11, BLUE)
    c.line(11, 11, 14, 14, BLACK)


def glyph_beep(c):
    c.rect(2, 5, 4, 9, BLACK)
    for i in range(4):
        c.line(5 + i, 5 - i, 5 + i, 9 + i, BLACK)
    for d in (0, 3):
        c.line(11 + d, 3, 11 + d, 11, RED)


TOOLBAR_GLYPHS = [glyph_new, glyph_open, glyph_save, glyph_send, glyph_chat, glyph_connect,
                  glyph_disconnect, glyph_properties, glyph_help]


# The chat bar's: print, print preview, (unused), beep, send.
CHAT_GLYPHS = [glyph_print, glyph_preview, glyph_chat, glyph_beep, glyph_send]


def toolbar_strip(glyphs):
    strip = Canvas(16 * len(glyphs), 15, SILVER)
    for i, draw in enumerate(glyphs):
        cell = Canvas(16, 15, SILVER)
        draw(cell)
        strip.paste(cell, 16 * i, 0)
    return strip


# The file lists' strip (12 images): 0 up one level, 8 large icons, 9 small icons, 10 list,
# 11 details; the places between are kept free for the lists' other commands.
def glyph_up_one_level(c):
    c.rect(1, 4, 13, 12, YELLOW)
    c.frame(1, 4, 13, 12, OLIVE)
    c.rect(2, 2, 6, 3, YELLOW)
    c.frame(1, 2, 6, 4, OLIVE)
    for i in range(4):
        c.line(8 - i, 6 + i, 8 + i, 6 + i, BLACK)
    c.rect(8, 9, 8, 11, BLACK)


def glyph_blank(c):
    pass


def glyph_large_icons(c):
    for x0 in (1, 8):
        for y0 in (1, 8):
            c.rect(x0, y0, x0 + 4, y0 + 4, TEAL)
            c.frame(x0, y0, x0 + 4, y0 + 4, NAVY)


def glyph_small_icons(c):
    for x0 in (1, 8):
        for y0 in (2, 6, 10):
            c.rect(x0, y0, x0 + 1, y0 + 1, NAVY)
            c.line(x0 + 3, y0, x0 + 5, y0, BLACK)


def glyph_list(c):
    for y0 in (2, 6, 10):
        c.rect(1, y0, 2, y0 + 1, NAVY)
        c.line(4, y0, 12, y0, BLACK)


def glyph_details(c):
    c.line(1, 1, 13, 1, GREY)
    for y0 in (4, 7, 10, 13):
        c.rect(1, y0 - 1, 2, y0, NAVY)
        c.line(4, y0, 7, y0, BLACK)
        c.line(9, y0, 13, y0, BLACK)


FILE_LIST_GLYPHS = [glyph_up_one_level] + [glyph_blank] * 7 + [glyph_large_icons, glyph_small_icons,
                                                                 glyph_list, glyph_details]


# ---- Splash pictures -----------------------------------------------------------------------------------

def splash_palette():
    """256 colours: a ramp from deep blue to teal, then white and the 16 standard colours."""
    palette = []
    for i in range(224):
        palette.append((0, 40 + i * 60 // 223, 80 + i * 100 // 223))
    palette += VGA16
    while len(palette) < 256:
        palette.append((255, 255, 255))
    return palette


def splash_picture(width, height):
    palette = splash_palette()
    canvas = Canvas(width, height, 0)
    for y in range(height):
        for x in range(width):
            canvas.rows[y][x] = min(223, (x + y) * 223 // (width + height - 2))
    title = "KESTRAVON+"
    scale = max(1, width // 90)
    tx = (width - text_width(title, scale)) // 2
    ty = (height - 7 * scale) // 2
    white = 224 + WHITE
    text(canvas, tx + scale // 2 + 1, ty + scale // 2 + 1, title, 224 + NAVY, scale)  # shadow
    text(canvas, tx, ty, title, white, scale)
    canvas.frame(0, 0, width - 1, height - 1, 224 + WHITE)
    return canvas, palette


def to_rgb(canvas, palette):
    rgb = Canvas(canvas.width, canvas.height, (0, 0, 0))
    rgb.rows = [[palette[i] for i in row] for row in canvas.rows]
    return rgb


def test_splash(width, height):
    """Four coloured quarters, so that a test can check where each lies."""
    canvas = Canvas(width, height, RED)
    canvas.rect(width // 2, 0, width - 1, height // 2 - 1, LIME)
    canvas.rect(0, height // 2, width // 2 - 1, height - 1, BLUE)
    canvas.rect(width // 2, height // 2, width - 1, height - 1, YELLOW)
    return canvas


# ---- The program's icon ------------------------------------------------------------------------------

def program_icon(size):
    c = Canvas(size, size, None)  # None: transparent
    s = size / 32
    def sc(v):
        return int(round(v * s))
    c.rect(sc(2), sc(6), sc(29), sc(25), TEAL)
    c.frame(sc(2), sc(6), sc(29), sc(25), NAVY)
    c.line(sc(2), sc(6), sc(15), sc(17), WHITE)
    c.line(sc(29), sc(6), sc(16), sc(17), WHITE)
    c.rect(sc(20), sc(18), sc(29), sc(29), YELLOW)
    c.frame(sc(20), sc(18), sc(29), sc(29), OLIVE)
    c.rect(sc(24), sc(20), sc(25), sc(27), RED)
    c.rect(sc(21), sc(23), sc(28), sc(24), RED)
    return c


def overlay_icon(size):
    """A small arrow in the bottom-left corner, the rest transparent (an overlay image)."""
    c = Canvas(size, size, None)
    n = size // 2
    c.rect(0, size - n, n - 1, size - 1, WHITE)
    c.frame(0, size - n, n - 1, size - 1, BLACK)
    c.line(2, size - 3, n - 3, size - n + 2, BLUE)
    c.line(n - 3, size - n + 2, n - 3, size - n + 5, BLUE)
    c.line(n - 3, size - n + 2, n - 6, size - n + 2, BLUE)
    return c


# ---- Pictures of the wizards and the options (16 colours) ------------------------------------------------
# The wizard pictures fill the picture control at the left of the first and last wizard pages
# (80 x 126 dialog units, 120 x 205 pixels); the options' "General" page shows the program's
# picture and a banner.

WIZARD_SIZE = (120, 205)


def circle(canvas, cx, cy, r, colour, fill=None):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if fill is not None and d <= r * r:
                canvas.pixel(x, y, fill)
            if r * r - 2 * r <= d <= r * r + r:
                canvas.pixel(x, y, colour)


def pc(canvas, x, y, screen=TEAL):
    """A small PC: a monitor of 26 x 20 on a foot, its box below."""
    canvas.rect(x, y, x + 25, y + 19, SILVER)
    canvas.frame(x, y, x + 25, y + 19, BLACK)
    canvas.rect(x + 3, y + 3, x + 22, y + 15, screen)
    canvas.rect(x + 10, y + 20, x + 15, y + 22, GREY)
    canvas.rect(x - 2, y + 23, x + 27, y + 28, SILVER)
    canvas.frame(x - 2, y + 23, x + 27, y + 28, BLACK)
    canvas.rect(x + 19, y + 25, x + 24, y + 26, LIME)


def wizard_background():
    width, height = WIZARD_SIZE
    c = Canvas(width, height, NAVY)
    # Bands across the top, lighter towards the middle.
    for y in range(0, 60):
        for x in range(width):
            if (x + y) % 9 < (3 if y < 30 else 1):
                c.pixel(x, y, TEAL)
    return c


def program_picture():
    c = wizard_background()
    width = WIZARD_SIZE[0]
    # A paper plane leaving one PC for another: a delivery from one desktop to the next.
    pc(c, 12, 150)
    pc(c, 82, 150)
    for i in range(0, 56, 4):
        c.pixel(24 + i, 140 - i // 2, AQUA)
    c.line(60, 88, 96, 100, WHITE)
    c.line(60, 88, 82, 112, WHITE)
    c.line(82, 112, 96, 100, WHITE)
    c.line(60, 88, 84, 104, SILVER)
    text(c, (width - text_width("KESTRAVON+", 1)) // 2, 70, "KESTRAVON+", YELLOW, 1)
    return c


def internet_picture():
    c = wizard_background()
    circle(c, 60, 85, 30, AQUA, BLUE)
    circle(c, 60, 85, 18, AQUA)
    c.line(30, 85, 90, 85, AQUA)
    c.line(60, 55, 60, 115, AQUA)
    pc(c, 8, 145)
    pc(c, 86, 145)
    c.line(22, 144, 42, 108, YELLOW)
    c.line(98, 144, 78, 108, YELLOW)
    return c


def modem_picture():
    c = wizard_background()
    pc(c, 8, 70)
    pc(c, 86, 120)
    # The modems beside the PCs, and the telephone line between them.
    for mx, my in ((10, 104), (88, 154)):
        c.rect(mx, my, mx + 22, my + 6, SILVER)
        c.frame(mx, my, mx + 22, my + 6, BLACK)
        c.pixel(mx + 18, my + 3, RED)
    x, y = 32, 107
    while x < 88:
        c.line(x, y, x + 4, y + 9, YELLOW)
        x, y = x + 4, y + 9
        c.line(x, y, x + 4, y - 2, YELLOW)
        x, y = x + 4, y - 2
    return c


def not_sure_picture():
    c = wizard_background()
    pc(c, 8, 150, GREY)
    pc(c, 86, 150, GREY)
    text(c, (WIZARD_SIZE[0] - text_width("?", 9)) // 2, 60, "?", YELLOW, 9)
    return c


def options_banner():
    c = Canvas(150, 60, SILVER)
    c.rect(0, 0, 149, 3, TEAL)
    c.rect(0, 56, 149, 59, TEAL)
    text(c, (150 - text_width("KESTRAVON+", 2)) // 2, 16, "KESTRAVON+", NAVY, 2)
    c.line(18, 38, 131, 38, TEAL)
    return c


# ---- File writers -----------------------------------------------------------------------------------

def dib_bytes(canvas, bits, palette=None, clr_used=None, height_field=None):
    """A packed bitmap (header, colour table, rows from the bottom). clr_used and
    height_field put other values into those header fields (for damaged test images)."""
    width, height = canvas.width, canvas.height
    stride = (width * bits + 31) // 32 * 4
    rows = bytearray()
    for row in reversed(canvas.rows):
        out = bytearray()
        if bits == 24:
            for r, g, b in row:
                out += bytes((b, g, r))
        elif bits == 16:
            for r, g, b in row:
                out += struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
        elif bits == 8:
            out += bytes(row)
        elif bits == 4:
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                out.append(hi << 4 | lo)
        elif bits == 1:
            for x in range(0, width, 8):
                byte = 0
                for i in range(8):
                    if x + i < width and row[x + i]:
                        byte |= 0x80 >> i
                out.append(byte)
        out += bytes(stride - len(out))
        rows += out
    table = bytearray()
    if palette is not None:
        for r, g, b in palette:
            table += bytes((b, g, r, 0))
    if clr_used is None:
        # A full table is said with 0; a shorter one with its length.
        clr_used = len(palette) if palette is not None and len(palette) < (1 << bits) else 0
    if height_field is None:
        height_field = height
    header = struct.pack("<IiiHHIIiiII", 40, width, height_field, 1, bits, 0, len(rows), 2835, 2835, clr_used, 0)
    return header + table + rows


def write_bmp(path, dib):
    header_size = struct.unpack_from("<I", dib, 0)[0]
    bits = struct.unpack_from("<H", dib, 14)[0]
    clr_used = struct.unpack_from("<I", dib, 32)[0]
    table = clr_used if clr_used else (1 << bits if bits <= 8 else 0)
    offset = 14 + header_size + 4 * min(table, 256)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset))
        f.write(dib)


def write_ico(path, canvases):
    """An icon of 4-bit images with their transparency masks (None pixels are transparent)."""
    images = []
    for c in canvases:
        colours = Canvas(c.width, c.height, 0)
        mask = Canvas(c.width, c.height, 0)
        for y in range(c.height):
            for x in range(c.width):
                if c.rows[y][x] is None:
                    mask.rows[y][x] = 1
                else:
                    colours.rows[y][x] = c.rows[y][x]
        xor = dib_bytes(colours, 4, VGA16)
        header = bytearray(xor[:40])
        struct.pack_into("<i", header, 8, c.height * 2)  # the colour rows and the mask rows
        struct.pack_into("<I", header, 32, 0)
        body = bytes(header) + xor[40:] + dib_bytes(mask, 1, [(0, 0, 0), (255, 255, 255)])[40 + 8:]
        images.append((c.width, c.height, body))
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)))
        offset = 6 + 16 * len(images)
        for width, height, body in images:
            f.write(struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(body), offset))
            offset += len(body)
        for _, _, body in images:
            f.write(body)


def write_cur(path, canvas, hotspot):
    """A cursor of one two-colour image: None pixels are transparent, BLACK and WHITE drawn;
    hotspot is the (x, y) point that clicks."""
    colours = Canvas(canvas.width, canvas.height, 0)
    mask = Canvas(canvas.width, canvas.height, 0)
    for y in range(canvas.height):
        for x in range(canvas.width):
            value = canvas.rows[y][x]
            if value is None:
                mask.rows[y][x] = 1
            else:
                colours.rows[y][x] = 1 if value == WHITE else 0
    xor = dib_bytes(colours, 1, [(0, 0, 0), (255, 255, 255)])
    header = bytearray(xor[:40])
    struct.pack_into("<i", header, 8, canvas.height * 2)  # the colour rows and the mask rows
    struct.pack_into("<I", header, 32, 0)
    body = bytes(header) + xor[40:] + dib_bytes(mask, 1, [(0, 0, 0), (255, 255, 255)])[40 + 8:]
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 2, 0, hotspot[0], hotspot[1],
                            len(body), 6 + 16))
        f.write(body)


# ---- The connection's pictures ------------------------------------------------------------------------

def two_pcs(width, height, link_colour):
    """Two small PCs, one at each end, joined by a dashed line (a call under way)."""
    c = Canvas(width, height, SILVER)
    def pc(x):
        c.rect(x, 3, x + 19, 16, NAVY)
        c.rect(x + 2, 5, x + 17, 14, AQUA)
        c.rect(x + 7, 17, x + 12, 18, GREY)
        c.rect(x + 3, 19, x + 16, 21, GREY)
        c.frame(x + 3, 19, x + 16, 21, BLACK)
    pc(2)
    pc(width - 22)
    for x in range(25, width - 25, 6):
        c.rect(x, 10, x + 2, 11, link_colour)
    return c


def enlarged_program_icon(size):
    """The program's picture beside the connection questions in programs without the settings
    pages (their tests): the program icon, enlarged."""
    c = Canvas(size, size, SILVER)
    c.paste(program_icon(size), 0, 0)
    for y in range(size):
        for x in range(size):
            if c.rows[y][x] is None:
                c.rows[y][x] = SILVER
    return c


def tray_icon(size, colour):
    """The program icon with a status dot: connected, waiting for calls, idle."""
    c = program_icon(size)
    s = size / 16
    x0, y0 = int(round(9 * s)), int(round(9 * s))
    c.rect(x0, y0, size - 1, size - 1, colour)
    c.frame(x0, y0, size - 1, size - 1, BLACK)
    return c


def draw_connection_progress(path):
    write_bmp(path, dib_bytes(two_pcs(300, 24, GREEN), 4, VGA16))


def draw_program_picture(path):
    write_bmp(path, dib_bytes(enlarged_program_icon(64), 4, VGA16))


def draw_about_band(path):
    # The about box's band under its text: two PCs and the line between them.
    write_bmp(path, dib_bytes(two_pcs(240, 24, NAVY), 4, VGA16))


def draw_tray(colour):
    def draw(path):
        write_ico(path, [tray_icon(16, colour), tray_icon(32, colour)])
    return draw


# ---- What is drawn -------------------------------------------------------------------------------------

def draw_splash(path):
    canvas, palette = splash_picture(360, 220)
    write_bmp(path, dib_bytes(canvas, 8, palette))


def draw_toolbar(path):
    write_bmp(path, dib_bytes(toolbar_strip(TOOLBAR_GLYPHS), 4, VGA16))


def test_toolbar_large(path):
    # The standard strip at twice the size (32 x 30 images): the customisable toolbars' large
    # buttons in the toolkit's pictures.
    small = toolbar_strip(TOOLBAR_GLYPHS)
    large = Canvas(small.width * 2, small.height * 2, SILVER)
    for y, row in enumerate(small.rows):
        for x, colour in enumerate(row):
            large.rect(2 * x, 2 * y, 2 * x + 1, 2 * y + 1, colour)
    write_bmp(path, dib_bytes(large, 4, VGA16))


def draw_entry_window_toolbar(path):
    # The entry window's own bar: send, chat, disconnect, properties.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_send, glyph_chat, glyph_disconnect, glyph_properties]), 4, VGA16))


def draw_entry_standard_toolbar(path):
    # The entry window's "Standard" bar: new, open, save, help.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_new, glyph_open, glyph_save, glyph_help]), 4, VGA16))


def glyph_phonebook(c):
    c.rect(3, 1, 12, 13, MAROON)
    c.frame(3, 1, 12, 13, BLACK)
    c.rect(5, 3, 10, 5, WHITE)
    for y in (3, 6, 9, 12):
        c.line(1, y, 3, y, BLACK)


def draw_log_toolbar(path):
    # The deliveries log's own bar: wait for calls, options, phonebook.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_connect, glyph_properties, glyph_phonebook]), 4, VGA16))


def draw_log_standard_toolbar(path):
    # The deliveries log's "Standard" bar: new, open, save, print, print preview, help.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_new, glyph_open, glyph_save, glyph_print, glyph_preview,
                                             glyph_help]), 4, VGA16))


def glyph_note(c):
    # A folded note with lines of writing.
    c.rect(2, 2, 12, 12, YELLOW)
    c.frame(2, 2, 12, 12, OLIVE)
    for y in (5, 7, 9):
        c.line(4, y, 10, y, BLACK)


def glyph_pickup(c):
    # A tray with an arrow down into it: files fetched from the other PC.
    c.rect(1, 10, 13, 13, SILVER)
    c.frame(1, 10, 13, 13, BLACK)
    c.rect(6, 1, 8, 6, BLUE)
    for i in range(4):
        c.line(4 + i, 6 + i, 10 - i, 6 + i, BLUE)


def glyph_options(c):
    # A slider panel: the program's settings.
    c.rect(1, 1, 13, 13, SILVER)
    c.frame(1, 1, 13, 13, BLACK)
    for y, x in ((4, 9), (7, 4), (10, 7)):
        c.line(3, y, 11, y, GREY)
        c.rect(x, y - 1, x + 1, y + 1, NAVY)


def glyph_log(c):
    # A ruled book with a clock face: the deliveries log.
    c.rect(1, 1, 10, 13, WHITE)
    c.frame(1, 1, 10, 13, BLACK)
    for y in (4, 6, 8, 10):
        c.line(3, y, 8, y, GREY)
    c.rect(9, 8, 14, 13, TEAL)
    c.frame(9, 8, 14, 13, BLACK)
    c.line(11, 9, 11, 11, WHITE)
    c.line(11, 11, 13, 11, WHITE)


def draw_phonebook_toolbar(path):
    # The phonebook's own bar: chat, note, pick up, delivery wizard, disconnect, properties,
    # wait for calls, options, deliveries log.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_chat, glyph_note, glyph_pickup, glyph_send, glyph_disconnect,
                                             glyph_properties, glyph_connect, glyph_options, glyph_log]), 4, VGA16))


def draw_phonebook_standard_toolbar(path):
    # The phonebook's "Standard" bar: new entry, open, print, print preview, help.
    write_bmp(path, dib_bytes(toolbar_strip([glyph_new, glyph_open, glyph_print, glyph_preview, glyph_help]), 4, VGA16))


def draw_file_list_toolbar(path):
    write_bmp(path, dib_bytes(toolbar_strip(FILE_LIST_GLYPHS), 4, VGA16))


def draw_chat_toolbar(path):
    write_bmp(path, dib_bytes(toolbar_strip(CHAT_GLYPHS), 4, VGA16))


def draw_program_icon(path):
    write_ico(path, [program_icon(32), program_icon(16)])


def draw_overlay_icon(path):
    write_ico(path, [overlay_icon(32)])


def draw_wizard(picture):
    def draw(path):
        write_bmp(path, dib_bytes(picture(), 4, VGA16))
    return draw


def test_splash_4(path):
    write_bmp(path, dib_bytes(test_splash(41, 31), 4, VGA16))


def test_splash_8(path):
    write_bmp(path, dib_bytes(test_splash(40, 30), 8, VGA16 + [(0, 0, 0)] * 240))


def test_splash_16(path):
    write_bmp(path, dib_bytes(to_rgb(test_splash(40, 30), VGA16), 16))


def test_splash_24(path):
    write_bmp(path, dib_bytes(to_rgb(test_splash(40, 30), VGA16), 24))


def test_splash_4_with_20_colours(path):
    # A 4-bit picture with a colour table of 20 entries (colours used 20): its palette holds
    # the 16 a 4-bit picture can use.
    write_bmp(path, dib_bytes(test_splash(40, 30), 4, VGA16 + [(1, 2, 3)] * 4, clr_used=20))


def test_splash_colours_used_too_large(path):
    # A 4-bit picture whose header claims 1000 colours: the table the bitmap format reads
    # holds 256 entries, more than the file has.
    write_bmp(path, dib_bytes(test_splash(40, 30), 4, VGA16, clr_used=1000))


def test_splash_height_overrun(path):
    # The header says 300 rows; the file holds 30.
    write_bmp(path, dib_bytes(test_splash(40, 30), 8, VGA16 + [(0, 0, 0)] * 240, height_field=300))


# ---- Cursors ---------------------------------------------------------------------------------------

# The arrow of the drag cursors: "#" outline, "." inside, from its point at the top left.
ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]


def copy_drag_cursor():
    """The customisable toolbar's drag cursor while a button is copied: the arrow with a small
    box holding a plus sign below and to the right of it."""
    c = Canvas(32, 32, None)
    for y, row in enumerate(ARROW):
        for x, mark in enumerate(row):
            if mark == "#":
                c.pixel(x, y, BLACK)
            elif mark == ".":
                c.pixel(x, y, WHITE)
    c.rect(11, 17, 21, 27, WHITE)
    c.frame(11, 17, 21, 27, BLACK)
    c.rect(13, 22, 19, 22, BLACK)
    c.rect(16, 19, 16, 25, BLACK)
    return c


def draw_copy_drag_cursor(path):
    write_cur(path, copy_drag_cursor(), (0, 0))


IMAGES = {
    # The program's.
    "splash.bmp": draw_splash,                 # 256 colours, shown at start-up
    "toolbar_standard.bmp": draw_toolbar,      # 16 colours: new, open, save, send, chat,
                                               # connect, disconnect, properties, help
    "toolbar_entry.bmp": draw_entry_window_toolbar,
    "toolbar_entry_standard.bmp": draw_entry_standard_toolbar,
    "toolbar_log.bmp": draw_log_toolbar,
    "toolbar_log_standard.bmp": draw_log_standard_toolbar,
    "toolbar_phonebook.bmp": draw_phonebook_toolbar,
    "toolbar_phonebook_standard.bmp": draw_phonebook_standard_toolbar,
    "toolbar_file_list.bmp": draw_file_list_toolbar,  # 16 colours: the file lists' 12 images
    "toolbar_chat.bmp": draw_chat_toolbar,     # 16 colours: print, print preview, chat, beep,
                                               # send
    "kestravon.ico": draw_program_icon,
    "overlay_arrow.ico": draw_overlay_icon,    # the overlay of shortcuts in image lists
    "connection_progress.bmp": draw_connection_progress,  # 16 colours, the progress dialog's
    "program_picture.bmp": draw_program_picture,          # beside the connection questions
    "about_band.bmp": draw_about_band,                    # 16 colours, the about box's band
    "tray_connected.ico": draw_tray(LIME),
    "tray_waiting.ico": draw_tray(YELLOW),
    "tray_idle.ico": draw_tray(GREY),
    "toolkit_copy_drag.cur": draw_copy_drag_cursor,  # the toolbars' drag cursor while copying
    # 16 colours, 120 x 205: the new-entry wizard's first and last pages.
    "wizard_program.bmp": draw_wizard(program_picture),        # also the options' "General" page
    "wizard_internet.bmp": draw_wizard(internet_picture),      # connecting through the Internet
    "wizard_modem.bmp": draw_wizard(modem_picture),            # connecting modem to modem
    "wizard_not_sure.bmp": draw_wizard(not_sure_picture),      # the user is not sure
    "options_banner.bmp": draw_wizard(options_banner),         # 16 colours, 150 x 60
    # The tests'.
    "test_toolbar_large.bmp": test_toolbar_large,   # 16 colours, 9 images of 32 x 30
    "test_splash_4bit.bmp": test_splash_4,
    "test_splash_8bit.bmp": test_splash_8,
    "test_splash_16bit.bmp": test_splash_16,
    "test_splash_24bit.bmp": test_splash_24,
    "test_splash_4bit_20_colours.bmp": test_splash_4_with_20_colours,
    "test_splash_colours_used_too_large.bmp": test_splash_colours_used_too_large,
    "test_splash_height_overrun.bmp": test_splash_height_overrun,
}


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    names = argv[2:] or sorted(IMAGES)
    os.makedirs(folder, exist_ok=True)
    for name in names:
        if name not in IMAGES:
            sys.stderr.write("unknown image: %s\n" % name)
            return 2
        path = os.path.join(folder, name)
        temporary = path + ".new"
        IMAGES[name](temporary)
        os.replace(temporary, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

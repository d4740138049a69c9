#!/usr/bin/env python3
"""Draws the entry icons and writes them as .ico files (16 colours, 32 x 32 and 16 x 16).

    draw_entry_icons.py OUTPUT_FOLDER

Written into OUTPUT_FOLDER:
    entry_0573.ico              the default entry icon
    entry_1615.ico .. entry_1677.ico
                                the 63 further built-in entry icons: a person, in one of seven
                                shirt colours, three hair colours and three backdrops
    entry_mark_0605.ico .. 0608 the four state marks, drawn over an entry's icon: transparent
                                but for the mark (605 standard edition, 607 plus edition: bottom
                                left; 606 connected, 608 online: top right)
    test_file_icon.ico          an icon file for the tests (a red square)

The build runs this; the resource script aps_entry_icons.rc names the files. Standard library
only: the palette and the .ico layout are draw_images.py's, which draws the program's other
images.
"""

import os
import sys

from draw_images import VGA16, Canvas, write_ico  # the palette and the .ico writer of every image
from draw_images import BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER  # noqa: F401
from draw_images import GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE  # noqa: F401

CLEAR = None  # a transparent pixel


class Picture(Canvas):
    """size x size pixels of palette indices or CLEAR, rows from the top."""

    def __init__(self, size):
        super().__init__(size, size, CLEAR)
        self.size = size

    def put(self, x, y, colour):
        self.pixel(x, y, colour)

    def disc(self, cx, cy, r, colour):
        """A filled disc of radius r around the pixel centre (cx, cy) (halves allowed)."""
        for y in range(self.size):
            for x in range(self.size):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def ring(self, cx, cy, r, colour):
        for y in range(self.size):
            for x in range(self.size):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (r - 1) ** 2 < d <= r * r:
                    self.put(x, y, colour)


def person(size, shirt, hair, backdrop):
    """A head with hair over shoulders; sizes in 32ths of the icon."""
    p = Picture(size)
    s = size / 32.0
    if backdrop == 1:
        p.rect(int(4 * s), int(4 * s), int(27 * s), int(27 * s), SILVER)
    elif backdrop == 2:
        p.disc(15.5 * s, 15.5 * s, 13 * s, AQUA)
    # shoulders and body
    p.disc(15.5 * s, 30 * s, 10 * s, shirt)
    p.rect(int(6 * s), int(27 * s), int(25 * s), size - 1, shirt)
    # neck, head, hair
    p.rect(int(13 * s), int(17 * s), int(18 * s), int(21 * s), OLIVE if hair != OLIVE else MAROON)
    p.disc(15.5 * s, 12 * s, 6.5 * s, YELLOW)
    for y in range(size):
        for x in range(size):
            if (x - 15.5 * s) ** 2 + (y - 10 * s) ** 2 <= (7 * s) ** 2 and y < 10 * s:
                p.put(x, y, hair)
    # eyes
    p.put(int(13 * s), int(12 * s), BLACK)
    p.put(int(18 * s), int(12 * s), BLACK)
    return p


def mark(size, which):
    """Marks 1 and 2 at the bottom left, 3 and 4 at the top right; everything else clear."""
    p = Picture(size)
    s = size / 32.0
    if which == 1:      # standard edition: a grey square
        p.rect(0, int(22 * s), int(9 * s), size - 1, BLACK)
        p.rect(1, int(22 * s) + 1, int(9 * s) - 1, size - 2, GREY)
    elif which == 2:    # plus edition: a green plus
        p.rect(0, int(22 * s), int(9 * s), size - 1, WHITE)
        p.rect(int(4 * s), int(23 * s), int(5 * s) + (1 if size >= 32 else 0), size - 2, GREEN)
        p.rect(1, int(26 * s), int(8 * s), int(27 * s) + (1 if size >= 32 else 0), GREEN)
    elif which == 3:    # connected: a yellow disc in a black ring
        p.disc(27 * s, 4.5 * s, 4.5 * s, YELLOW)
        p.ring(27 * s, 4.5 * s, 4.5 * s, BLACK)
    elif which == 4:    # online: a blue disc in a white ring
        p.disc(27 * s, 4.5 * s, 4.5 * s, BLUE)
        p.ring(27 * s, 4.5 * s, 4.5 * s, WHITE)
    return p


def red_square(size):
    p = Picture(size)
    p.rect(2, 2, size - 3, size - 3, RED)
    return p


def write_icon(path, pictures):
    write_ico(path, pictures)


SHIRTS = [NAVY, MAROON, GREEN, PURPLE, TEAL, BLUE, RED]
HAIRS = [BLACK, OLIVE, GREY]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    both = lambda draw: [draw(32), draw(16)]
    write_icon(os.path.join(folder, "entry_0573.ico"), both(lambda n: person(n, GREY, BLACK, 0)))
    k = 0
    for shirt in SHIRTS:
        for hair in HAIRS:
            for backdrop in range(3):
                write_icon(os.path.join(folder, "entry_%04d.ico" % (1615 + k)),
                           both(lambda n: person(n, shirt, hair, backdrop)))
                k += 1
    assert k == 63
    for which, resource in ((1, 605), (2, 607), (3, 606), (4, 608)):
        write_icon(os.path.join(folder, "entry_mark_%04d.ico" % resource), both(lambda n: mark(n, which)))
    write_icon(os.path.join(folder, "test_file_icon.ico"), both(red_square))


if __name__ == "__main__":
    main()

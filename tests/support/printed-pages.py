#!/usr/bin/env python3
"""Reads back a print job of the tests' file printer (file_printer.h): the PostScript the
printer driver wrote becomes a PDF (ghostscript's ps2pdf), its words with their boxes
(poppler's pdftotext -bbox), its horizontal rules (found in a grey picture of each page made
by pdftoppm) and a PNG picture of every page to keep and look at.

    printed-pages.py JOB.ps OUTDIR

Writes OUTDIR/pages.tsv, one record a line, tab-separated, every length in points from the
paper's top left corner:
    T  title                                 (the job's document name)
    P  page  width  height
    W  page  xMin  yMin  xMax  yMax  word  ink  colour
    R  page  y  x1  x2                       (a horizontal rule at least an inch long)
where ink is the share of the word's box that is not white (bold words have more) and colour
the mean colour of those pixels (RRGGBB), and OUTDIR/page-N.png. Reports through OUTDIR/state, written last: "done" or "failed: why".
Wine does not wait for this script; the test polls OUTDIR/state.
"""
import html
import os
import re
import subprocess
import sys

RULE_DPI = 144
PICTURE_DPI = 60


def report(outdir, text):
    with open(os.path.join(outdir, "state.tmp"), "w") as state:
        state.write(text + "\n")
    os.replace(os.path.join(outdir, "state.tmp"), os.path.join(outdir, "state"))


def run(*command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (command[0], result.stderr.decode(errors="replace").strip()[:300]))
    return result.stdout


def read_ppm(path):
    """A binary PPM picture (P6) as (width, height, bytes, 3 a pixel)."""
    with open(path, "rb") as picture:
        data = picture.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6":
        raise RuntimeError("unexpected picture format %r" % fields[0])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def dark(pixels, offset):
    return pixels[offset] < 128 and pixels[offset + 1] < 128 and pixels[offset + 2] < 128


def ink_of(picture, box):
    """The share of non-white pixels in a box (points) and their mean colour."""
    width, height, pixels = picture
    scale = RULE_DPI / 72.0
    x1, y1, x2, y2 = (int(round(v * scale)) for v in box)
    count = total = 0
    sums = [0, 0, 0]
    for y in range(max(y1, 0), min(y2, height)):
        for x in range(max(x1, 0), min(x2, width)):
            total += 1
            at = (y * width + x) * 3
            if min(pixels[at], pixels[at + 1], pixels[at + 2]) < 200:
                count += 1
                for c in range(3):
                    sums[c] += pixels[at + c]
    if not count:
        return 0.0, "FFFFFF"
    return count / max(total, 1), "%02X%02X%02X" % tuple(s // count for s in sums)


def rules_of(picture):
    """Horizontal runs of dark pixels at least an inch long: (y, x1, x2) in points."""
    width, height, pixels = picture
    scale = 72.0 / RULE_DPI
    found = []
    previous_row = -2
    for y in range(height):
        x = 0
        while x < width:
            if dark(pixels, (y * width + x) * 3):
                start = x
                while x < width and dark(pixels, (y * width + x) * 3):
                    x += 1
                if x - start >= RULE_DPI:
                    # A rule a few pixels thick is one rule, at its first row.
                    if y != previous_row + 1:
                        found.append((y * scale, start * scale, x * scale))
                    previous_row = y
            else:
                x += 1
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    job, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    try:
        pdf = os.path.join(outdir, "job.pdf")
        run("ps2pdf", job, pdf)
        title = ""
        with open(job, "rb") as source:
            for line in source:
                if line.startswith(b"%%Title:"):
                    title = line[8:].strip().decode("latin-1")
                    break
        records = ["T\t" + title]
        run("pdftoppm", "-aa", "no", "-aaVector", "no", "-r", str(RULE_DPI), pdf, os.path.join(outdir, "measure"))
        names = sorted(name for name in os.listdir(outdir) if name.startswith("measure") and name.endswith(".ppm"))
        pictures = []
        for name in names:
            pictures.append(read_ppm(os.path.join(outdir, name)))
            os.remove(os.path.join(outdir, name))
        text = run("pdftotext", "-bbox", pdf, "-").decode("utf-8", errors="replace")
        page = 0
        for match in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">|'
                                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                                 text):
            if match.group(1):
                page += 1
                records.append("P\t%d\t%s\t%s" % (page, match.group(1), match.group(2)))
            else:
                box = [float(v) for v in match.groups()[2:6]]
                ink, colour = ink_of(pictures[page - 1], box) if page <= len(pictures) else (0.0, "FFFFFF")
                records.append("W\t%d\t%s\t%s\t%s\t%s\t%s\t%.3f\t%s" % ((page,) + match.groups()[2:6] +
                                                                        (html.unescape(match.group(7)), ink, colour)))
        for number, picture in enumerate(pictures, 1):
            for y, x1, x2 in rules_of(picture):
                records.append("R\t%d\t%.2f\t%.2f\t%.2f" % (number, y, x1, x2))
        run("pdftoppm", "-png", "-r", str(PICTURE_DPI), pdf, os.path.join(outdir, "picture"))
        pictures = sorted(name for name in os.listdir(outdir) if name.startswith("picture") and name.endswith(".png"))
        for number, name in enumerate(pictures, 1):
            os.replace(os.path.join(outdir, name), os.path.join(outdir, "page-%d.png" % number))
        with open(os.path.join(outdir, "pages.tsv"), "w", encoding="utf-8") as out:
            out.write("\n".join(records) + "\n")
        report(outdir, "done")
    except (OSError, RuntimeError, ValueError) as error:
        report(outdir, "failed: %s" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Regenerates the Data Matrix image set: make_images.py over set.tsv (zint renders with
degradations), then dmtxwrite renders of every encodation, appended to expected.tsv, and
multi-*.png with several symbols on one canvas (their texts are in DataMatrixImageTest.cpp)."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# file, dmtxwrite encodation (-e), size (-s), text
DMTXWRITE = [
    ("dmtx-ascii", "a", "s", "ASCII 2024 mode"),
    ("dmtx-c40", "c", "s", "C40 UPPER CASE 123"),
    ("dmtx-text", "t", "s", "text mode lower case"),
    ("dmtx-x12", "x", "s", "X12*SEGMENT>DATA 42"),
    ("dmtx-edifact", "e", "s", "EDIFACT: <PLAIN> TEXT?"),
    ("dmtx-base256", "8", "s", "Base 256 bytes"),
    ("dmtx-rect", "a", "r", "Rectangular dmtx"),
    ("dmtx-size", "a", "44x44", "Forced 44"),
]


# file, canvas size, then per symbol: text, degradations, top-left position on the canvas
MULTI = [
    ("multi-01", (480, 240), [("First of two", "rotate:15", (20, 60)),
                              ("Second symbol 2", "rotate:-40 perspective:0.2", (300, 40))]),
    ("multi-02", (400, 300), [("Left 1", "rotate:5 noise:8", (10, 20)),
                              ("Middle two", "rotate:60", (150, 150)),
                              ("Right three 3", "perspective:0.25 rotate:-10", (280, 30))]),
]


def compose_multi():
    try:
        from PIL import Image
    except ImportError:
        sys.exit("generate.py needs PIL for the multi-symbol images (run it with /usr/bin/python3)")
    with tempfile.TemporaryDirectory() as tmp:
        for name, size, symbols in MULTI:
            canvas = Image.new("L", size, 255)
            for i, (text, degradations, position) in enumerate(symbols):
                part = os.path.join(tmp, f"{name}-{i}.png")
                subprocess.run([sys.executable, os.path.join(HERE, "..", "make_images.py"), "one", "DATAMATRIX",
                                text] + degradations.split() + ["--args=--square", "-o", part],
                               check=True, stdout=subprocess.DEVNULL)
                canvas.paste(Image.open(part).convert("L"), position)
            canvas.save(os.path.join(HERE, name + ".png"), optimize=True)


def main():
    subprocess.run([sys.executable, os.path.join(HERE, "..", "make_images.py"), "set", os.path.join(HERE, "set.tsv")],
                   check=True)
    rows = []
    for name, encodation, size, text in DMTXWRITE:
        out = os.path.join(HERE, name + ".png")
        subprocess.run(["dmtxwrite", "-e", encodation, "-s", size, "-d", "3", "-m", "12", "-o", out],
                       input=text.encode(), check=True)
        rows.append(f"{name}.png\tDATA_MATRIX\t{text}\tdmtxwrite\n")
    with open(os.path.join(HERE, "expected.tsv"), "a", encoding="utf-8") as expected:
        expected.writelines(rows)
    compose_multi()


if __name__ == "__main__":
    main()

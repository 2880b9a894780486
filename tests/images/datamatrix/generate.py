#!/usr/bin/env python3
"""Regenerates the Data Matrix image set: make_images.py over set.tsv (zint renders with
degradations), then dmtxwrite renders of every encodation, appended to expected.tsv."""

import os
import subprocess
import sys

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


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Regenerates the PDF417 image set: make_images.py over set.tsv, then the damaged-* images (clean
renders with part of the codeword area blotted out or scratched, which error correction must
repair), which are appended to expected.tsv. Deterministic; run from anywhere:

    python3 tests/images/pdf417/generate.py [--verify]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import make_images  # noqa: E402  (re-executes under /usr/bin/python3 when PIL is missing)
from PIL import ImageDraw  # noqa: E402

# file, text, zint args, blot: (kind, x0, y0, x1, y1) in fractions of the image, grey level
DAMAGED = [
    ("damaged-01", "A blot over the middle of the codewords (level 5)", ["--secure=5", "--cols=4"],
     ("ellipse", 0.4, 0.35, 0.6, 0.65), 255),
    ("damaged-02", "A scratch across several rows (level 4)", ["--secure=4", "--cols=5"],
     ("line", 0.25, 0.2, 0.75, 0.8), 0),
    ("damaged-03", "Stop pattern torn off: read from the start side alone", ["--secure=4", "--cols=3"],
     ("rectangle", 0.86, 0.0, 1.0, 1.0), 255),
]


def make_damaged():
    lines = []
    for name, text, args, (kind, x0, y0, x1, y1), grey in DAMAGED:
        img, ops = make_images.make_image("PDF417", text, ["module:2"], args)
        draw = ImageDraw.Draw(img)
        w, h = img.size
        box = [x0 * w, y0 * h, x1 * w, y1 * h]
        if kind == "ellipse":
            draw.ellipse(box, fill=grey)
        elif kind == "rectangle":
            draw.rectangle(box, fill=grey)
        else:
            draw.line(box, fill=grey, width=5)
        path = os.path.join(HERE, name + make_images.output_extension(ops))
        make_images.write_image(path, img, ops)
        lines.append("\t".join([os.path.basename(path), "PDF_417", make_images.escape(text), "damaged"]))
        print(f"{os.path.basename(path):28} {w:4}x{h:<4} damaged")
    with open(os.path.join(HERE, "expected.tsv"), "a", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    make_images.build_set(os.path.join(HERE, "set.tsv"), prune=False, verify="--verify" in sys.argv)
    make_damaged()

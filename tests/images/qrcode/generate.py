#!/usr/bin/env python3
"""Regenerates the QR Code image set: make_images.py over set.tsv, then the damaged-* images
(clean renders with part of the data region blotted out, which Reed-Solomon must repair), which
are appended to expected.tsv.
Deterministic; run from anywhere:

    python3 tests/images/qrcode/generate.py [--verify]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import make_images  # noqa: E402  (re-executes under /usr/bin/python3 when PIL is missing)
from PIL import ImageDraw  # noqa: E402

# file, text, qrencode args, blot: (kind, x0, y0, x1, y1) in fractions of the symbol, grey level
DAMAGED = [
    ("damaged-01", "Reed-Solomon repairs a blot over the middle (level H)", ["-l", "H"],
     ("ellipse", 0.36, 0.36, 0.62, 0.6), 255),
    ("damaged-02", "A scratch across the symbol (level Q)", ["-l", "Q"], ("line", 0.3, 0.92, 0.92, 0.3), 0),
    ("damaged-03", "A coffee stain near the corner (level M)", ["-l", "M"], ("ellipse", 0.62, 0.62, 0.8, 0.78), 90),
]

def make_damaged():
    lines = []
    for name, text, args, (kind, x0, y0, x1, y1), grey in DAMAGED:
        img, ops = make_images.make_image("qrencode", text, ["module:4"], args)
        # The symbol without its quiet zone (4 modules at 4 px, plus the default padding).
        draw = ImageDraw.Draw(img)
        w, h = img.size
        box = [x0 * w, y0 * h, x1 * w, y1 * h]
        if kind == "ellipse":
            draw.ellipse(box, fill=grey)
        else:
            draw.line(box, fill=grey, width=7)
        path = os.path.join(HERE, name + make_images.output_extension(ops))
        make_images.write_image(path, img, ops)
        lines.append("\t".join([os.path.basename(path), "QR_CODE", make_images.escape(text), "damaged"]))
        print(f"{os.path.basename(path):28} {w:4}x{h:<4} damaged")
    with open(os.path.join(HERE, "expected.tsv"), "a", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    make_images.build_set(os.path.join(HERE, "set.tsv"), prune=False, verify="--verify" in sys.argv)
    make_damaged()

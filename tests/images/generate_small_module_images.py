#!/usr/bin/python3
"""Regenerates tests/images/oned_small: row symbols with narrow bars of 1.25 to 1.75 pixels.

    tests/images/generate_small_module_images.py [OUTPUT_DIR]   (default: oned_small/ beside this script)

Symbols are drawn by zint (an independent encoder) at 4 pixels per module, scaled down with an area
filter so a module is 1.25, 1.5 or 1.75 pixels, blurred a little and placed as a label on a grey
background; half of them are also turned 1.5 degrees and given sensor noise. Fixed seeds make every
run give the same files.

expected.tsv columns: file, format, text.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate_oned_images import SeededRandom, noisy, zint  # noqa: E402  (the same zint call and helpers)

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "oned_small")

# (name, zint symbology, zint data, format, text)
SYMBOLS = [
    ("code93", "CODE93", "SMALL 93", "CODE_93", "SMALL 93"),
    ("code128", "CODE128", "Small 128 row", "CODE_128", "Small 128 row"),
    ("ean8", "EANX", "9638507", "EAN_8", "96385074"),
    ("rss14", "DBAR_OMN", "0950110153000", "RSS_14", "09501101530003"),
    ("rssexp", "DBAR_EXP", "[01]98898765432106[3202]012345", "RSS_EXPANDED", "(01)98898765432106(3202)012345"),
]

ZINT_MODULE = 4
MODULES = [1.25, 1.5, 1.75]
PAPER, INK, BACKGROUND = 225.0, 45.0, 120.0
# Label margin around the symbol, in modules: a quiet zone of ten modules.
MARGIN = 10


def label(symbol, module):
    """The symbol scaled to `module` pixels per module on paper with a quiet zone, on a background."""
    width = round(symbol.width * module / ZINT_MODULE)
    height = round(symbol.height * module / ZINT_MODULE)
    small = np.asarray(symbol.resize((width, height), Image.BOX), dtype=np.float32) / 255.0
    margin = round(MARGIN * module)
    canvas = np.full((height + 2 * margin + 40, width + 2 * margin + 40), BACKGROUND, dtype=np.float32)
    canvas[20:20 + height + 2 * margin, 20:20 + width + 2 * margin] = PAPER
    canvas[20 + margin:20 + margin + height, 20 + margin:20 + margin + width] = INK + small * (PAPER - INK)
    return Image.fromarray(canvas.astype(np.uint8))


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(16)
    rows = []
    for name, symbology, data, fmt, text in SYMBOLS:
        symbol = zint(symbology, data, ZINT_MODULE / 2, text=False)
        for module in MODULES:
            tag = "%s_m%03d" % (name, round(module * 100))
            image = label(symbol, module).filter(ImageFilter.GaussianBlur(0.4))
            file = tag + "_blur.png"
            image.save(os.path.join(OUT, file), optimize=True)
            rows.append((file, fmt, text))
            turned = label(symbol, module).rotate(1.5, resample=Image.BICUBIC, expand=True, fillcolor=int(BACKGROUND))
            turned = noisy(turned.filter(ImageFilter.GaussianBlur(0.3)), rng, 5.0)
            file = tag + "_turned.png"
            turned.save(os.path.join(OUT, file), optimize=True)
            rows.append((file, fmt, text))
    with open(os.path.join(OUT, "expected.tsv"), "w", encoding="utf-8") as out:
        out.write("file\tformat\ttext\n")
        for row in rows:
            out.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()

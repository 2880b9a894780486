#!/usr/bin/python3
"""Regenerates tests/images/oned_quality: hard cases of the row readers and their expected.tsv.

    tests/images/generate_oned_quality_images.py [OUTPUT_DIR]   (default: oned_quality/ beside this script)

Symbols are drawn by zint (an independent encoder) and degraded with Pillow and NumPy from fixed
seeds, so every run gives the same files:

- lowcontrast_*: Code 39, Code 128 and EAN/UPC symbols with little difference between paper and
  ink under a brightness ramp along the symbol, and under a glare spot.
- addon_*: EAN/UPC symbols with 2- and 5-digit add-ons, turned, blurred, noisy, dull, and placed
  where the rows through the middle of the image pass above the add-on's bars.
- turned_*: symbols turned 30 to 60 degrees (and the same upside down) on a grey background, too
  steep for rows and for columns, and add-ons under low contrast on an unevenly lit background.
- damaged_*: symbols with one bar erased or one extra bar drawn into a wide space, over their whole
  height, some of them turned a little. The table lists the undamaged text: a reader may read it
  (when the damage leaves a valid symbol) or nothing; any other text is wrong.

expected.tsv columns: file, format, text, addon, kind (lowcontrast, addon, damaged, turned).
"""

import os
import sys

import numpy as np
from PIL import Image, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate_oned_images import SeededRandom, framed, noisy, zint  # noqa: E402  (the same zint call and helpers)

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "oned_quality")

# (name, zint symbology, zint data, format, text, add-on)
SYMBOLS = [
    ("code39", "CODE39", "QUALITY-39", "CODE_39", "QUALITY-39", ""),
    ("code128", "CODE128", "Low light 128", "CODE_128", "Low light 128", ""),
    ("ean13", "EANX", "5901234123457", "EAN_13", "5901234123457", ""),
    ("ean8", "EANX", "9638507", "EAN_8", "96385074", ""),
    ("upca", "UPCA", "036000291452", "UPC_A", "036000291452", ""),
    ("upce", "UPCE", "0123456", "UPC_E", "01234565", ""),
]

ADDONS = [
    ("ean13_5", "EANX", "9780201379624+51234", "EAN_13", "9780201379624", "51234"),
    ("ean13_2", "EANX", "4006381333931+12", "EAN_13", "4006381333931", "12"),
    ("upca_2", "UPCA", "012345678905+07", "UPC_A", "012345678905", "07"),
    ("upce_5", "UPCE", "0654321+52495", "UPC_E", "06543217", "52495"),
]


def shaded(image, ink, paper, ramp_from, ramp_to, glare=None):
    """Maps black to `ink` and white to `paper`, then multiplies by a brightness ramp from left to
    right; `glare` = (x, y, radius, strength) adds a bright spot."""
    pixels = np.asarray(image, dtype=np.float32) / 255.0
    pixels = ink + pixels * (paper - ink)
    height, width = pixels.shape
    pixels *= np.linspace(ramp_from, ramp_to, width, dtype=np.float32)[np.newaxis, :]
    if glare:
        gx, gy, radius, strength = glare
        yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
        spot = np.exp(-((xx - gx * width) ** 2 + (yy - gy * height) ** 2) / (2.0 * (radius * width) ** 2))
        pixels += strength * spot
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))


def save(image, name, jpeg_quality=None):
    if jpeg_quality:
        file = name + ".jpg"
        image.save(os.path.join(OUT, file), quality=jpeg_quality)
    else:
        file = name + ".png"
        image.save(os.path.join(OUT, file), optimize=True)
    return file


def low_contrast_set(rows, rng):
    for name, symbology, data, fmt, text, addon in SYMBOLS:
        clean = framed(zint(symbology, data, 1.5, text=False), 30)
        cases = [
            ("ramp60", shaded(clean, 110, 170, 0.8, 1.1)),
            ("ramp30", shaded(clean, 130, 160, 0.9, 1.1)),
            ("glare", shaded(clean, 80, 150, 1.0, 0.85, glare=(0.6, 0.4, 0.18, 140))),
            ("dullblur", shaded(clean.filter(ImageFilter.GaussianBlur(0.9)), 120, 165, 1.05, 0.85)),
        ]
        for suffix, image in cases:
            rows.append((save(noisy(image, rng, 2.0), "lowcontrast_%s_%s" % (name, suffix)), fmt, text, addon,
                         "lowcontrast"))


def addon_set(rows, rng):
    for name, symbology, data, fmt, text, addon in ADDONS:
        clean = framed(zint(symbology, data, 1.5), 30)
        cases = [
            ("rot4", clean.rotate(4, resample=Image.BICUBIC, expand=True, fillcolor=255), None),
            ("blur", clean.filter(ImageFilter.GaussianBlur(1.1)), None),
            ("noisy", noisy(clean.rotate(-2, resample=Image.BICUBIC, expand=True, fillcolor=255), rng, 12.0), 50),
            ("dull", shaded(clean, 90, 170, 0.85, 1.1), None),
        ]
        # The label in the lower half: the rows through the middle cross the main bars above the
        # add-on, whose bars start lower, under its digits.
        low = Image.new("L", (clean.width, clean.height * 3), 150)
        low.paste(clean, (0, low.height // 2 - 36))
        cases.append(("low", low, None))
        for suffix, image, quality in cases:
            rows.append((save(image, "addon_%s_%s" % (name, suffix), quality), fmt, text, addon, "addon"))


# (name, zint symbology, zint data, format, text, add-on, angle)
TURNED = [
    ("ean13", "EANX", "5901234123457", "EAN_13", "5901234123457", "", 38),
    ("upca", "UPCA", "036000291452", "UPC_A", "036000291452", "", 52),
    ("ean8", "EANX", "9638507", "EAN_8", "96385074", "", 145),
    ("upce", "UPCE", "0123456", "UPC_E", "01234565", "", 40),
    ("itf", "ITF14", "1234567890123", "ITF", "12345678901231", "", 48),
    ("code128", "CODE128", "Turned 128", "CODE_128", "Turned 128", "", 223),
    ("code39", "CODE39", "TURN-39", "CODE_39", "TURN-39", "", 321),
    ("codabar", "CODABAR", "A40156B", "CODABAR", "40156", "", 135),
    ("upca_5", "UPCA", "012345678905+52495", "UPC_A", "012345678905", "52495", 35),
    ("ean13_2", "EANX", "4006381333931+12", "EAN_13", "4006381333931", "12", 55),
]


def turned_set(rows, rng):
    for name, symbology, data, fmt, text, addon, angle in TURNED:
        label = framed(zint(symbology, data, 1.0), 16)
        turned = label.rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=0)
        mask = Image.new("L", label.size, 255).rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=0)
        image = Image.new("L", (turned.width + 40, turned.height + 40), 120)
        image.paste(turned, (20, 20), mask)
        rows.append((save(noisy(image, rng, 6.0), "turned_%s" % name, 85), fmt, text, addon, "turned"))
    # Dull add-ons on a lit background: the symbol's bars pass the row threshold, the add-on's
    # thinner and fainter ones do not.
    for name, symbology, data, fmt, text, addon in ADDONS[:2]:
        label = shaded(framed(zint(symbology, data, 1.5), 12), 95, 150, 1.0, 0.8)
        image = Image.new("L", (label.width + 80, label.height + 120), 200)
        image = shaded(image, 0, 255, 0.75, 1.0)
        image.paste(label.rotate(2, resample=Image.BICUBIC, expand=True, fillcolor=150), (40, 60))
        rows.append((save(noisy(image, rng, 3.0), "turned_addon_%s_dull" % name, 88), fmt, text, addon, "turned"))


# Dull 2-digit add-ons whose faint spaces merge on the row that reads the symbol, where the add-on's
# one check, a parity modulo 4, let a wrong pair of digits through ("02" for "07", "61" for "12"):
# (ADDONS index, noise seed). Each seed's noise is drawn for the add-on images in ADDONS order up to
# the index, as it was when the misreadings were found.
DULL_TWO_DIGIT = [(2, 2), (1, 5)]


def dull_addon_image(index):
    name, symbology, data, fmt, text, addon = ADDONS[index]
    label = shaded(framed(zint(symbology, data, 1.5), 12), 95, 150, 1.0, 0.8)
    image = Image.new("L", (label.width + 80, label.height + 120), 200)
    image = shaded(image, 0, 255, 0.75, 1.0)
    image.paste(label.rotate(2, resample=Image.BICUBIC, expand=True, fillcolor=150), (40, 60))
    return image


def dull_two_digit_set(rows):
    for index, seed in DULL_TWO_DIGIT:
        rng = SeededRandom(seed)
        for earlier in range(index):
            noisy(dull_addon_image(earlier), rng, 3.0)
        name, symbology, data, fmt, text, addon = ADDONS[index]
        image = noisy(dull_addon_image(index), rng, 3.0)
        rows.append((save(image, "dulladdon_%s" % name, 88), fmt, text, addon, "dulladdon"))


def bar_runs(pixels):
    """(start, end) of the dark runs of one row."""
    dark = np.concatenate(([False], pixels < 128, [False]))
    edges = np.flatnonzero(dark[1:] != dark[:-1])
    return list(zip(edges[0::2], edges[1::2]))


def damaged(symbol, kind, index, module):
    pixels = np.asarray(symbol).copy()
    bars = bar_runs(pixels[pixels.shape[0] // 3])
    top = 0
    bottom = pixels.shape[0]
    if kind == "erased":
        start, end = bars[index]
        pixels[top:bottom, start:end] = 255
    else:
        # An extra bar a third as wide as the index-th of the widest spaces, in its middle.
        spaces = [(bars[i][1], bars[i + 1][0]) for i in range(len(bars) - 1)]
        spaces.sort(key=lambda space: (space[0] - space[1], space[0]))
        start, end = sorted(spaces[:8])[index % min(8, len(spaces))]
        width = max(1, (end - start) // 3)
        middle = (start + end - width) // 2
        pixels[top:bottom, middle:middle + width] = 0
    return Image.fromarray(pixels)


def damaged_set(rows):
    module = 3
    for name, symbology, data, fmt, text, addon in SYMBOLS:
        symbol = zint(symbology, data, module / 2.0, text=False)
        bars = len(bar_runs(np.asarray(symbol)[symbol.height // 3]))
        for kind, index in (("erased", bars // 3), ("erased", 2 * bars // 3 + 1), ("extra", 1), ("extra", 4)):
            image = framed(damaged(symbol, kind, index, module), 30)
            rows.append((save(image, "damaged_%s_%s%d" % (name, kind, index)), fmt, text, addon, "damaged"))


# Code 128 symbols (zint scale, space after which bar) given an extra bar a third as wide as that
# space and turned 3 degrees: rows across them used to spell EAN-13 and EAN-8 symbols, or a Code 128
# text with two characters changed and a valid check character.
TURNED_EXTRA_BAR = [(1.0, 21), (1.0, 41), (1.0, 45), (2.0, 40)]


def turned_damaged_set(rows):
    name, symbology, data, fmt, text, addon = SYMBOLS[1]
    for scale, index in TURNED_EXTRA_BAR:
        pixels = np.asarray(zint(symbology, data, scale, text=False)).copy()
        bars = bar_runs(pixels[pixels.shape[0] // 3])
        start, end = bars[index][1], bars[index + 1][0]
        width = max(1, (end - start) // 3)
        middle = (start + end - width) // 2
        pixels[:, middle:middle + width] = 0
        image = framed(Image.fromarray(pixels), 30).rotate(3, resample=Image.BICUBIC, expand=True, fillcolor=255)
        file = save(image, "damaged_%s_m%d_turned_extra%d" % (name, round(2 * scale), index))
        rows.append((file, fmt, text, addon, "damaged"))


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.endswith((".png", ".jpg")):
            os.remove(os.path.join(OUT, old))
    rng = np.random.default_rng(1616)
    rows = []
    low_contrast_set(rows, rng)
    addon_set(rows, rng)
    damaged_set(rows)
    turned_damaged_set(rows)
    turned_set(rows, rng)
    dull_two_digit_set(rows)
    with open(os.path.join(OUT, "expected.tsv"), "w", encoding="utf-8") as out:
        out.write("file\tformat\ttext\taddon\tkind\n")
        for row in rows:
            out.write("\t".join(row) + "\n")
    print("oned_quality", len(rows), "images")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Regenerates the Code 128, Code 93 and EAN/UPC test images and their expected.tsv tables.

    tests/images/generate_oned_images.py [OUTPUT_DIR]   (default: the folder of this script)

Symbols are drawn by zint (an independent encoder); the photo-like degradations (rotation,
turning upside down, blur, noise with JPEG, low contrast, small modules, a busy background, a
grey background under uneven light) are applied with Pillow and NumPy from fixed seeds, so every
run gives the same files.

expected.tsv columns: file, format, text, addon (empty when none). The image test decodes every
file with and without TRY_HARDER and compares format, text and add-on. photos.tsv (same columns)
lists the photo-like images written by generate_oned_photos.py; this script keeps them.

oned_false/ holds Code 39 symbols turned too steeply to be read, whose rows cross the bars at an
angle and used to spell EAN-8 or UPC-E symbols by chance; its expected.tsv lists what they hold and
the image test checks that no EAN/UPC symbol is reported.
"""

import io
import math
import os
import random
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))

# symbology folder -> list of (name, zint symbology, zint data, expected format, expected text, add-on)
SYMBOLS = {
    "code128": [
        ("alnum", "CODE128", "Barvik-128 test", "CODE_128", "Barvik-128 test", ""),
        ("numeric", "CODE128", "12345678901234567890", "CODE_128", "12345678901234567890", ""),
        ("latin1", "CODE128", "Grüße 123", "CODE_128", "Grüße 123", ""),
        ("gs1", "GS1_128", "[01]09501101530003[10]AB12", "CODE_128", "010950110153000310AB12", ""),
        ("label", "CODE128", "SHIP-0042/7731x", "CODE_128", "SHIP-0042/7731x", ""),
    ],
    "code93": [
        ("upper", "CODE93", "CODE93 TEST", "CODE_93", "CODE93 TEST", ""),
        ("fullascii", "CODE93", "Hello, World!", "CODE_93", "Hello, World!", ""),
        ("digits", "CODE93", "0123456789", "CODE_93", "0123456789", ""),
        ("symbols", "CODE93", "A-B.C $/+%", "CODE_93", "A-B.C $/+%", ""),
    ],
    "ean13": [
        ("plain", "EANX", "5901234123457", "EAN_13", "5901234123457", ""),
        ("addon2", "EANX", "4006381333931+12", "EAN_13", "4006381333931", "12"),
        ("addon5", "EANX", "9780201379624+51234", "EAN_13", "9780201379624", "51234"),
        ("other", "EANX", "8711253001202", "EAN_13", "8711253001202", ""),
    ],
    "ean8": [
        ("plain", "EANX", "9638507", "EAN_8", "96385074", ""),
        ("other", "EANX", "5512345", "EAN_8", "55123457", ""),
        ("third", "EANX", "4012345", "EAN_8", "40123455", ""),
    ],
    "upca": [
        ("plain", "UPCA", "036000291452", "UPC_A", "036000291452", ""),
        ("addon2", "UPCA", "012345678905+07", "UPC_A", "012345678905", "07"),
        ("addon5", "UPCA", "725272730706+52495", "UPC_A", "725272730706", "52495"),
        ("other", "UPCA", "042100005264", "UPC_A", "042100005264", ""),
    ],
    "upce": [
        ("plain", "UPCE", "0123456", "UPC_E", "01234565", ""),
        ("system1", "UPCE", "1123456", "UPC_E", "11234562", ""),
        ("addon2", "UPCE", "0425261+33", "UPC_E", "04252614", "33"),
        ("addon5", "UPCE", "0654321+90000", "UPC_E", "06543217", "90000"),
    ],
}


def zint(symbology, data, scale, text=True):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "symbol.png")
        args = ["zint", "-b", symbology, "-d", data, "--scale=%g" % scale, "--height=40", "-o", path]
        if not text:
            args.append("--notext")
        subprocess.run(args, check=True, capture_output=True)
        return Image.open(path).convert("L").copy()


def framed(symbol, border):
    canvas = Image.new("L", (symbol.width + 2 * border, symbol.height + 2 * border), 255)
    canvas.paste(symbol, (border, border))
    return canvas


def rotated(image, degrees):
    return image.rotate(degrees, resample=Image.BICUBIC, expand=True, fillcolor=255)


def blurred(image, radius):
    return image.filter(ImageFilter.GaussianBlur(radius))


def noisy(image, rng, sigma):
    pixels = np.asarray(image, dtype=np.float32)
    pixels += rng.normal(0.0, sigma, pixels.shape)
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))


def low_contrast(image, low, high, gradient):
    pixels = np.asarray(image, dtype=np.float32) / 255.0
    pixels = low + pixels * (high - low)
    # Uneven light: darker to the right.
    ramp = np.linspace(0.0, gradient, pixels.shape[1], dtype=np.float32)
    pixels -= ramp[np.newaxis, :]
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))


def grey_light(symbol, dark=60.0, light=140.0, background=150.0, shade=0.8, size=(640, 480)):
    """A dull label on a grey background of about the same brightness, under light falling off
    towards the lower right: one threshold per row, pulled by the background, merges thin bars."""
    label = np.asarray(framed(symbol, 14), dtype=np.float32) / 255.0
    label = dark + label * (light - dark)
    canvas = np.full((size[1], size[0]), background, dtype=np.float32)
    y0 = (size[1] - label.shape[0]) // 2
    x0 = (size[0] - label.shape[1]) // 2
    canvas[y0:y0 + label.shape[0], x0:x0 + label.shape[1]] = label
    yy, xx = np.mgrid[0:size[1], 0:size[0]].astype(np.float32)
    canvas *= 1.0 - shade * (xx / size[0] + yy / size[1]) / 2.0
    return Image.fromarray(np.clip(canvas, 0, 255).astype(np.uint8))


def rescaled(image, factor):
    return image.resize((round(image.width * factor), round(image.height * factor)), Image.BILINEAR)


def cluttered(symbol, rng, size=(640, 480)):
    """A busy background with shapes, text and bar-like distractors; the symbol on a paler label."""
    canvas = Image.new("L", size, 170)
    draw = ImageDraw.Draw(canvas)
    font = ImageFont.load_default()
    for _ in range(40):
        x, y = rng.randrange(size[0]), rng.randrange(size[1])
        w, h = rng.randrange(10, 120), rng.randrange(10, 90)
        shade = rng.randrange(0, 256)
        if rng.random() < 0.5:
            draw.rectangle([x, y, x + w, y + h], fill=shade)
        else:
            draw.ellipse([x, y, x + w, y + h], outline=shade, width=rng.randrange(1, 5))
    for _ in range(15):
        draw.text((rng.randrange(size[0]), rng.randrange(size[1])), "LOT %05d" % rng.randrange(99999), fill=20,
                  font=font)
    # A few bars that could be mistaken for parts of a symbol.
    for _ in range(3):
        x, y = rng.randrange(size[0] - 60), rng.randrange(size[1] - 60)
        for i in range(rng.randrange(4, 10)):
            draw.rectangle([x + i * 6, y, x + i * 6 + rng.randrange(1, 4), y + 50], fill=10)
    label = framed(symbol, 16)
    x = rng.randrange(0, max(1, size[0] - label.width))
    y = rng.randrange(0, max(1, size[1] - label.height))
    canvas.paste(label, (x, y))
    return canvas


class SeededRandom(random.Random):
    """Python's generator plus NumPy's normal distribution, both from one seed."""

    def __init__(self, seed):
        super().__init__(seed)
        self.numpy = np.random.default_rng(seed)

    def normal(self, mean, sigma, shape):
        return self.numpy.normal(mean, sigma, shape)


def save(image, folder, name, jpeg_quality=None):
    if jpeg_quality:
        path = os.path.join(folder, name + ".jpg")
        image.save(path, quality=jpeg_quality)
    else:
        path = os.path.join(folder, name + ".png")
        image.save(path, optimize=True)
    return os.path.basename(path)


def variants(symbology, data, rng):
    """(suffix, image, jpeg quality or None) for one symbol."""
    base = zint(symbology, data, 1.5)  # 3 px per module
    clean = framed(base, 30)
    yield "clean", clean, None
    yield "rot5", rotated(clean, 5.5), None
    yield "rot90", rotated(framed(zint(symbology, data, 1.0, text=False), 20), 90), None
    yield "upside_down", rotated(clean, 180), None
    yield "blur", blurred(clean, 1.0), None
    yield "noisy", noisy(rotated(clean, -3), rng, 14.0), 45
    yield "lowcontrast", low_contrast(clean, 90.0, 150.0, 25.0), None
    yield "small", rescaled(framed(zint(symbology, data, 1.0, text=False), 12), 0.85), None
    yield "clutter", cluttered(rotated(zint(symbology, data, 1.0), rng.uniform(-4, 4)), rng), 80
    yield "greylight", grey_light(blurred(zint(symbology, data, 1.0, text=False), 0.7)), None


# Code 39 symbols (data, zint scale, angle) whose rows used to yield a chance EAN-8 or UPC-E.
STEEP_CODE39 = [
    ("EZ3TUP4AIBR", 1.5, 115),
    ("CLT53D", 1.5, 115),
    ("CFRVJ1NB4VJ7XZ", 1.0, 35),
    ("Q6ST6MRNYM5CTX6", 1.5, 50),
]


def write_false_set():
    path = os.path.join(OUT, "oned_false")
    os.makedirs(path, exist_ok=True)
    rows = []
    for index, (data, scale, angle) in enumerate(STEEP_CODE39):
        image = zint("CODE39", data, scale).rotate(angle, resample=Image.BICUBIC, expand=True, fillcolor=255)
        file = save(image, path, "code39_steep%d" % (index + 1))
        rows.append((file, "CODE_39", data, ""))
    with open(os.path.join(path, "expected.tsv"), "w", encoding="utf-8") as out:
        out.write("file\tformat\ttext\taddon\n")
        for row in rows:
            out.write("\t".join(row) + "\n")
    print("oned_false", len(rows), "images")


def main():
    for folder, symbols in SYMBOLS.items():
        path = os.path.join(OUT, folder)
        os.makedirs(path, exist_ok=True)
        for old in os.listdir(path):
            # photo_* files come from generate_oned_photos.py (see photos.tsv).
            if old.endswith((".png", ".jpg")) and not old.startswith("photo_"):
                os.remove(os.path.join(path, old))
        rows = []
        for index, (name, symbology, data, fmt, text, addon) in enumerate(symbols):
            rng = SeededRandom(index * 7919 + len(folder))
            for suffix, image, quality in variants(symbology, data, rng):
                # Not every symbol needs every degradation: keep the set small.
                if index > 0 and suffix in ("upside_down", "lowcontrast") and index % 2 == 0:
                    continue
                if index > 0 and suffix == "greylight":
                    continue
                file = save(image, path, "%s_%s" % (name, suffix), quality)
                rows.append((file, fmt, text, addon))
        with open(os.path.join(path, "expected.tsv"), "w", encoding="utf-8") as out:
            out.write("file\tformat\ttext\taddon\n")
            for row in rows:
                out.write("\t".join(row) + "\n")
        print(folder, len(rows), "images")
    write_false_set()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Test-image generator for the image-set tests under tests/images/<symbology>/.

Renders a symbol with an independent encoder (the zint CLI, or qrencode for QR Code), then applies
photo-like degradations. Everything is deterministic: the random choices of an image are seeded
from its symbology, text, encoder arguments and degradation list, so regenerating a folder gives
the same files byte for byte (for a given PIL/numpy/zint version).

Requirements: python3 with PIL and numpy (the Debian python3-pil/python3-numpy packages; when the
`python3` on PATH lacks them the script re-runs itself with /usr/bin/python3), and the `zint` and
`qrencode` programs.

Single image
------------
    make_images.py one CODE39 "HELLO 39" rotate:12 blur:0.4m -o /tmp/x.png
    make_images.py one qrencode "https://example.org" perspective:0.25 noise:10 jpeg:50 -o /tmp/q.jpg
    make_images.py one EXCODE39 "mixed Case" clean --args "--vers=1" -o /tmp/c.png

The symbology is a zint --barcode name or number (CODE39, EXCODE39, CODE93, CODE128, CODABAR,
C25INTER, ITF14, MSI_PLESSEY, EANX, UPCA, UPCE, DBAR_OMN, DBAR_EXP, DBAR_EXPSTK, QRCODE,
DATAMATRIX, AZTEC, PDF417, MAXICODE, ...) or `qrencode`. Note that zint upper-cases CODE39 data
(use EXCODE39 for full ASCII) and may pick a rectangular Data Matrix unless given "--square". `--args` passes extra encoder options
(e.g. "--vers=1" for a Code 39 mod-43 check character, "-l H" for qrencode).

Whole set
---------
    make_images.py set tests/images/code39/set.tsv [--verify] [--prune]

A set file is UTF-8 TSV with a header line; lines starting with '#' are comments:

    file  symbology  text  category  degradations  args  expected  format

- file: output name, without extension or with the one the degradations imply (.jpg when
  `jpeg:` is used, .png otherwise).
- text: data given to the encoder; `\\t \\n \\r \\\\` are escapes.
- degradations: space- or comma-separated list (below); `clean` when empty.
- args: extra encoder options (shell-quoted), may be empty.
- expected: the text a reader reports with default options; empty means the same as `text`.
- format: the library's format name (CODE_39, QR_CODE, ...); empty means derived from the
  symbology.

The images are written next to the set file (or to --out) together with `expected.tsv`
(columns file, format, text, category; text escaped as above), which the C++ image-set runner
reads. `--prune` deletes the images the previous expected.tsv listed but the set no longer does
(other files in the folder are never touched). `--verify`
runs zbarimg over the set as an independent cross-check and lists what it read.

Degradations (applied in a fixed order, whatever order they are listed in)
--------------------------------------------------------------------------
    clean                 nothing (the default)
    module:<px>           module (narrow bar) size in pixels, default 3; fractions are
                          area-resampled, as a camera would
    small[:<px>]          module size 1.5-2.5 px (default 2)
    notext                no human-readable text under linear symbols
    mirror                flip left-right
    invert                light symbol on a dark label (on a lighter surround)
    clutter[:<qz>]        busy background (shapes, text-like strokes, bar-like distractors) and a
                          quiet zone reduced to <qz> modules (default 6)
    upside_down           rotate 180 degrees
    rotate:<deg>          rotate counter-clockwise by any angle; the canvas grows, filled white
    perspective:<s>       tilt the symbol plane: one edge shrinks by s (0.05-0.4) of its length,
                          plus a little random corner jitter
    lowcontrast[:<lev>]   grey on grey: <lev> levels between bar and space (default 45), mid-grey,
                          with a mild lighting gradient
    lighting:<s>          strongly uneven lighting: a gradient darkening one side by about s
                          (0.2-0.6) and a soft shadow edge; combines with lowcontrast
    glare:<levels>        a bright spot (reflection) adding up to <levels> grey levels, about a
                          fifth of the image across, somewhere over the middle of the image
    blur:<sigma>          Gaussian blur, sigma in pixels, or in modules with an `m` suffix (0.4m)
    motion:<px>           horizontal-ish motion blur over <px> pixels
    noise:<sigma>         Gaussian noise in grey levels
    jpeg:<quality>        save as JPEG with this quality (file becomes .jpg)
    pad:<px>              margin around the symbol (default max(16, 4 modules); clutter: larger)
    canvas:<W>x<H>        final image size; the symbol is placed at a seeded random offset
    bg:<grey>             grey level of the surround (default 255; 175 with invert)
    seed:<n>              vary the random choices without changing anything else

Outputs are 8-bit greyscale. The script warns when a file exceeds 60 KB; keep canvases small and
use jpeg: for noisy images.
"""

import os
import sys

try:
    import numpy as np
    from PIL import Image, ImageDraw, ImageFilter, ImageFont
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") \
            and not os.environ.get("MAKE_IMAGES_REEXEC"):
        os.environ["MAKE_IMAGES_REEXEC"] = "1"
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("make_images.py needs numpy and PIL (Debian: python3-numpy python3-pil)")

import argparse
import io
import math
import re
import shlex
import subprocess
import zlib

MAX_FILE_BYTES = 60 * 1024

# zint symbology names (and numbers) -> the library's format names.
ZINT_FORMATS = {
    "CODE39": "CODE_39", "EXCODE39": "CODE_39", "LOGMARS": "CODE_39",
    "CODE93": "CODE_93",
    "CODE128": "CODE_128", "CODE128B": "CODE_128", "GS1_128": "CODE_128",
    "CODABAR": "CODABAR",
    "C25INTER": "ITF", "ITF14": "ITF",
    "MSI_PLESSEY": "MSI", "PLESSEY": "PLESSEY",
    "EANX": "EAN_13", "EANX_CHK": "EAN_13", "UPCA": "UPC_A", "UPCA_CHK": "UPC_A",
    "UPCE": "UPC_E", "UPCE_CHK": "UPC_E",
    "DBAR_OMN": "RSS_14", "DBAR_OMNSTK": "RSS_14", "DBAR_STK": "RSS_14",
    "DBAR_EXP": "RSS_EXPANDED", "DBAR_EXPSTK": "RSS_EXPANDED",
    "QRCODE": "QR_CODE", "QRENCODE": "QR_CODE",
    "DATAMATRIX": "DATA_MATRIX", "AZTEC": "AZTEC", "PDF417": "PDF_417", "MAXICODE": "MAXICODE",
}
ZINT_NUMBERS = {
    "8": "CODE39", "9": "EXCODE39", "50": "LOGMARS", "25": "CODE93", "20": "CODE128", "60": "CODE128B",
    "16": "GS1_128", "18": "CODABAR", "3": "C25INTER", "89": "ITF14", "47": "MSI_PLESSEY", "86": "PLESSEY",
    "13": "EANX", "14": "EANX_CHK", "34": "UPCA", "35": "UPCA_CHK", "37": "UPCE", "38": "UPCE_CHK",
    "29": "DBAR_OMN", "80": "DBAR_OMNSTK", "79": "DBAR_STK", "31": "DBAR_EXP", "81": "DBAR_EXPSTK",
    "58": "QRCODE", "71": "DATAMATRIX", "92": "AZTEC", "55": "PDF417", "57": "MAXICODE",
}
MATRIX_SYMBOLOGIES = {"QRCODE", "QRENCODE", "DATAMATRIX", "AZTEC", "MAXICODE", "PDF417", "DBAR_EXPSTK",
                      "DBAR_OMNSTK", "DBAR_STK"}


def canonical_symbology(symbology):
    s = symbology.strip().upper()
    return ZINT_NUMBERS.get(s, s)


def format_name(symbology):
    s = canonical_symbology(symbology)
    if s not in ZINT_FORMATS:
        raise ValueError(f"no format name known for symbology '{symbology}'; give it in the format column")
    return ZINT_FORMATS[s]


# ----------------------------------------------------------------------------------------------
# Degradation lists

KNOWN_OPS = {"clean", "module", "small", "notext", "mirror", "invert", "clutter", "upside_down", "rotate",
             "perspective", "lowcontrast", "lighting", "glare", "blur", "motion", "noise", "jpeg", "pad", "canvas", "bg", "seed"}


def parse_ops(items):
    """Turns ["rotate:30", "blur:0.4m", ...] into a dict name -> parameter string (or None)."""
    ops = {}
    for item in items:
        for word in re.split(r"[\s,]+", item.strip()):
            if not word:
                continue
            name, _, param = word.partition(":")
            name = name.lower().replace("-", "_")
            if name not in KNOWN_OPS:
                raise ValueError(f"unknown degradation '{word}'")
            if name in ops:
                raise ValueError(f"degradation '{name}' given twice")
            ops[name] = param if param else None
    ops.pop("clean", None)
    return ops


def op_float(ops, name, default):
    value = ops.get(name)
    return default if value is None else float(value)


def output_extension(ops):
    return ".jpg" if "jpeg" in ops else ".png"


# ----------------------------------------------------------------------------------------------
# Rendering


def run_encoder(symbology, text, module_px, args, hrt, quiet_modules):
    """Returns the clean symbol as an 'L' image with module size module_px (integer or half-integer
    multiple of 0.5 px) and a white quiet zone of about quiet_modules on the left and right."""
    s = canonical_symbology(symbology)
    if s == "QRENCODE":
        margin = max(1, int(round(quiet_modules))) if quiet_modules is not None else 4
        cmd = ["qrencode", "-t", "PNG", "-s", str(int(module_px)), "-m", str(margin), "-o", "-"] + args
        proc = subprocess.run(cmd, input=text.encode("utf-8"), capture_output=True)
    else:
        cmd = ["zint", "--barcode=" + s, "--direct", "--filetype=PNG", f"--scale={module_px / 2:g}"]
        if not hrt:
            cmd.append("--notext")
        is_matrix = s in MATRIX_SYMBOLOGIES
        if quiet_modules is None:
            cmd.append("--quietzones")
        else:
            cmd.append("--noquietzones")
            if is_matrix:
                cmd += [f"--whitesp={int(round(quiet_modules))}", f"--vwhitesp={int(round(quiet_modules))}"]
            else:
                cmd.append(f"--whitesp={int(round(quiet_modules))}")
        cmd += args + ["--data=" + text]
        proc = subprocess.run(cmd, capture_output=True)
    if proc.returncode != 0 or not proc.stdout:
        raise RuntimeError(f"{' '.join(cmd)} failed: {proc.stderr.decode(errors='replace').strip()}")
    image = Image.open(io.BytesIO(proc.stdout))
    image.load()
    if image.mode in ("RGBA", "LA", "P"):
        image = image.convert("RGBA")
        white = Image.new("RGBA", image.size, (255, 255, 255, 255))
        image = Image.alpha_composite(white, image)
    image = image.convert("L")
    # zint leaves no vertical white space around linear symbols; a little keeps them off the label edge.
    if s not in MATRIX_SYMBOLOGIES and s != "QRENCODE":
        border = int(round(module_px * 2))
        framed = Image.new("L", (image.width, image.height + 2 * border), 255)
        framed.paste(image, (0, border))
        image = framed
    return image


def render_symbol(symbology, text, args, module_px, hrt, quiet_modules):
    """Renders at module_px; sizes that are not multiples of 0.5 px are drawn at 8 px per module
    and area-resampled, which leaves the grey edge pixels a camera would see."""
    s = canonical_symbology(symbology)
    if s in ("CODE39", "LOGMARS") and any("a" <= c <= "z" for c in text):
        raise ValueError("zint upper-cases Code 39 data; use EXCODE39 for lower case (full ASCII)")
    if s == "MAXICODE":
        # zint draws MaxiCode at about 10 px per module for scale 1, whatever the scale's X-dimension.
        big = run_encoder(symbology, text, 2, args, hrt, quiet_modules)
        factor = module_px / 10.0
        return big.resize((max(1, int(round(big.width * factor))), max(1, int(round(big.height * factor)))),
                          Image.BOX)
    if abs(module_px * 2 - round(module_px * 2)) < 1e-9 and module_px >= 1 \
            and not (s == "QRENCODE" and module_px != int(module_px)):
        return run_encoder(symbology, text, module_px, args, hrt, quiet_modules)
    big = run_encoder(symbology, text, 8, args, hrt, quiet_modules)
    factor = module_px / 8.0
    size = (max(1, int(round(big.width * factor))), max(1, int(round(big.height * factor))))
    return big.resize(size, Image.BOX)


# ----------------------------------------------------------------------------------------------
# Geometry


def perspective_coeffs(dst, src):
    """Coefficients for Image.transform(PERSPECTIVE): maps output points dst[i] to input src[i]."""
    rows, rhs = [], []
    for (x, y), (u, v) in zip(dst, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs += [u, v]
    return np.linalg.solve(np.array(rows, float), np.array(rhs, float)).tolist()


def warp_perspective(label, mask, strength, rng, fill):
    w, h = label.size
    src = [(0, 0), (w, 0), (w, h), (0, h)]
    dst = [list(p) for p in src]
    side = rng.integers(4)  # which edge moves away from the camera
    if side == 0:    # left edge shrinks
        dst[0][1] += strength * h / 2; dst[3][1] -= strength * h / 2
    elif side == 1:  # right edge
        dst[1][1] += strength * h / 2; dst[2][1] -= strength * h / 2
    elif side == 2:  # top edge
        dst[0][0] += strength * w / 2; dst[1][0] -= strength * w / 2
    else:            # bottom edge
        dst[3][0] += strength * w / 2; dst[2][0] -= strength * w / 2
    jitter = strength * 0.15 * min(w, h)
    for p in dst:
        p[0] += rng.uniform(-jitter, jitter)
        p[1] += rng.uniform(-jitter, jitter)
    # Foreshortening: the tilted plane also looks shorter across the shrinking edge.
    squeeze = 1.0 - 0.3 * strength
    for p in dst:
        if side < 2:
            p[0] *= squeeze
        else:
            p[1] *= squeeze
    xs, ys = [p[0] for p in dst], [p[1] for p in dst]
    x0, y0 = min(xs), min(ys)
    dst = [(p[0] - x0, p[1] - y0) for p in dst]
    size = (int(math.ceil(max(xs) - x0)), int(math.ceil(max(ys) - y0)))
    coeffs = perspective_coeffs(dst, src)
    label = label.transform(size, Image.PERSPECTIVE, coeffs, Image.BICUBIC, fillcolor=fill)
    mask = mask.transform(size, Image.PERSPECTIVE, coeffs, Image.BILINEAR, fillcolor=0)
    return label, mask


# ----------------------------------------------------------------------------------------------
# Backgrounds


def clutter_background(size, rng, module_px, base):
    w, h = size
    img = Image.new("L", size, int(base))
    draw = ImageDraw.Draw(img)
    area = w * h
    # Large soft shapes.
    for _ in range(max(4, area // 40000)):
        x0, y0 = rng.uniform(-0.2 * w, w), rng.uniform(-0.2 * h, h)
        x1, y1 = x0 + rng.uniform(0.1, 0.5) * w, y0 + rng.uniform(0.1, 0.5) * h
        grey = int(rng.integers(120, 250))
        if rng.random() < 0.5:
            draw.rectangle([x0, y0, x1, y1], fill=grey)
        else:
            draw.ellipse([x0, y0, x1, y1], fill=grey)
    # Outlines and lines.
    for _ in range(max(6, area // 20000)):
        x0, y0 = rng.uniform(0, w), rng.uniform(0, h)
        x1, y1 = x0 + rng.uniform(-0.4, 0.4) * w, y0 + rng.uniform(-0.4, 0.4) * h
        grey = int(rng.integers(20, 140))
        width = int(rng.integers(1, 4))
        kind = rng.integers(3)
        if kind == 0:
            draw.line([x0, y0, x1, y1], fill=grey, width=width)
        elif kind == 1:
            draw.rectangle([min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)], outline=grey, width=width)
        else:
            draw.ellipse([min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)], outline=grey, width=width)
    # Text-like strokes: lines of the built-in bitmap font, enlarged, and rows of glyph-sized ticks.
    font = ImageFont.load_default()
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-/"
    for _ in range(max(4, area // 30000)):
        words = "".join(letters[i] for i in rng.integers(0, len(letters), int(rng.integers(6, 24))))
        scale = float(rng.uniform(1.2, 2.5))
        bbox = font.getbbox(words)
        tw, th = max(1, bbox[2]), max(1, bbox[3])
        patch = Image.new("L", (tw, th), 0)
        ImageDraw.Draw(patch).text((0, 0), words, fill=255, font=font)
        patch = patch.resize((int(tw * scale), int(th * scale)), Image.BILINEAR)
        x, y = int(rng.uniform(-0.1 * w, w)), int(rng.uniform(0, h))
        img.paste(int(rng.integers(10, 90)), (x, y), patch)
    for _ in range(max(3, area // 50000)):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        glyph_h = rng.uniform(6, 14)
        grey = int(rng.integers(20, 100))
        for _ in range(int(rng.integers(8, 30))):
            gw = rng.uniform(2, glyph_h * 0.8)
            if rng.random() < 0.8:
                draw.rectangle([x, y + rng.uniform(0, glyph_h / 3), x + gw, y + glyph_h], outline=grey, width=1)
            x += gw + rng.uniform(1, 4) + (rng.uniform(4, 10) if rng.random() < 0.2 else 0)
    # Bar-like distractors: groups of parallel dark bars.
    for _ in range(max(2, area // 80000)):
        x, y = rng.uniform(-0.1 * w, w), rng.uniform(-0.1 * h, h)
        bar_h = rng.uniform(0.05, 0.25) * h
        grey = int(rng.integers(0, 70))
        vertical = rng.random() < 0.7
        for _ in range(int(rng.integers(4, 16))):
            bw = module_px * rng.integers(1, 4)
            if vertical:
                draw.rectangle([x, y, x + bw - 1, y + bar_h], fill=grey)
            else:
                draw.rectangle([y, x, y + bar_h, x + bw - 1], fill=grey)
            x += bw + module_px * rng.integers(1, 4)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def lighting_field(shape, rng, strength):
    """Multiplicative illumination: a linear gradient in a random direction that darkens one side
    to about 1 - strength, and a soft shadow edge of about half that depth."""
    h, w = shape
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    angle = rng.uniform(0, 2 * math.pi)
    proj = (xx - w / 2) * math.cos(angle) + (yy - h / 2) * math.sin(angle)
    proj = (proj - proj.min()) / max(1.0, float(proj.max() - proj.min()))
    low = 1.0 - strength * rng.uniform(0.8, 1.0)
    field = low + (1.0 - low) * proj
    # Shadow: a blurred half-plane crossing part of the image.
    sx, sy = rng.uniform(0.2, 0.8) * w, rng.uniform(0.2, 0.8) * h
    sa = rng.uniform(0, 2 * math.pi)
    d = (xx - sx) * math.cos(sa) + (yy - sy) * math.sin(sa)
    softness = max(4.0, 0.05 * max(w, h))
    shadow = 1.0 - strength * rng.uniform(0.3, 0.6) / (1.0 + np.exp(-d / softness))
    return field * shadow


# ----------------------------------------------------------------------------------------------
# The pipeline


def seed_for(symbology, text, args, ops):
    key = "|".join([canonical_symbology(symbology), text, " ".join(args),
                    " ".join(f"{k}:{v}" for k, v in sorted(ops.items()))])
    return zlib.crc32(key.encode("utf-8"))


def make_image(symbology, text, degradations, args=()):
    """Returns (PIL 'L' image, ops) for one symbol with the given degradations."""
    ops = parse_ops(degradations)
    args = list(args)
    rng = np.random.default_rng(seed_for(symbology, text, args, ops))

    module_px = 3.0
    if "small" in ops:
        module_px = op_float(ops, "small", 2.0)
    if "module" in ops:
        module_px = op_float(ops, "module", module_px)
    if module_px <= 0:
        raise ValueError("module size must be positive")
    clutter_qz = None
    if "clutter" in ops:
        clutter_qz = op_float(ops, "clutter", 6.0)

    label = render_symbol(symbology, text, args, module_px, "notext" not in ops, clutter_qz)
    if "mirror" in ops:
        label = label.transpose(Image.FLIP_LEFT_RIGHT)

    background = op_float(ops, "bg", 175 if "invert" in ops else 255)
    if "invert" in ops:
        # A dark label with light print: 255 -> ~35, 0 -> ~230.
        dark, light = rng.uniform(20, 50), rng.uniform(215, 240)
        arr = np.asarray(label, np.float32) / 255.0
        label = Image.fromarray(np.clip(light + (dark - light) * arr, 0, 255).astype(np.uint8))
        # A margin of label colour around the print, as on a real label.
        margin = int(round(3 * module_px))
        framed = Image.new("L", (label.width + 2 * margin, label.height + 2 * margin), int(dark))
        framed.paste(label, (margin, margin))
        label = framed
    mask = Image.new("L", label.size, 255)

    label_fill = int(background)
    if "upside_down" in ops:
        label, mask = label.rotate(180), mask.rotate(180)
    if "rotate" in ops:
        angle = op_float(ops, "rotate", 0.0)
        label = label.rotate(angle, Image.BICUBIC, expand=True, fillcolor=label_fill)
        mask = mask.rotate(angle, Image.BILINEAR, expand=True, fillcolor=0)
    if "perspective" in ops:
        label, mask = warp_perspective(label, mask, op_float(ops, "perspective", 0.2), rng, label_fill)

    # Canvas.
    default_pad = max(16, int(round(4 * module_px)))
    if "clutter" in ops:
        default_pad = max(40, int(0.3 * max(label.size)))
    pad = int(op_float(ops, "pad", default_pad))
    if "canvas" in ops:
        m = re.fullmatch(r"(\d+)x(\d+)", ops["canvas"] or "")
        if not m:
            raise ValueError("canvas wants <W>x<H>")
        cw, ch = int(m.group(1)), int(m.group(2))
        if cw < label.width or ch < label.height:
            raise ValueError(f"canvas {cw}x{ch} is smaller than the symbol ({label.width}x{label.height})")
        ox = int(rng.integers(0, cw - label.width + 1))
        oy = int(rng.integers(0, ch - label.height + 1))
    else:
        cw, ch = label.width + 2 * pad, label.height + 2 * pad
        ox, oy = pad, pad
    if "clutter" in ops:
        canvas = clutter_background((cw, ch), rng, module_px, min(background, rng.uniform(200, 245)))
    else:
        canvas = Image.new("L", (cw, ch), int(background))
    canvas.paste(label, (ox, oy), mask)

    arr = np.asarray(canvas, np.float32)
    if "lowcontrast" in ops:
        levels = op_float(ops, "lowcontrast", 45.0)
        base = rng.uniform(110, 180 - levels / 2)
        arr = base + arr * (levels / 255.0)
    if "lowcontrast" in ops or "lighting" in ops:
        strength = op_float(ops, "lighting", 0.12)
        arr = arr * lighting_field(arr.shape, rng, strength)
        if "lowcontrast" not in ops:
            arr = arr + 255.0 * 0.5 * strength * (1.0 - arr / 255.0)  # keep the dark side above black
        arr = np.clip(arr, 0, 255)
    if "glare" in ops:
        h, w = arr.shape
        gx, gy = rng.uniform(0.3, 0.7) * w, rng.uniform(0.3, 0.7) * h
        radius = rng.uniform(0.12, 0.25) * max(w, h)
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        arr = arr + op_float(ops, "glare", 120.0) * np.exp(-((xx - gx) ** 2 + (yy - gy) ** 2) / (2 * radius ** 2))
    img = Image.fromarray(np.clip(np.rint(arr), 0, 255).astype(np.uint8))
    if "blur" in ops:
        blur = ops["blur"] or "1"  # sigma in pixels, or in modules with an "m" suffix
        sigma = float(blur[:-1]) * module_px if blur.endswith("m") else float(blur)
        img = img.filter(ImageFilter.GaussianBlur(sigma))
    if "motion" in ops:
        length = max(2, int(round(op_float(ops, "motion", 3))))
        angle = rng.uniform(-20, 20)
        kernel = Image.new("L", (length * 2 + 1, length * 2 + 1), 0)
        c = length
        dx, dy = length / 2 * math.cos(math.radians(angle)), length / 2 * math.sin(math.radians(angle))
        ImageDraw.Draw(kernel).line([c - dx, c - dy, c + dx, c + dy], fill=255, width=1)
        k = np.asarray(kernel, np.float32)
        k /= k.sum()
        src = np.asarray(img, np.float32)
        padded = np.pad(src, length, mode="edge")
        out = np.zeros_like(src)
        for (ky, kx) in zip(*np.nonzero(k)):
            out += k[ky, kx] * padded[ky:ky + src.shape[0], kx:kx + src.shape[1]]
        img = Image.fromarray(np.clip(np.rint(out), 0, 255).astype(np.uint8))
    if "noise" in ops:
        sigma = op_float(ops, "noise", 10.0)
        arr = np.asarray(img, np.float32) + rng.normal(0, sigma, (img.height, img.width))
        img = Image.fromarray(np.clip(np.rint(arr), 0, 255).astype(np.uint8))
    return img, ops


def encode_image(img, ops):
    buf = io.BytesIO()
    if "jpeg" in ops:
        img.save(buf, "JPEG", quality=int(op_float(ops, "jpeg", 75)), optimize=True)
    else:
        img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def write_image(path, img, ops):
    data = encode_image(img, ops)
    with open(path, "wb") as f:
        f.write(data)
    if len(data) > MAX_FILE_BYTES:
        print(f"warning: {path} is {len(data) // 1024} KB (keep images under {MAX_FILE_BYTES // 1024} KB)",
              file=sys.stderr)
    return len(data)


# ----------------------------------------------------------------------------------------------
# Sets

ESCAPES = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}


def escape(text):
    return "".join(ESCAPES.get(c, c) for c in text)


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(m.group(1), m.group(0)), text)


SET_COLUMNS = ["file", "symbology", "text", "category", "degradations", "args", "expected", "format"]


def read_set(path):
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = [c.strip().lower() for c in cells]
                missing = [c for c in ("file", "symbology", "text", "category") if c not in header]
                if missing:
                    raise ValueError(f"{path}: header lacks {', '.join(missing)}")
                continue
            row = {name: (cells[i] if i < len(cells) else "") for i, name in enumerate(header)}
            for name in SET_COLUMNS:
                row.setdefault(name, "")
            row["line"] = lineno
            rows.append(row)
    return rows


def build_set(set_path, out_dir=None, prune=False, verify=False):
    out_dir = out_dir or os.path.dirname(os.path.abspath(set_path))
    os.makedirs(out_dir, exist_ok=True)
    rows = read_set(set_path)
    written, expected_lines, total = set(), [], 0
    for row in rows:
        where = f"{set_path}:{row['line']}"
        try:
            ops_list = [row["degradations"]] if row["degradations"].strip() else ["clean"]
            text = unescape(row["text"])
            args = shlex.split(row["args"])
            img, ops = make_image(row["symbology"], text, ops_list, args)
            stem, ext = os.path.splitext(row["file"])
            want = output_extension(ops)
            if ext and ext.lower() not in (want, ".jpeg" if want == ".jpg" else want):
                raise ValueError(f"file '{row['file']}' should end in {want}")
            name = stem + want
            if name in written:
                raise ValueError(f"file '{name}' listed twice")
            size = write_image(os.path.join(out_dir, name), img, ops)
            total += size
            written.add(name)
            expected = unescape(row["expected"]) if row["expected"] else text
            fmt = row["format"].strip() or format_name(row["symbology"])
            expected_lines.append("\t".join([name, fmt, escape(expected), row["category"].strip()]))
            print(f"{name:28} {img.width:4}x{img.height:<4} {size // 1024:3} KB  {row['category']}")
        except (ValueError, RuntimeError) as e:
            sys.exit(f"{where}: {e}")
    expected_path = os.path.join(out_dir, "expected.tsv")
    previous = set()
    if os.path.exists(expected_path):
        with open(expected_path, encoding="utf-8") as f:
            previous = {line.split("\t")[0] for line in f.read().splitlines()[1:] if line}
    with open(expected_path, "w", encoding="utf-8") as f:
        f.write("file\tformat\ttext\tcategory\n")
        f.write("\n".join(expected_lines) + "\n")
    print(f"{len(written)} images, {total // 1024} KB, expected.tsv written to {out_dir}")
    if prune:
        # Only files an earlier run of this set wrote; anything else in the folder is left alone.
        for name in sorted(previous - written):
            path = os.path.join(out_dir, name)
            if os.path.isfile(path):
                os.remove(path)
                print(f"removed stale {name}")
    if verify:
        verify_with_zbar(out_dir, expected_lines)


def code39_full_ascii(text):
    """Full-ASCII reading of Code 39 characters; None when a shift pair is invalid."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c not in "+$%/":
            out.append(c)
            i += 1
            continue
        if i + 1 == len(text):
            return None
        n = text[i + 1]
        i += 2
        if c == "+" and "A" <= n <= "Z":
            out.append(chr(ord(n) + 32))
        elif c == "$" and "A" <= n <= "Z":
            out.append(chr(ord(n) - 64))
        elif c == "%" and "A" <= n <= "E":
            out.append(chr(ord(n) - 38))
        elif c == "%" and "F" <= n <= "J":
            out.append(chr(ord(n) - 11))
        elif c == "%" and "K" <= n <= "O":
            out.append(chr(ord(n) + 16))
        elif c == "%" and "P" <= n <= "T":
            out.append(chr(ord(n) + 43))
        elif c == "%" and n in "UVW":
            out.append({"U": "\0", "V": "@", "W": "`"}[n])
        elif c == "/" and "A" <= n <= "O":
            out.append(chr(ord(n) - 32))
        elif c == "/" and n == "Z":
            out.append(":")
        else:
            return None
    return "".join(out)


def verify_with_zbar(out_dir, expected_lines):
    """Cross-checks a set with zbarimg, an independent reader: lists which images it reads with the
    expected text. Images of categories named *invert* are negated first (zbar reads dark-on-light
    only), and Code 39 reads also count when their full-ASCII reading matches."""
    import tempfile
    entries = [line.split("\t") for line in expected_lines]
    ok = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, fmt, text, category in entries:
            path = os.path.join(out_dir, name)
            if "invert" in category:
                negated = Image.fromarray(255 - np.asarray(Image.open(path).convert("L")))
                path = os.path.join(tmp, "negated.png")
                negated.save(path)
            proc = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", path], capture_output=True)
            got = proc.stdout.decode("utf-8", errors="replace").rstrip("\n").split("\n") if proc.stdout else []
            want = unescape(text)
            hit = want in got or (fmt == "CODE_39" and any(code39_full_ascii(g) == want for g in got))
            ok += hit
            print(f"  zbar {'ok  ' if hit else 'MISS'} {name:28} {category:12} {got[:2] if not hit else ''}")
    print(f"zbarimg read {ok}/{len(entries)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    one = sub.add_parser("one", help="render one image")
    one.add_argument("symbology")
    one.add_argument("text")
    one.add_argument("degradations", nargs="*", default=["clean"])
    one.add_argument("--args", default="", help="extra encoder options, shell-quoted")
    one.add_argument("-o", "--output", required=True)
    st = sub.add_parser("set", help="regenerate a folder from a set file")
    st.add_argument("set_file")
    st.add_argument("--out", help="output folder (default: the set file's folder)")
    st.add_argument("--prune", action="store_true", help="delete images the set does not list")
    st.add_argument("--verify", action="store_true", help="cross-check the images with zbarimg")
    sub.add_parser("help", help="print the full description")
    a = parser.parse_args()
    if a.command == "help":
        print(__doc__)
    elif a.command == "one":
        try:
            img, ops = make_image(a.symbology, unescape(a.text), a.degradations or ["clean"], shlex.split(a.args))
        except (ValueError, RuntimeError) as e:
            sys.exit(str(e))
        want = output_extension(ops)
        if os.path.splitext(a.output)[1].lower() not in (want, ".jpeg" if want == ".jpg" else want):
            print(f"note: {'JPEG' if want == '.jpg' else 'PNG'} data written to {a.output}", file=sys.stderr)
        size = write_image(a.output, img, ops)
        print(f"{a.output}: {img.width}x{img.height}, {size} bytes")
    else:
        build_set(a.set_file, a.out, a.prune, a.verify)


if __name__ == "__main__":
    main()

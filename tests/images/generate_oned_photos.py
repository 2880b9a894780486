#!/usr/bin/python3
"""Regenerates the photo-like Code 128, Code 93 and EAN/UPC images (photo_*) and their photos.tsv
tables: symbols drawn by zint, then tilted in perspective, turned, put on a busy background or
under dim uneven light, with sensor noise and JPEG compression, using the degradations of
make_images.py. Deterministic.

    tests/images/generate_oned_photos.py [OUTPUT_DIR]   (default: the folder of this script)

photos.tsv columns: file, format, text, addon, category. The image test reads it next to
expected.tsv.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_images  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else HERE

# The kinds of photograph, each a list of degradations.
KINDS = {
    "tilted": "perspective:0.3 rotate:14 noise:6 jpeg:70",
    "turned": "rotate:33 blur:0.6 noise:4 jpeg:80",
    "cluttered": "clutter:5 rotate:-7 noise:5 jpeg:50",
    "dim": "lowcontrast:50 lighting:0.3 blur:0.5",
    "blurred": "rotate:-4 blur:0.45m noise:5 jpeg:80",
}

# folder -> (name, zint symbology, data, format, text, add-on, kind)
PHOTOS = {
    "code128": [
        ("serial", "CODE128", "7730251164093381627", "CODE_128", "7730251164093381627", "", "tilted"),
        ("word", "CODE128", "box", "CODE_128", "box", "", "blurred"),
        ("long", "CODE128", "61394082275150036418823749", "CODE_128", "61394082275150036418823749", "", "dim"),
    ],
    "code93": [
        ("part", "CODE93", "QX+7-PLAM4E2-W", "CODE_93", "QX+7-PLAM4E2-W", "", "tilted"),
        ("mixed", "CODE93", "TB+Z$4+K%M", "CODE_93", "TB+Z$4+K%M", "", "turned"),
        ("dots", "CODE93", ".+HR2W55ACD7PA", "CODE_93", ".+HR2W55ACD7PA", "", "cluttered"),
    ],
    "ean13": [
        ("turned", "EANX", "731204685193", "EAN_13", None, "", "turned"),
        ("tilted", "EANX", "482001733046", "EAN_13", None, "", "tilted"),
        ("dim_addon", "EANX", "977123450009+37", "EAN_13", None, "37", "dim"),
        ("busy_addon", "EANX", "205000012345+64", "EAN_13", None, "64", "cluttered"),
    ],
    "ean8": [
        ("busy", "EANX", "7351353", "EAN_8", None, "", "cluttered"),
        ("dim", "EANX", "2038596", "EAN_8", None, "", "dim"),
        ("tilted", "EANX", "8701284", "EAN_8", None, "", "tilted"),
    ],
    "upca": [
        ("busy", "UPCA", "08449160221", "UPC_A", None, "", "cluttered"),
        ("turned", "UPCA", "61783201556", "UPC_A", None, "", "turned"),
        ("blurred", "UPCA", "30299392102", "UPC_A", None, "", "blurred"),
    ],
    "upce": [
        ("tilted", "UPCE", "0412345", "UPC_E", None, "", "tilted"),
        ("turned", "UPCE", "0986211", "UPC_E", None, "", "turned"),
        ("dim", "UPCE", "1345675", "UPC_E", None, "", "dim"),
    ],
}


def upce_check(data7):
    """The UPC-E check digit of a 7-digit number system + payload, via its UPC-A expansion."""
    ns, d = data7[0], data7[1:]
    last = d[5]
    if last in "012":
        upca = ns + d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        upca = ns + d[0:3] + "00000" + d[3:5]
    elif last == "4":
        upca = ns + d[0:4] + "00000" + d[4]
    else:
        upca = ns + d[0:5] + "0000" + last
    return gtin_check(upca)


def gtin_check(digits):
    """The mod-10 check digit of EAN-8, EAN-13 and UPC-A (weight 3 on the digit before the check)."""
    total = sum(int(c) * (3 if i % 2 == 0 else 1) for i, c in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def expected_text(fmt, data):
    digits = data.split("+")[0]
    if fmt == "UPC_E":
        return digits + upce_check(digits)
    return digits + gtin_check(digits)


def main():
    for folder, photos in PHOTOS.items():
        out_dir = os.path.join(OUT, folder)
        lines = ["file\tformat\ttext\taddon\tcategory"]
        for name, symbology, data, fmt, text, addon, kind in photos:
            if text is None:
                text = expected_text(fmt, data)
            img, ops = make_images.make_image(symbology, data, KINDS[kind].split())
            path = os.path.join(out_dir, f"photo_{name}{make_images.output_extension(ops)}")
            size = make_images.write_image(path, img, ops)
            lines.append("\t".join([os.path.basename(path), fmt, text, addon, kind]))
            print(f"{folder}/{os.path.basename(path):28} {img.width:4}x{img.height:<4} {size // 1024:3} KB  {kind}")
        with open(os.path.join(out_dir, "photos.tsv"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

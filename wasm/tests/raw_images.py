"""Writes the images a table names as raw RGBA files, which the node tests read without an image
decoder: OUT/<folder>/<file>.rgba, the width and height as two 32-bit little-endian numbers, then
the pixels.

usage: raw_images.py TABLE.json IMAGES_DIR OUT_DIR [EXTRA_IMAGE...]
"""
import json
import os
import struct
import sys

from PIL import Image


def convert(images_dir, out_dir, name):
    target = os.path.join(out_dir, name + ".rgba")
    source = os.path.join(images_dir, name)
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
        return
    image = Image.open(source).convert("RGBA")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as out:
        out.write(struct.pack("<II", image.width, image.height))
        out.write(image.tobytes())


def main():
    table, images_dir, out_dir = sys.argv[1:4]
    with open(table, encoding="utf-8") as f:
        names = [entry["image"] for entry in json.load(f)]
    for name in names + sys.argv[4:]:
        convert(images_dir, out_dir, name)


if __name__ == "__main__":
    main()

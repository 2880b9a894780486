#!/usr/bin/env python3
"""Images with several QR Codes for the multi-symbol tests (tests/images/multi_qr/).

Each image places symbols made by qrencode (single symbols, and structured-append sets made with
`qrencode -S`) on one canvas, each with its own rotation, size and perspective, then applies
noise or blur to the whole. Deterministic: the random choices are seeded from the image name.

    make_multi_images.py [OUT_DIR]

Writes the PNGs and expected.tsv with the columns file, category, kind and text: one line per
result the reader must return: kind `symbol` for a single symbol, `part` for a structured-append
symbol (its text is the whole message, of which the part holds a piece) and `combined` for the
joined text of a complete set. Texts are escaped like make_images.py does.
"""

import hashlib
import io
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from PIL import Image, ImageFilter
except ImportError:
    if sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images  # noqa: E402  (perspective warp and escapes)

SA_TEXT_A = "Structured append joins these parts into one message again."
SA_TEXT_B = "A second, different message split over several small symbols."


def qrencode(text, module_px, args=()):
    cmd = ["qrencode", "-t", "PNG", "-s", str(module_px), "-m", "4", "-o", "-"] + list(args)
    proc = subprocess.run(cmd, input=text.encode("utf-8"), capture_output=True, check=True)
    return Image.open(io.BytesIO(proc.stdout)).convert("RGBA").convert("L")


def structured_append(text, module_px, version=1, level="M"):
    """The symbols of a structured-append set, in sequence order."""
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.join(tmp, "part.png")
        subprocess.run(["qrencode", "-S", "-v", str(version), "-l", level, "-s", str(module_px), "-m", "4",
                        "-o", base, text], check=True, capture_output=True)
        names = sorted(n for n in os.listdir(tmp) if n.endswith(".png"))
        return [Image.open(os.path.join(tmp, n)).convert("RGBA").convert("L") for n in names]


def place(symbols, rng, columns, cell, angle_range=0.0, perspective=0.0):
    rows = (len(symbols) + columns - 1) // columns
    canvas = Image.new("L", (columns * cell, rows * cell), 255)
    for index, symbol in enumerate(symbols):
        mask = Image.new("L", symbol.size, 255)
        if angle_range:
            angle = float(rng.uniform(-angle_range, angle_range))
            symbol = symbol.rotate(angle, Image.BICUBIC, expand=True, fillcolor=255)
            mask = mask.rotate(angle, Image.BILINEAR, expand=True, fillcolor=0)
        if perspective:
            symbol, mask = make_images.warp_perspective(symbol, mask, perspective, rng, 255)
        if symbol.width > cell or symbol.height > cell:
            raise ValueError(f"symbol {symbol.size} does not fit a {cell} px cell")
        x = (index % columns) * cell + int(rng.integers(0, cell - symbol.width + 1))
        y = (index // columns) * cell + int(rng.integers(0, cell - symbol.height + 1))
        canvas.paste(symbol, (x, y), mask)
    return canvas


def finish(canvas, rng, noise=0.0, blur=0.0):
    if blur:
        canvas = canvas.filter(ImageFilter.GaussianBlur(blur))
    if noise:
        arr = np.asarray(canvas, np.float32) + rng.normal(0, noise, (canvas.height, canvas.width))
        canvas = Image.fromarray(np.clip(np.rint(arr), 0, 255).astype(np.uint8))
    return canvas


def rng_for(name):
    return np.random.default_rng(int.from_bytes(hashlib.sha256(name.encode()).digest()[:8], "little"))


def singles(texts, module_px):
    return [qrencode(t, m) for t, m in zip(texts, module_px)]


def build(out_dir):
    images = []  # (name, category, canvas, [(kind, text)])

    def add(name, category, canvas, expected):
        images.append((name, category, canvas, expected))

    several = [
        ("two", ["https://example.org/one", "Second symbol"], [3, 3], 2, 0.0),
        ("three", ["alpha", "beta 12345", "GAMMA-3"], [3, 4, 3], 3, 0.0),
        ("four", ["first of four", "https://example.org/2", "3333333333", "fourth"], [3, 3, 2, 3], 2, 0.0),
        ("five", ["v1 a", "v1 b", "a somewhat longer text needs version two or three", "d", "e"], [3, 3, 3, 3, 3],
         3, 0.0),
        ("six", [f"symbol number {i}" for i in range(1, 7)], [3] * 6, 3, 0.0),
        ("sizes", ["small", "a medium sized symbol with more text in it", "x" * 120], [2, 3, 3], 3, 0.0),
    ]
    for name, texts, modules, columns, _ in several:
        rng = rng_for(name)
        symbols = singles(texts, modules)
        cell = max(max(s.size) for s in symbols) + 20
        add(f"several-{name}", "several", place(symbols, rng, columns, cell),
            [("symbol", t) for t in texts])

    for index, (angle, persp, noise, blur) in enumerate([(20, 0, 0, 0), (45, 0, 6, 0), (180, 0, 0, 0.8),
                                                          (10, 0.15, 4, 0), (30, 0.1, 0, 0.6)]):
        name = f"rotated-{index + 1:02d}"
        rng = rng_for(name)
        texts = [f"rotated {index} A", f"rotated {index} B", f"https://example.org/r{index}"]
        symbols = singles(texts, [3, 3, 3])
        cell = int(max(max(s.size) for s in symbols) * 1.5) + 20
        canvas = finish(place(symbols, rng, 3, cell, angle, persp), rng, noise, blur)
        add(name, "rotated", canvas, [("symbol", t) for t in texts])

    def sa_image(name, category, parts, order, expected_combined, extra=(), columns=3, module_px=4,
                 noise=0.0, angle=0.0):
        rng = rng_for(name)
        symbols = [parts[i] for i in order] + [s for s, _ in extra]
        cell = max(max(s.size) for s in symbols) + 24
        if angle:
            cell = int(cell * 1.45)
        canvas = finish(place(symbols, rng, columns, cell, angle), rng, noise)
        return canvas

    parts_a = structured_append(SA_TEXT_A, 4)
    parts_b = structured_append(SA_TEXT_B, 4)
    n_a, n_b = len(parts_a), len(parts_b)
    # How qrencode splits a message is its own business: a part is expected as some piece of its message.
    add("sa-in-order", "structured", sa_image("sa-in-order", "structured", parts_a, list(range(n_a)), True),
        [("combined", SA_TEXT_A)] + [("part", SA_TEXT_A)] * n_a)
    shuffled = list(rng_for("sa-shuffled").permutation(n_a))
    add("sa-shuffled", "structured",
        sa_image("sa-shuffled", "structured", parts_a, [int(i) for i in shuffled], True, angle=15),
        [("combined", SA_TEXT_A)] + [("part", SA_TEXT_A)] * n_a)
    incomplete = [i for i in range(n_a) if i != 1]
    add("sa-incomplete", "structured", sa_image("sa-incomplete", "structured", parts_a, incomplete, False),
        [("part", SA_TEXT_A)] * len(incomplete))
    both = [("a", i) for i in range(n_a)] + [("b", i) for i in range(n_b)]
    order = [int(i) for i in rng_for("sa-interleaved").permutation(len(both))]
    rng = rng_for("sa-interleaved")
    symbols = [(parts_a if both[i][0] == "a" else parts_b)[both[i][1]] for i in order]
    cell = max(max(s.size) for s in symbols) + 24
    add("sa-interleaved", "structured", place(symbols, rng, 4, cell),
        [("combined", SA_TEXT_A), ("combined", SA_TEXT_B)] + [("part", SA_TEXT_A)] * n_a + [("part", SA_TEXT_B)] * n_b)
    duplicated = list(range(n_a)) + [0]
    add("sa-duplicate", "structured", sa_image("sa-duplicate", "structured", parts_a, duplicated, True),
        [("combined", SA_TEXT_A)] + [("part", SA_TEXT_A)] * (n_a + 1))

    os.makedirs(out_dir, exist_ok=True)
    lines = ["file\tcategory\tkind\ttext"]
    for name, category, canvas, expected in images:
        path = os.path.join(out_dir, name + ".png")
        make_images.write_image(path, canvas, {})
        for kind, text in expected:
            lines.append(f"{name}.png\t{category}\t{kind}\t{make_images.escape(text)}")
    with open(os.path.join(out_dir, "expected.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(images)} images in {out_dir}")


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "multi_qr"))

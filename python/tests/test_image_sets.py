"""Every image set of tests/images read through the module, as a file's bytes: minimum correct reads
per set and no wrong text at all. The minimums sit a little below what the library read when they
were set, so that small changes elsewhere do not fail them while a broken path does."""

import pytest

import barvik
from conftest import IMAGES, expected_rows

# folder -> minimum correct reads (images in the set in the comment).
MINIMUMS = {
    "addon_hard": 6,    # 7
    "aztec": 43,        # 52
    "codabar": 22,      # 24
    "code128": 40,      # 42
    "code39": 40,       # 44
    "code93": 32,       # 35
    "code93_hard": 5,   # 6
    "datamatrix": 35,   # 41
    "ean13": 33,        # 35
    "ean8": 24,         # 26
    "itf": 24,          # 28
    "maxicode": 34,     # 42
    "msi": 20,          # 24
    "oned_quality": 42, # 84, damaged ones included (those must give nothing wrong)
    "oned_small": 28,   # 30
    "pdf417": 35,       # 37
    "qrcode": 76,       # 83
    "rss14": 34,        # 38
    "rssexpanded": 30,  # 33
    "upca": 33,         # 35
    "upce": 33,         # 35
}
# MSI is read only when asked for by name.
ONLY_WHEN_ASKED = {"msi": ["MSI"]}


@pytest.mark.parametrize("folder", MINIMUMS)
def test_image_set(folder):
    correct, wrong = 0, []
    for file, fmt, text, _ in expected_rows(folder):
        found = barvik.read_barcodes((IMAGES / folder / file).read_bytes(), formats=ONLY_WHEN_ASKED.get(folder),
                                     try_harder=True, try_inverted=True, multi=False)
        if found and (found[0].format, found[0].text) == (fmt, text):
            correct += 1
        elif found:
            wrong.append((file, found[0].format, found[0].text))
    assert wrong == []
    assert correct >= MINIMUMS[folder]


def test_every_image_set_is_listed():
    sets = {p.parent.name for p in IMAGES.glob("*/expected.tsv")}
    assert sets - set(MINIMUMS) == {"multi_qr", "parse", "oned_false"}

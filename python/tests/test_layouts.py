"""Every supported pixel layout and stride reads the same symbol; Pillow modes are converted."""

import io

import numpy as np
import pytest
from PIL import Image

import barvik
from conftest import IMAGES

# One image per family of readers: (file under tests/images, format, text).
SYMBOLS = [
    ("qrcode/clean-02.png", "QR_CODE", "https://example.org/barvik?id=42&lang=en"),
    ("datamatrix/clean-04.png", "DATA_MATRIX", "café crème"),
    ("aztec/clean-01.png", "AZTEC", "Hello, Barvik!"),
    ("pdf417/clean-03.png", "PDF_417", "Shipping label 4711, Dock B"),
    ("ean13/plain_clean.png", "EAN_13", "5901234123457"),
    ("code128/alnum_clean.png", "CODE_128", "Barvik-128 test"),
]


def grey(path):
    return np.asarray(Image.open(IMAGES / path).convert("L"))


def rgb_planes(g):
    """Channel-last view of a planar (3, H, W) array: strides (W, 1, H*W)."""
    return np.moveaxis(np.stack([g, g, g]), 0, -1)


def padded_crop(g):
    canvas = np.full((g.shape[0] + 40, g.shape[1] + 60), 255, np.uint8)
    canvas[20:-20, 30:-30] = g
    return canvas[20:-20, 30:-30]


# name -> array built from the grey image; every one shows the same picture (or its half turn).
LAYOUTS = {
    "grey": lambda g: g,
    "grey_hw1": lambda g: g[:, :, None],
    "rgb": lambda g: np.ascontiguousarray(np.dstack([g, g, g])),
    "rgba_opaque": lambda g: np.dstack([g, g, g, np.full_like(g, 255)]),
    "fortran_order": np.asfortranarray,
    "crop_of_larger": padded_crop,
    "every_second_of_doubled": lambda g: np.repeat(np.repeat(g, 2, axis=0), 2, axis=1)[::2, ::2],
    "rotated_half_turn_view": lambda g: g[::-1, ::-1],
    "rgb_from_planes": rgb_planes,
    "rgb_broadcast_zero_stride": lambda g: np.broadcast_to(g[:, :, None], g.shape + (3,)),
    "rgb_reversed_channels": lambda g: np.dstack([g, g, g])[:, :, ::-1],
    "transparent_black_on_clear": lambda g: np.dstack([np.zeros_like(g)] * 3 + [255 - g]),
}


@pytest.mark.parametrize("path,fmt,text", SYMBOLS, ids=[s[1] for s in SYMBOLS])
@pytest.mark.parametrize("layout", LAYOUTS)
def test_numpy_layouts_read_the_same_symbol(path, fmt, text, layout):
    array = LAYOUTS[layout](grey(path))
    results = barvik.read_barcodes(array, try_harder=True)
    assert [(r.format, r.text) for r in results] == [(fmt, text)]


PIL_MODES = ["L", "RGB", "RGBA", "P", "1", "LA", "I", "I;16", "F", "CMYK", "YCbCr"]


@pytest.mark.parametrize("path,fmt,text", SYMBOLS, ids=[s[1] for s in SYMBOLS])
@pytest.mark.parametrize("mode", PIL_MODES)
def test_pillow_modes(path, fmt, text, mode):
    image = Image.open(IMAGES / path).convert("L")
    if mode in ("I", "I;16"):  # 16-bit grey, as a 16-bit PNG loads
        image = Image.fromarray(np.asarray(image).astype(np.uint16) * 257).convert(mode)
    elif mode == "F":
        image = Image.fromarray(np.asarray(image).astype(np.float32) / 255.0, "F")
    else:
        image = image.convert(mode)
    result = barvik.read_barcode(image, try_harder=True)
    assert result is not None and (result.format, result.text) == (fmt, text)


@pytest.mark.parametrize("container", ["PNG", "JPEG", "PPM"])
def test_encoded_file_bytes(container):
    image = Image.open(IMAGES / SYMBOLS[0][0]).convert("RGB")
    data = io.BytesIO()
    image.save(data, container, **({"quality": 90} if container == "JPEG" else {}))
    for wrapped in (data.getvalue(), bytearray(data.getvalue()), memoryview(data.getvalue())):
        assert barvik.read_barcode(wrapped).text == SYMBOLS[0][2]


def test_read_barcode_returns_none_on_a_blank_image():
    assert barvik.read_barcode(np.full((50, 80), 255, np.uint8)) is None
    assert barvik.read_barcodes(np.full((50, 80), 255, np.uint8)) == []


def test_an_array_changed_after_the_call_does_not_change_the_result():
    g = grey(SYMBOLS[0][0]).copy()
    first = barvik.read_barcode(g)
    g[:] = 255
    assert first.text == SYMBOLS[0][2]
    assert barvik.read_barcode(g) is None

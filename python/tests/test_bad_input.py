"""Inputs that are not images raise TypeError or ValueError; none may crash the interpreter."""

import io
import struct
import zlib

import numpy as np
import pytest
from PIL import Image

import barvik


def png_header(width, height):
    """A PNG signature and IHDR chunk declaring `width` x `height` grey pixels, and no data."""
    body = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    chunk = struct.pack(">I", len(body)) + b"IHDR" + body + struct.pack(">I", zlib.crc32(b"IHDR" + body))
    return b"\x89PNG\r\n\x1a\n" + chunk


def valid_png():
    data = io.BytesIO()
    Image.fromarray(np.full((20, 30), 200, np.uint8)).save(data, "PNG")
    return data.getvalue()


HUGE_VIEW = np.lib.stride_tricks.as_strided(np.zeros(1, np.uint8), shape=(100_000, 100_000), strides=(0, 0))

BAD_IMAGES = [
    ("float64", np.zeros((10, 10)), TypeError),
    ("uint16", np.zeros((10, 10), np.uint16), TypeError),
    ("int8", np.zeros((10, 10), np.int8), TypeError),
    ("bool", np.zeros((10, 10), bool), TypeError),
    ("object", np.array([[None]]), TypeError),
    ("one_dimension", np.zeros(100, np.uint8), ValueError),
    ("four_dimensions", np.zeros((2, 2, 2, 2), np.uint8), ValueError),
    ("scalar", np.uint8(7), ValueError),
    ("zero_dimensional_array", np.array(7, np.uint8), ValueError),
    ("empty", np.zeros((0, 0), np.uint8), ValueError),
    ("no_columns", np.zeros((10, 0), np.uint8), ValueError),
    ("no_channels", np.zeros((10, 10, 0), np.uint8), ValueError),
    ("two_channels", np.zeros((10, 10, 2), np.uint8), ValueError),
    ("five_channels", np.zeros((10, 10, 5), np.uint8), ValueError),
    ("huge_zero_stride_view", HUGE_VIEW, ValueError),
    ("huge_rgb_view", np.broadcast_to(np.zeros((1, 1, 3), np.uint8), (20_000, 20_000, 3)), ValueError),
    ("list", [[0, 255], [255, 0]], TypeError),
    ("string", "label.png", TypeError),
    ("none", None, TypeError),
    ("empty_bytes", b"", ValueError),
    ("not_an_image", b"hello world, not an image", ValueError),
    ("truncated_png", valid_png()[:60], ValueError),
    ("png_declaring_huge_size", png_header(100_000, 100_000), ValueError),
    ("png_declaring_zero_size", png_header(0, 10), ValueError),
    ("truncated_jpeg", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00", ValueError),
]


@pytest.mark.parametrize("image,error", [(image, error) for _, image, error in BAD_IMAGES],
                         ids=[name for name, _, _ in BAD_IMAGES])
def test_bad_images_raise(image, error):
    with pytest.raises(error):
        barvik.read_barcodes(image)


@pytest.mark.parametrize("options,error", [
    ({"formats": ["NO_SUCH_FORMAT"]}, ValueError),
    ({"formats": [7]}, TypeError),
    ({"character_set": 5}, TypeError),
])
def test_bad_options_raise(options, error):
    with pytest.raises(error):
        barvik.read_barcodes(np.full((10, 10), 255, np.uint8), **options)


def test_an_unknown_character_set_is_reported_not_a_crash():
    image = barvik.write_barcode("Hello", "QR_CODE")
    try:
        result = barvik.read_barcode(image, character_set="NO-SUCH-CHARSET")
    except ValueError:
        return
    assert result is None or result.text == "Hello"


def test_noise_and_extreme_shapes_read_nothing_without_error():
    rng = np.random.default_rng(7)
    for shape in [(1, 1), (1, 5000), (5000, 1), (3, 3, 3), (64, 64, 4), (257, 129)]:
        image = rng.integers(0, 256, shape, dtype=np.uint8)
        for options in ({}, {"try_harder": True, "try_inverted": True, "auto_rotate": True},
                        {"pure_barcode": True}):
            assert all(r.text is None or isinstance(r.text, str) for r in barvik.read_barcodes(image, **options))

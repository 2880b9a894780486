"""Write -> read round trips for every writable format, the writer options, and the output types."""

import re

import numpy as np
import pytest

import barvik

# format -> (text, write options, the text read back).
ROUND_TRIPS = {
    "EAN_8": ("96385074", {}, "96385074"),
    "EAN_13": ("5901234123457", {}, "5901234123457"),
    "UPC_A": ("036000291452", {}, "036000291452"),
    "QR_CODE": ("Grüße, 世界! https://example.org", {}, "Grüße, 世界! https://example.org"),
    "CODE_39": ("CODE39 TEST", {}, "CODE39 TEST"),
    "CODE_128": ("Barvik-128 test", {}, "Barvik-128 test"),
    "ITF": ("12345678901234", {}, "12345678901234"),
    "PDF_417": ("Shipping label 4711 — Dock B", {}, "Shipping label 4711 — Dock B"),
    "CODABAR": ("A40156B", {}, "40156"),
    "MSI": ("1234567", {}, "1234567"),
    "DATA_MATRIX": ("café crème 123", {}, "café crème 123"),
    "AZTEC": ("Hello, Aztec! €", {}, "Hello, Aztec! €"),
}
WRITE_ONLY = {"PLESSEY": "01234ABCD"}


def test_every_writable_format_is_covered():
    assert set(barvik.writable_formats()) == set(ROUND_TRIPS) | set(WRITE_ONLY)


@pytest.mark.parametrize("fmt", ROUND_TRIPS)
def test_round_trip(fmt):
    text, options, read_back = ROUND_TRIPS[fmt]
    image = barvik.write_barcode(text, fmt, **options)
    assert image.dtype == np.uint8 and image.ndim == 2
    assert set(np.unique(image)) <= set(range(256)) and image.min() == 0 and image.max() == 255
    results = barvik.read_barcodes(image, formats=[fmt], try_harder=True)
    assert [(r.format, r.text) for r in results] == [(fmt, read_back)]


def test_write_only_format_renders():
    image = barvik.write_barcode(WRITE_ONLY["PLESSEY"], "PLESSEY", height=50)
    assert image.shape[0] == 50 and image.min() == 0


@pytest.mark.parametrize("kwargs,shape", [
    ({}, (132, 132)),                       # 4 pixels per module: 25 modules and the quiet zone
    ({"width": 400}, (400, 400)),           # one side sizes both for a square symbol
    ({"height": 300}, (300, 300)),
    ({"width": 300, "height": 200}, (200, 300)),
])
def test_qr_sizes(kwargs, shape):
    assert barvik.write_barcode("https://example.org", "QR_CODE", **kwargs).shape == shape


def test_linear_symbol_keeps_its_height_when_only_the_width_is_given():
    image = barvik.write_barcode("Barvik-128 test", "CODE_128", width=1000)
    assert image.shape == (160, 1000)


@pytest.mark.parametrize("fmt,options,check", [
    ("QR_CODE", {"ec_level": "H"}, lambda r: r.metadata["error_correction_level"] == "H"),
    ("QR_CODE", {"ec_level": "l"}, lambda r: r.metadata["error_correction_level"] == "L"),
    ("AZTEC", {"layers": 5}, lambda r: r.metadata["aztec_extra_metadata"]["layers"] == 5),
    ("AZTEC", {"ec_level": 50}, lambda r: r.metadata["aztec_extra_metadata"]["compact"] in (True, False)),
    ("PDF_417", {"compact": True, "ec_level": 4}, lambda r: True),
    ("PDF_417", {"compaction": "byte", "columns": (2, 4)}, lambda r: True),
    ("DATA_MATRIX", {"shape": "rectangle"}, lambda r: True),
    ("DATA_MATRIX", {"default_encodation": "c40"}, lambda r: True),
    ("CODE_128", {"force_codeset_b": True, "pure_barcode": True}, lambda r: True),
])
def test_options_write_readable_symbols(fmt, options, check):
    image = barvik.write_barcode("ABC12345", fmt, **options)
    result = barvik.read_barcode(image, formats=fmt, try_harder=True)
    assert result is not None and result.text == "ABC12345" and check(result)


def test_options_shape_the_symbol():
    square = barvik.encode_modules("ABC12345", "DATA_MATRIX", shape="square")
    rectangle = barvik.encode_modules("ABC12345", "DATA_MATRIX", shape="rectangle")
    assert square.shape[0] == square.shape[1] and rectangle.shape[0] < rectangle.shape[1]
    assert barvik.encode_modules("x", "QR_CODE", margin=0).shape == (21, 21)
    assert barvik.encode_modules("x", "QR_CODE", margin=2).shape == (25, 25)
    low = barvik.encode_modules("A" * 40, "QR_CODE", ec_level="L", margin=0)
    high = barvik.encode_modules("A" * 40, "QR_CODE", ec_level="H", margin=0)
    assert high.shape[0] > low.shape[0]
    default = barvik.encode_modules("ABC", "DATA_MATRIX")
    assert not default[0].any() and not default[:, 0].any()  # a quiet zone unless asked for none
    assert barvik.encode_modules("ABC", "DATA_MATRIX", margin=0)[:, 0].all()  # the solid finder edge
    with_text = barvik.write_barcode("5901234123457", "EAN_13")
    without = barvik.write_barcode("5901234123457", "EAN_13", pure_barcode=True)
    assert with_text.shape == without.shape and not np.array_equal(with_text, without)


@pytest.mark.parametrize("fmt", ["QR_CODE", "AZTEC", "PDF_417", "DATA_MATRIX"])
def test_text_beyond_ascii_reads_back_unguessed(fmt):
    for text in ("£5", "café £5", "Ωμέγα", "日本"):
        image = barvik.write_barcode(text, fmt)
        assert barvik.read_barcode(image, formats=fmt).text == text


def test_an_explicit_character_set_is_kept():
    assert barvik.read_barcode(barvik.write_barcode("£5", "QR_CODE", character_set="UTF-8")).text == "£5"


@pytest.mark.parametrize("call,error", [
    (lambda: barvik.write_barcode("x", "QR_CODE", ec_level="Z"), ValueError),
    (lambda: barvik.write_barcode("x", "EAN_13", ec_level="H"), ValueError),      # not an EAN option
    (lambda: barvik.write_barcode("x", "QR_CODE", layers=3), ValueError),
    (lambda: barvik.write_barcode("x", "NO_SUCH_FORMAT"), ValueError),
    (lambda: barvik.write_barcode("x", "CODE_93"), ValueError),                   # read only
    (lambda: barvik.write_barcode("ABC", "EAN_13"), ValueError),                  # WriterError
    (lambda: barvik.write_barcode("", "QR_CODE"), ValueError),
    (lambda: barvik.write_barcode("x", "QR_CODE", width=-5), ValueError),
    (lambda: barvik.write_barcode("x", "QR_CODE", width=100000, height=100000), ValueError),
    (lambda: barvik.write_barcode("x", "PDF_417", compaction="zip"), ValueError),
    (lambda: barvik.write_barcode("x", "DATA_MATRIX", shape="round"), ValueError),
    (lambda: barvik.write_barcode("x", "AZTEC", layers="many"), TypeError),
    (lambda: barvik.write_barcode("x", "QR_CODE", disable_eci="yes"), TypeError),
    (lambda: barvik.encode_modules("x", "QR_CODE", colour="red"), TypeError),
    (lambda: barvik.write_barcode("\ud800", "QR_CODE"), UnicodeEncodeError),
])
def test_bad_writes_raise(call, error):
    with pytest.raises(error):
        call()


def test_contents_a_format_cannot_hold_raise_writer_error():
    with pytest.raises(barvik.WriterError):
        barvik.write_barcode("ABC", "EAN_13")
    assert issubclass(barvik.WriterError, ValueError)


def test_svg_draws_the_modules():
    svg = barvik.to_svg("https://example.org", "QR_CODE")
    modules = barvik.encode_modules("https://example.org", "QR_CODE")
    assert svg.startswith("<?xml") and f'viewBox="0 0 {modules.shape[1]} {modules.shape[0]}"' in svg
    # Every dark module lies in exactly one drawn run.
    drawn = np.zeros_like(modules)
    for x, y, length in re.findall(r"M(\d+),(\d+)h(\d+)", svg):
        drawn[int(y), int(x):int(x) + int(length)] = True
    assert np.array_equal(drawn, modules)
    assert 'width="400" height="400"' in barvik.to_svg("x", "QR_CODE", width=400, height=400)

"""Result objects: fields, metadata, parsed content, pickling, and decoding on several threads."""

import pickle
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image

import barvik
from conftest import IMAGES


def grey(path):
    return np.asarray(Image.open(IMAGES / path).convert("L"))


def test_fields_of_a_qr_result():
    result = barvik.read_barcode(grey("qrcode/clean-02.png"))
    assert result.format == "QR_CODE"
    assert result.text == "https://example.org/barvik?id=42&lang=en"
    assert result.bytes is not None and len(result.bytes) > len(result.text)  # the codewords
    assert len(result.points) >= 3 and all(len(p) == 2 for p in result.points)
    assert result.metadata["error_correction_level"] in ("L", "M", "Q", "H")
    assert result.metadata["byte_segments"] == [result.text.encode()]
    assert result.parsed["type"] == "URI" and result.parsed["uri"] == result.text


def test_orientation_of_a_rotated_read():
    turned = np.rot90(grey("code128/alnum_clean.png"))  # bars now run across the rows
    result = barvik.read_barcode(turned, try_harder=True, auto_rotate=True)
    assert result.text == "Barvik-128 test" and result.orientation in (90, 270)


def test_parsed_content_of_several_kinds():
    cases = {
        "WIFI:S:home;T:WPA;P:secret;;": ("WIFI", "ssid", "home"),
        "geo:48.2,16.37": ("GEO", "latitude", 48.2),
        "mailto:info@example.org": ("EMAIL_ADDRESS", "address", "info@example.org"),
        "plain words": ("TEXT", "text", "plain words"),
    }
    for text, (kind, key, value) in cases.items():
        parsed = barvik.read_barcode(barvik.write_barcode(text, "QR_CODE")).parsed
        assert parsed["type"] == kind and parsed[key] == value, parsed


def test_results_pickle_and_compare():
    result = barvik.read_barcode(grey("aztec/clean-01.png"))
    copy = pickle.loads(pickle.dumps(result))
    assert copy == result and copy.parsed == result.parsed and repr(copy) == repr(result)
    assert "aztec_extra_metadata" in copy.metadata


def test_several_threads_give_the_same_results_as_one():
    paths = ["qrcode/clean-02.png", "datamatrix/clean-01.png", "aztec/clean-02.png", "pdf417/clean-01.png",
             "ean13/plain_clean.png", "code128/alnum_clean.png"]
    images = [grey(path) for path in paths] * 4
    alone = [barvik.read_barcodes(image, try_harder=True) for image in images]
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda image: barvik.read_barcodes(image, try_harder=True), images))
    assert together == alone and all(alone)


def test_multi_finds_every_symbol_and_single_the_first():
    left = barvik.write_barcode("first symbol", "QR_CODE")
    right = barvik.write_barcode("second symbol", "QR_CODE")
    both = np.hstack([left, np.full((left.shape[0], 40), 255, np.uint8), right])
    assert sorted(r.text for r in barvik.read_barcodes(both)) == ["first symbol", "second symbol"]
    assert barvik.read_barcode(both).text in ("first symbol", "second symbol")
    assert len(barvik.read_barcodes(both, multi=False)) == 1


def test_formats_restrict_the_search():
    image = grey("qrcode/clean-01.png")
    assert barvik.read_barcodes(image, formats={"DATA_MATRIX", "AZTEC"}) == []
    assert barvik.read_barcode(image, formats="qr-code").format == "QR_CODE"
    assert "QR_CODE" in barvik.FORMATS and "MAXICODE" in barvik.FORMATS

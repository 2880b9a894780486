"""Read and write barcodes from numpy arrays, Pillow images and image files.

    import barvik
    for r in barvik.read_barcodes(image, formats={"QR_CODE", "EAN_13"}, try_harder=True):
        print(r.format, r.text, r.points, r.metadata)
    pixels = barvik.write_barcode("https://example.org", format="QR_CODE", width=400)

Decoding releases the GIL, and no call keeps state between calls, so a thread pool decodes on
every core.
"""

from __future__ import annotations

import sys
from typing import Any, Iterable, Optional, Union

import numpy as np

from . import _barvik
from ._barvik import WriterError

__all__ = [
    "FORMATS",
    "Result",
    "WriterError",
    "encode_modules",
    "read_barcode",
    "read_barcodes",
    "to_svg",
    "writable_formats",
    "write_barcode",
]
__version__ = "0.1.0"

#: Every format name the library knows (readable, writable or both).
FORMATS: tuple = tuple(_barvik.formats())

# Without a width and height a module is this many pixels wide, and a linear symbol (one row of
# modules) is this many modules tall, its human-readable text band included.
_MODULE_PIXELS = 4
_LINEAR_HEIGHT_MODULES = 40


class Result:
    """One decoded symbol. A plain value: it pickles, so it can come back from a worker process."""

    __slots__ = ("text", "bytes", "format", "points", "orientation", "metadata", "_parsed")

    def __init__(self, text: Optional[str], bytes: Optional[bytes], format: str,
                 points: list, orientation: int = 0, metadata: Optional[dict] = None):
        #: The decoded text (None for symbols that carry only bytes).
        self.text = text
        #: The raw bytes of the symbol as the reader recovered them, when it has them.
        self.bytes = bytes
        #: The symbology's name, e.g. "QR_CODE".
        self.format = format
        #: Corner, finder or end points as (x, y) pixel tuples; None where a reader knows none.
        self.points = points
        #: Counter-clockwise rotation, in degrees, at which the symbol was read.
        self.orientation = orientation
        #: Further facts by lower-case name ("error_correction_level", "byte_segments", ...).
        self.metadata = metadata if metadata is not None else {}

    @property
    def parsed(self) -> Optional[dict]:
        """What the text means: {"type": "URI", "uri": ..., "display": ...}; None without text."""
        if self.text is None:
            return None
        try:
            return self._parsed
        except AttributeError:
            self._parsed = _barvik.parse(self.text, self.format)
            return self._parsed

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Result):
            return NotImplemented
        return all(getattr(self, name) == getattr(other, name) for name in Result.__slots__[:-1])

    def __repr__(self) -> str:
        return f"Result(format={self.format!r}, text={self.text!r}, points={self.points!r})"

    def __getstate__(self):
        return tuple(getattr(self, name) for name in Result.__slots__[:-1])

    def __setstate__(self, state) -> None:
        for name, value in zip(Result.__slots__[:-1], state):
            setattr(self, name, value)


def _pil_pixels(image: Any) -> np.ndarray:
    mode = image.mode
    if mode in ("L", "RGB", "RGBA"):
        return np.asarray(image)
    if mode in ("I", "F") or mode.startswith("I;16"):
        # Deep grey: 16-bit samples are scaled down, floats in 0..1 stretched, so that a
        # conversion does not clip everything to white.
        values = np.asarray(image)
        if values.dtype.kind == "f" and values.size and float(values.max()) <= 1.0:
            values = values * 255.0
        elif values.size and values.max() > 255:
            values = values / 257.0
        return np.clip(values, 0, 255).astype(np.uint8)
    if mode in ("LA", "La", "PA", "RGBa") or (mode == "P" and "transparency" in image.info):
        return np.asarray(image.convert("RGBA"))  # the reader sets transparent pixels on white
    if mode == "1":
        return np.asarray(image.convert("L"))
    return np.asarray(image.convert("RGB"))


def _pixels(image: Any) -> Union[np.ndarray, bytes]:
    if isinstance(image, (np.ndarray, bytes)):
        return image
    if isinstance(image, (bytearray, memoryview)):
        return bytes(image)
    pil = sys.modules.get("PIL.Image")
    if pil is not None and isinstance(image, pil.Image):
        return _pil_pixels(image)
    if hasattr(image, "__array_interface__") or hasattr(image, "__array__"):
        return np.asarray(image)
    raise TypeError("image must be a numpy array, a Pillow image or the bytes of an image file, "
                    f"got {type(image).__name__}")


def _format_names(formats: Union[None, str, Iterable[str]]) -> list:
    if formats is None:
        return []
    if isinstance(formats, str):
        return [formats]
    names = list(formats)
    if not all(isinstance(name, str) for name in names):
        raise TypeError("formats must be format names such as 'QR_CODE'")
    return sorted(names)


def read_barcodes(image: Any, *, formats: Union[None, str, Iterable[str]] = None, try_harder: bool = False,
                  try_inverted: bool = False, pure_barcode: bool = False, auto_rotate: bool = False,
                  character_set: Optional[str] = None, multi: bool = True) -> list:
    """Every barcode found in `image`, as a list of Result (empty when there is none).

    `image` is a uint8 numpy array (H x W grey, H x W x 3 RGB, H x W x 4 RGBA, any strides), a
    Pillow image (any mode) or the bytes of a PNG, JPEG, PGM or PPM file. `formats` limits the
    search to the named symbologies. `try_harder` searches more thoroughly, `try_inverted` also
    reads light-on-dark symbols, `auto_rotate` tries the image turned by 90, 180 and 270 degrees,
    `pure_barcode` takes the fast path for clean, unrotated images of one symbol, and
    `character_set` names the encoding of byte content that declares none. With `multi=False`
    the search stops at the first symbol.
    """
    found = _barvik.read(_pixels(image), _format_names(formats), bool(try_harder), bool(try_inverted),
                         bool(pure_barcode), bool(auto_rotate), bool(multi), character_set)
    return [Result(**fields) for fields in found]


def read_barcode(image: Any, **options: Any) -> Optional[Result]:
    """The first barcode found in `image`, or None; takes the options of read_barcodes."""
    found = read_barcodes(image, **{**options, "multi": False})
    return found[0] if found else None


def _options(text: str, format: str, options: dict) -> dict:
    if not isinstance(text, str) or not isinstance(format, str):
        raise TypeError("text and format must be str")
    text.encode("utf-8")  # a lone surrogate raises UnicodeEncodeError here
    given = {key: value for key, value in options.items() if value is not None}
    takes = _barvik.writable_formats().get(_canonical(format), [])
    # Without a declared character set readers guess, and short Latin-1 texts such as "£5" come
    # back as Shift_JIS; so text beyond ASCII is announced with its designator.
    if "character_set" in takes and "character_set" not in given and not text.isascii():
        try:
            text.encode("latin-1")
            given["character_set"] = "ISO8859_1"
        except UnicodeEncodeError:
            given["character_set"] = "UTF-8"
    return given


def _canonical(format: str) -> str:
    return format.upper().replace("-", "_")


def _natural_modules(text: str, format: str, options: dict) -> tuple:
    """One element per module, linear symbols as tall as their default height; and whether linear."""
    modules = _barvik.encode(text, format, 0, 0, options)
    linear = modules.shape[0] == 1
    if linear:
        modules = _barvik.encode(text, format, 0, _LINEAR_HEIGHT_MODULES, options)
    return modules, linear


def encode_modules(text: str, format: str, **options: Any) -> np.ndarray:
    """The symbol as a bool array with one element per module (True: dark), quiet zone included.

    A linear symbol comes out one row tall. Takes the options of write_barcode.
    """
    return _barvik.encode(text, format, 0, 0, _options(text, format, options))


def write_barcode(text: str, format: str, *, width: int = 0, height: int = 0, margin: Optional[int] = None,
                  ec_level: Union[None, str, int] = None, character_set: Optional[str] = None,
                  disable_eci: Optional[bool] = None, pure_barcode: Optional[bool] = None,
                  force_codeset_b: Optional[bool] = None, compact: Optional[bool] = None,
                  compaction: Optional[str] = None, columns: Union[None, int, tuple] = None,
                  rows: Union[None, int, tuple] = None, shape: Optional[str] = None,
                  min_size: Optional[tuple] = None, max_size: Optional[tuple] = None,
                  default_encodation: Optional[str] = None, layers: Optional[int] = None) -> np.ndarray:
    """`text` as a barcode of `format`, rendered as an H x W uint8 grey array (0 black, 255 white).

    Without `width` and `height` a module is 4 pixels wide; one of them alone sizes both for a
    two-dimensional symbol, and a linear symbol keeps its default height. `margin` is the quiet
    zone in modules (linear symbols: both sides together); without it each format gets the same
    quiet zone as from `barvik encode`. Options that the format does not take raise ValueError; see
    writable_formats(). `ec_level`: QR Code "L", "M", "Q", "H"; PDF417 0 to 8; Aztec a minimum
    percentage. `pure_barcode` leaves out the human-readable text of linear symbols. PDF417:
    `compact`, `compaction` ("auto", "text", "byte", "numeric"), `columns` and `rows` (a number
    or (min, max)). Data Matrix: `shape` ("any", "square", "rectangle"), `min_size`/`max_size`
    ((width, height) in modules), `default_encodation` ("ascii", "c40", "text", "x12", "edifact",
    "base256"). Aztec: `layers`. Contents the format cannot hold raise WriterError or ValueError.
    """
    given = _options(text, format, {
        "margin": margin, "ec_level": ec_level, "character_set": character_set, "disable_eci": disable_eci,
        "pure_barcode": pure_barcode, "force_codeset_b": force_codeset_b, "compact": compact,
        "compaction": compaction, "columns": columns, "rows": rows, "shape": shape, "min_size": min_size,
        "max_size": max_size, "default_encodation": default_encodation, "layers": layers})
    if width < 0 or height < 0:
        raise ValueError("width and height must not be negative")
    modules, linear = _natural_modules(text, format, given)
    natural_width, natural_height = modules.shape[1] * _MODULE_PIXELS, modules.shape[0] * _MODULE_PIXELS
    out_width = width if width > 0 else height if height > 0 and not linear else natural_width
    out_height = height if height > 0 else width if width > 0 and not linear else natural_height
    return _barvik.render(text, format, out_width, out_height, given)


def to_svg(text: str, format: str, *, width: int = 0, height: int = 0, **options: Any) -> str:
    """`text` as a barcode of `format` in SVG; `width` and `height` (pixels) default to 4 per module.

    Takes the options of write_barcode; linear symbols have no human-readable text here.
    """
    modules, _ = _natural_modules(text, format, _options(text, format, options))
    rows, columns = modules.shape
    width = max(width or columns * _MODULE_PIXELS, columns)
    height = max(height or rows * _MODULE_PIXELS, rows)
    path = []
    for y in range(rows):
        # Each run of dark modules in a row is one rectangle.
        edges = np.flatnonzero(np.diff(np.concatenate(([0], modules[y].astype(np.int8), [0]))))
        for start, end in zip(edges[::2], edges[1::2]):
            path.append(f"M{start},{y}h{end - start}v1h-{end - start}z")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{width}" height="{height}" '
            f'viewBox="0 0 {columns} {rows}" shape-rendering="crispEdges">\n'
            f'<rect width="{columns}" height="{rows}" fill="#FFFFFF"/>\n'
            f'<path fill="#000000" stroke="none" d="{"".join(path)}"/>\n</svg>\n')


def writable_formats() -> dict:
    """{format name: [option names it takes]} for every format that can be written."""
    return _barvik.writable_formats()

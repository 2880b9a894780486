"""Shared helpers for the barvik Python tests: the repository's image sets."""

import csv
import pathlib

import pytest

IMAGES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "images"

_ESCAPES = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}


def unescape(text):
    """expected.tsv writes backslash, tab, line feed and carriage return as \\\\, \\t, \\n, \\r."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in _ESCAPES:
            out.append(_ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def expected_rows(folder):
    """(file, format, text, category) of every image an image set lists."""
    with open(IMAGES / folder / "expected.tsv", newline="", encoding="utf-8") as table:
        rows = csv.DictReader(table, delimiter="\t", quoting=csv.QUOTE_NONE)
        return [(row["file"], row["format"], unescape(row["text"]), row.get("category") or row.get("addon") or "")
                for row in rows]


@pytest.fixture(scope="session")
def images():
    return IMAGES

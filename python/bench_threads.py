#!/usr/bin/env python3
"""Decoding throughput of the barvik module on 1, 2, 4 and 8 threads, and its per-call overhead.

    PYTHONPATH=build/py/python python3 python/bench_threads.py [--corpus DIR] [--count 200]
        [--cli build/rel/barvik] [--bench build/rel/bench/barvik_bench]

Images come from a corpus folder (its manifest.tsv, when present, lists them) or, without one,
from tests/images. They are loaded into numpy arrays before the clock starts, so the figures are
decoding only. The options are the command-line tool's default (try_harder, try_inverted, every
symbol); --fast uses the library's defaults. With --cli the tool decodes the same files with -j N
for comparison (its time includes reading the files). With --bench the C++ benchmark of the
same small image runs for the per-call comparison. Figures depend on what else the machine runs.
"""

import argparse
import csv
import os
import pathlib
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image

# This file sits beside the package sources, which lack the compiled module: import the built or
# installed package that PYTHONPATH names instead.
HERE = pathlib.Path(__file__).resolve().parent
sys.path = [entry for entry in sys.path if pathlib.Path(entry or ".").resolve() != HERE]
import barvik  # noqa: E402

REPOSITORY = HERE.parent


def image_files(corpus, count):
    manifest = corpus / "manifest.tsv"
    if manifest.exists():
        with open(manifest, newline="", encoding="utf-8") as table:
            names = list(dict.fromkeys(row["file"] for row in csv.DictReader(table, delimiter="\t")))
        files = [corpus / name for name in names]
    else:
        files = sorted(p for p in corpus.rglob("*") if p.suffix.lower() in (".png", ".jpg", ".jpeg"))
    return files[:count]


def throughput(arrays, threads, options):
    start = time.perf_counter()
    with ThreadPoolExecutor(threads) as pool:
        symbols = sum(len(found) for found in pool.map(lambda a: barvik.read_barcodes(a, **options), arrays))
    return len(arrays) / (time.perf_counter() - start), symbols


def cli_throughput(cli, files, threads, fast):
    start = time.perf_counter()
    subprocess.run([cli, "decode", "-j", str(threads), *(["--fast"] if fast else []), *map(str, files)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return len(files) / (time.perf_counter() - start)


def per_call_microseconds(image, options, repeats):
    """(wall, CPU) microseconds per call; CPU time is the steadier figure on a busy machine."""
    barvik.read_barcodes(image, **options)
    wall, cpu = time.perf_counter(), time.process_time()
    for _ in range(repeats):
        barvik.read_barcodes(image, **options)
    return (time.perf_counter() - wall) / repeats * 1e6, (time.process_time() - cpu) / repeats * 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corpus", type=pathlib.Path, default=pathlib.Path("/work/shared/corpus"))
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--fast", action="store_true", help="library defaults instead of the tool's thorough mode")
    parser.add_argument("--cli", help="the barvik tool, to decode the same files with -j N")
    parser.add_argument("--bench", help="barvik_bench, for the C++ side of the per-call figure")
    args = parser.parse_args()

    corpus = args.corpus if args.corpus.is_dir() else REPOSITORY / "tests" / "images"
    files = image_files(corpus, args.count)
    arrays = [np.asarray(Image.open(f).convert("L")) for f in files]
    options = {} if args.fast else {"try_harder": True, "try_inverted": True, "multi": True}
    print(f"{len(arrays)} images from {corpus}, {'fast' if args.fast else 'thorough'} mode, "
          f"{os.cpu_count()} cores (shared machine: figures vary with its load)")
    print("threads  module images/s  symbols" + ("  cli images/s" if args.cli else ""))
    for threads in map(int, args.threads.split(",")):
        rate, symbols = throughput(arrays, threads, options)
        line = f"{threads:7d}  {rate:16.1f}  {symbols:7d}"
        if args.cli:
            line += f"  {cli_throughput(args.cli, files, threads, args.fast):12.1f}"
        print(line, flush=True)

    small = np.asarray(Image.open(REPOSITORY / "tests" / "images" / "qrcode" / "clean-01.png").convert("L"))
    print(f"per call, {small.shape[1]}x{small.shape[0]} grey QR Code, library defaults:")
    for multi in (True, False):
        wall, cpu = per_call_microseconds(small, {"multi": multi}, 2000)
        print(f"  module read_barcodes(multi={multi}): {wall:8.1f} us wall {cpu:8.1f} us CPU")
    print(f"  module barvik.parse of the result: ", end="")
    result = barvik.read_barcode(small)
    start = time.perf_counter()
    for _ in range(2000):
        barvik._barvik.parse(result.text, result.format)
    print(f"{(time.perf_counter() - start) / 2000 * 1e6:8.1f} us")
    if args.bench:
        subprocess.run([args.bench, "--benchmark_filter=SmallImageFreshReader"], check=False)


if __name__ == "__main__":
    sys.exit(main())

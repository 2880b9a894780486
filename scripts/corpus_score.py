#!/usr/bin/env python3
"""Scores barcode readers on an image corpus with ground truth.

    scripts/corpus_score.py CORPUS/manifest.tsv [--barvik build/tools/barvik/barvik] [--try-harder]
                            [--zbar] [--formats CODE_39,EAN_13] [--time-cpu] [--json-out results.json]

The manifest is tab-separated with a header: file, format, category, expected_text (\\\\ \\t \\n \\r
escaped), addon, info; one row per symbol, image paths relative to the manifest's folder.

`barvik decode --json [--try-harder] FILE...` runs once over every image; each output line is a
JSON object with at least `file`, `format` and `text` (`metadata.addon` for EAN/UPC add-ons).
With --zbar, `zbarimg --xml` also runs once over every image (XML because plain output does not
say which file a symbol came from), and both columns are printed side by side.

Scoring: a symbol is found when a result of its image has the right format and text. Accepted
alternatives: UPC-A as EAN-13 with a leading 0; UPC-E as 8 digits or expanded to UPC-A/EAN-13;
add-on digits in their own field or appended to the text; Code 39 with its mod-43 check character
appended; Codabar with start/stop characters; MSI without its check digit; RSS-14 prefixed by 01
or (01); RSS Expanded with or without parentheses and GS separators. A result that matches no
symbol of its image is a false result (counted under the format the reader reported). Timing is the
wall time of the one process divided by the number of images; --time-cpu adds the child's
user+system CPU time.

Other options: --barvik-args "--multi" passes options to barvik decode; --zbar-args
"-Sean5.enable -Sean2.enable" to zbarimg (its add-on decoders are off by default); --cross prints
format x category grids; --list-misses lists every missed symbol and false result; --barvik-json
FILE scores previously saved JSON lines instead of running barvik (handy for comparing runs or
testing this script); --no-barvik scores zbar alone. Without --barvik the newest build/*/barvik
of this repository is used.
"""

import argparse
import json
import os
import re
import resource
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

FORMATS = ["QR_CODE", "DATA_MATRIX", "AZTEC", "PDF_417", "MAXICODE", "CODE_39", "CODE_93", "CODE_128", "CODABAR",
           "ITF", "MSI", "EAN_8", "EAN_13", "UPC_A", "UPC_E", "RSS_14", "RSS_EXPANDED"]
CATEGORIES = ["clean", "rotated", "perspective", "blurred", "noisy", "lowcontrast", "small", "inverted",
              "cluttered", "multi"]
ZBAR_TYPES = {
    "EAN-13": "EAN_13", "UPC-A": "UPC_A", "EAN-8": "EAN_8", "UPC-E": "UPC_E", "ISBN-10": "EAN_13",
    "ISBN-13": "EAN_13", "CODE-128": "CODE_128", "CODE-39": "CODE_39", "CODE-93": "CODE_93", "I2/5": "ITF",
    "CODABAR": "CODABAR", "QR-CODE": "QR_CODE", "PDF417": "PDF_417", "DATABAR": "RSS_14",
    "DATABAR-EXP": "RSS_EXPANDED", "EAN-2": "UPC_EAN_EXTENSION", "EAN-5": "UPC_EAN_EXTENSION",
}
CODE39_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(m.group(1), m.group(0)), text)


class Symbol:
    def __init__(self, file, fmt, category, text, addon, info):
        self.file, self.format, self.category, self.text, self.addon, self.info = file, fmt, category, text, addon, info


def read_manifest(path):
    symbols = []
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\r\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for name in ("file", "format", "category", "expected_text"):
            if name not in col:
                sys.exit(f"{path}: header has no column '{name}'")
        for line in f:
            line = line.rstrip("\r\n")
            if not line:
                continue
            cells = line.split("\t")
            get = lambda name: cells[col[name]] if name in col and col[name] < len(cells) else ""
            symbols.append(Symbol(get("file"), get("format"), get("category"), unescape(get("expected_text")),
                                  get("addon"), get("info")))
    return symbols


# ----------------------------------------------------------------------------------------------
# Accepted alternatives


def upce_to_upca(upce):
    """Expands an 8-digit UPC-E (number system, six digits, check digit) to the 12-digit UPC-A."""
    if len(upce) != 8 or not upce.isdigit():
        return None
    ns, d, check = upce[0], upce[1:7], upce[7]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return ns + body + check


def code39_check(text):
    try:
        return CODE39_ALPHABET[sum(CODE39_ALPHABET.index(c) for c in text) % 43]
    except ValueError:
        return None


def gs1_normal(text):
    return re.sub(r"[()\x1d]", "", text)


def accepts(fmt, text, sym):
    """True when a result (format, text) reads the symbol."""
    e = sym.text
    with_addon = [e] + ([e + sym.addon, e + " " + sym.addon] if sym.addon else [])
    if fmt == sym.format and text in with_addon:
        return True
    f = sym.format
    if f == "UPC_A":
        return fmt == "EAN_13" and text in ["0" + t for t in with_addon]
    if f == "UPC_E":
        upca = upce_to_upca(e)
        if not upca:
            return False
        bodies = {"UPC_E": [e], "UPC_A": [upca], "EAN_13": ["0" + upca]}.get(fmt, [])
        return any(text == b + suffix for b in bodies for suffix in (["", sym.addon, " " + sym.addon] if sym.addon else [""]))
    if fmt != f:
        return False
    if f == "CODE_39":
        return text == e + (code39_check(e) or "\0")
    if f == "CODABAR":
        return bool(re.fullmatch(r"[ABCDTNE*]" + re.escape(e) + r"[ABCDTNE*]", text, re.IGNORECASE))
    if f == "MSI":
        return len(e) > 1 and text == e[:-1]
    if f == "RSS_14":
        return text in ("01" + e, "(01)" + e)
    if f == "RSS_EXPANDED":
        return gs1_normal(text) == gs1_normal(e)
    return False


def reads_addon(result, sym):
    """True when a result that reads sym also carries its add-on (own field or appended)."""
    if not sym.addon:
        return False
    if result.get("addon") == sym.addon:
        return True
    text = result["text"]
    if not text.endswith(sym.addon):
        return False
    bare = Symbol(sym.file, sym.format, sym.category, sym.text, "", sym.info)
    return accepts(result["format"], text[:-len(sym.addon)].rstrip(" "), bare)


# ----------------------------------------------------------------------------------------------
# Running the readers


def run_timed(cmd, time_cpu):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(cmd, capture_output=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime) if time_cpu else None
    return proc, wall, cpu


def parse_barvik_lines(lines, by_path):
    """JSON lines -> {image file name: [result, ...]}."""
    results = {}
    for n, line in enumerate(lines, 1):
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            obj = json.loads(line)
        except json.JSONDecodeError as e:
            print(f"warning: barvik output line {n} is not JSON: {e}", file=sys.stderr)
            continue
        path = obj.get("file")
        if path is None:
            continue
        name = by_path.get(os.path.normpath(path)) or by_path.get(os.path.basename(path))
        if name is None:
            print(f"warning: barvik reported an unknown file {path}", file=sys.stderr)
            continue
        if not obj.get("format"):
            continue  # a "nothing found" record
        metadata = obj.get("metadata") or {}
        addon = metadata.get("addon") or metadata.get("UPC_EAN_EXTENSION")
        text = obj.get("text")
        if text is None:
            text = ""
        results.setdefault(name, []).append({"format": obj["format"], "text": text,
                                             "addon": str(addon) if addon is not None else None})
    return results


def run_barvik(barvik, paths, by_path, try_harder, extra, time_cpu):
    cmd = [barvik, "decode", "--json"] + (["--try-harder"] if try_harder else []) + extra + paths
    proc, wall, cpu = run_timed(cmd, time_cpu)
    if proc.returncode not in (0, 1):
        err = proc.stderr.decode(errors="replace").strip().splitlines()
        print(f"warning: barvik exited with {proc.returncode}: {' | '.join(err[-3:])}", file=sys.stderr)
    lines = proc.stdout.decode("utf-8", errors="replace").splitlines()
    return parse_barvik_lines(lines, by_path), wall, cpu


def run_zbar(paths, by_path, extra, time_cpu):
    cmd = ["zbarimg", "--xml", "-q", "--nodbus"] + extra + paths
    proc, wall, cpu = run_timed(cmd, time_cpu)
    if proc.returncode != 0 and b"nodbus" in proc.stderr:
        cmd.remove("--nodbus")
        proc, wall, cpu = run_timed(cmd, time_cpu)
    results = {}
    try:
        root = ET.fromstring(proc.stdout.decode("utf-8", errors="replace"))
    except ET.ParseError as e:
        sys.exit(f"cannot parse zbarimg output: {e}")
    strip = lambda tag: tag.split("}")[-1]
    for source in root:
        if strip(source.tag) != "source":
            continue
        href = source.get("href", "")
        name = by_path.get(os.path.normpath(href)) or by_path.get(os.path.basename(href))
        if name is None:
            continue
        for symbol in source.iter():
            if strip(symbol.tag) != "symbol":
                continue
            data = next((c for c in symbol if strip(c.tag) == "data"), None)
            text = data.text or "" if data is not None else ""
            if data is not None and data.get("format") == "base64":
                import base64
                text = base64.b64decode(text).decode("utf-8", errors="replace")
            ztype = symbol.get("type", "")
            results.setdefault(name, []).append({"format": ZBAR_TYPES.get(ztype.upper(), ztype), "text": text,
                                                 "addon": None})
    # zbar reports EAN add-ons as symbols of their own: attach them to the main symbol's result.
    for name, found in results.items():
        addons = [r for r in found if r["format"] == "UPC_EAN_EXTENSION"]
        mains = [r for r in found if r["format"] in ("EAN_13", "UPC_A", "UPC_E", "EAN_8")]
        if addons and mains:
            for r in mains:
                r["addon"] = addons[0]["text"]
            results[name] = [r for r in found if r["format"] != "UPC_EAN_EXTENSION"]
    return results, wall, cpu


# ----------------------------------------------------------------------------------------------
# Scoring


def score(symbols_by_file, results):
    """Matches results to symbols. Returns (found flags per symbol id, false results list, addon flags)."""
    found, addon_ok, false = {}, {}, []
    for name, syms in symbols_by_file.items():
        taken = set()
        for r in results.get(name, []):
            if r["format"] == "UPC_EAN_EXTENSION":
                if any(r["text"] == s.addon for s in syms):
                    for s in syms:
                        if r["text"] == s.addon:
                            addon_ok[id(s)] = True
                    continue
            match = None
            for s in syms:
                if accepts(r["format"], r["text"], s):
                    if id(s) not in taken:
                        match = s
                        break
                    match = match or s  # a repeated read of an already found symbol
            if match is None:
                false.append((name, r))
                continue
            taken.add(id(match))
            found[id(match)] = True
            if reads_addon(r, match):
                addon_ok[id(match)] = True
    return found, false, addon_ok


def tabulate(symbols, category_of_file, readers, row_filter):
    """readers: list of (name, found, false, addon_ok, wall, cpu). Prints the per-format and per-category tables."""
    def cell(found_n, total, false_n):
        return f"{found_n:4}/{total:<4} {false_n:3}"

    head = "".join(f" | {name:>15}" for name, *_ in readers)
    sub = "".join(f" | {'found':>9} {'false':>5}" for _ in readers)
    for title, key, order in (("format", lambda s: s.format, FORMATS), ("category", lambda s: s.category, CATEGORIES)):
        keys = [k for k in order if any(key(s) == k for s in symbols)]
        keys += sorted({key(s) for s in symbols} - set(keys))
        print(f"\n{'by ' + title:16}{head}")
        print(f"{'':16}{sub}")
        totals = [[0, 0, 0] for _ in readers]
        for k in keys:
            group = [s for s in symbols if key(s) == k]
            line = f"{k:16}"
            for i, (_, found, false, _, _, _) in enumerate(readers):
                if title == "format":
                    false_n = sum(1 for _, r in false if r["format"] == k)
                else:
                    false_n = sum(1 for f, r in false if category_of_file[f] == k and row_filter(r["format"]))
                found_n = sum(1 for s in group if found.get(id(s)))
                totals[i][0] += found_n
                totals[i][1] += len(group)
                totals[i][2] += false_n
                line += f" | {cell(found_n, len(group), false_n):>15}"
            print(line)
        if title == "format":
            others = [[r for _, r in false if r["format"] not in keys and row_filter(r["format"])]
                      for _, _, false, _, _, _ in readers]
            if any(others):
                print(f"{'(other formats)':16}" + "".join(f" | {cell(0, 0, len(o)):>15}" for o in others))
            for i, (_, _, false, _, _, _) in enumerate(readers):
                totals[i][2] = sum(1 for _, r in false if row_filter(r["format"]))
        print(f"{'total':16}" + "".join(f" | {cell(*t[:2], t[2]):>15}" for t in totals))


def cross_table(symbols, name, found):
    """Found/expected per format (rows) and category (columns) for one reader."""
    cats = [c for c in CATEGORIES if any(s.category == c for s in symbols)]
    cats += sorted({s.category for s in symbols} - set(cats))
    fmts = [f for f in FORMATS if any(s.format == f for s in symbols)]
    print(f"\n{name}: found per format and category")
    print(f"{'':14}" + "".join(f"{c[:9]:>10}" for c in cats))
    for f in fmts:
        cells = []
        for c in cats:
            group = [s for s in symbols if s.format == f and s.category == c]
            cells.append(f"{sum(1 for s in group if found.get(id(s)))}/{len(group)}" if group else "-")
        print(f"{f:14}" + "".join(f"{x:>10}" for x in cells))


def find_barvik():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.join(repo, "build")
    candidates = []
    if os.path.isdir(build):
        for d in os.listdir(build):
            for rel in ("barvik", os.path.join("tools", "barvik", "barvik")):
                p = os.path.join(build, d, rel)
                if os.path.isfile(p) and os.access(p, os.X_OK):
                    candidates.append(p)
    if candidates:
        return max(candidates, key=os.path.getmtime)
    import shutil
    return shutil.which("barvik")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("manifest")
    parser.add_argument("--barvik", help="the barvik program (default: the newest build/*/barvik of this "
                                         "repository, else barvik on PATH)")
    parser.add_argument("--barvik-args", default="", help="extra options for 'barvik decode' (space separated)")
    parser.add_argument("--barvik-json", help="score these saved JSON lines instead of running barvik")
    parser.add_argument("--no-barvik", action="store_true", help="score zbar alone")
    parser.add_argument("--try-harder", action="store_true")
    parser.add_argument("--formats", help="comma-separated formats to score (rows of the table)")
    parser.add_argument("--zbar", action="store_true", help="also run zbarimg")
    parser.add_argument("--zbar-args", default="", help="extra zbarimg options, e.g. '-Sean5.enable -Sean2.enable'")
    parser.add_argument("--time-cpu", action="store_true", help="also report user+system CPU time of each run")
    parser.add_argument("--json-out", help="write per-file expected and reported results here")
    parser.add_argument("--cross", action="store_true", help="also print format x category tables")
    parser.add_argument("--list-misses", action="store_true", help="list every missed symbol and false result")
    a = parser.parse_args()

    symbols = read_manifest(a.manifest)
    base = os.path.dirname(os.path.abspath(a.manifest))
    formats = None
    if a.formats:
        formats = [f.strip().upper() for f in a.formats.split(",") if f.strip()]
        unknown = [f for f in formats if f not in FORMATS]
        if unknown:
            sys.exit(f"unknown format(s): {', '.join(unknown)}")
    files = list(dict.fromkeys(s.file for s in symbols))
    paths = [os.path.join(base, f) for f in files]
    by_path = {}
    for f, p in zip(files, paths):
        by_path[os.path.normpath(p)] = f
        by_path[f] = f
    symbols_by_file = {}
    for s in symbols:
        symbols_by_file.setdefault(s.file, []).append(s)
    category_of_file = {s.file: s.category for s in symbols}

    row_filter = (lambda fmt: fmt in formats) if formats else (lambda fmt: True)
    scored_symbols = [s for s in symbols if row_filter(s.format)]

    runs = []
    if not a.no_barvik:
        if a.barvik_json:
            with open(a.barvik_json, encoding="utf-8") as f:
                results, wall, cpu = parse_barvik_lines(f.read().splitlines(), by_path), None, None
        else:
            barvik = a.barvik or find_barvik()
            if not barvik or not os.path.exists(barvik):
                sys.exit(f"no barvik program found (use --barvik PATH, --barvik-json or --no-barvik)")
            print(f"barvik: {barvik}")
            results, wall, cpu = run_barvik(barvik, paths, by_path, a.try_harder, a.barvik_args.split(),
                                            a.time_cpu)
        runs.append(("barvik" + (" -th" if a.try_harder else ""), results, wall, cpu))
    if a.zbar:
        results, wall, cpu = run_zbar(paths, by_path, a.zbar_args.split(), a.time_cpu)
        runs.append(("zbarimg", results, wall, cpu))
    if not runs:
        sys.exit("nothing to score: give --zbar or let barvik run")

    readers = []
    for name, results, wall, cpu in runs:
        found, false, addon_ok = score(symbols_by_file, results)
        false = [(f, r) for f, r in false if row_filter(r["format"])]
        readers.append((name, found, false, addon_ok, wall, cpu))

    print(f"{len(files)} images, {len(scored_symbols)} symbols" + (f" ({', '.join(formats)})" if formats else ""))
    tabulate(scored_symbols, category_of_file, readers, row_filter)

    if a.cross:
        for name, found, _, _, _, _ in readers:
            cross_table(scored_symbols, name, found)

    addon_syms = [s for s in scored_symbols if s.addon]
    if addon_syms:
        print("\nadd-ons read: " + ", ".join(
            f"{name} {sum(1 for s in addon_syms if addon_ok.get(id(s)))}/{len(addon_syms)}"
            for name, _, _, addon_ok, _, _ in readers))
    print()
    for name, _, _, _, wall, cpu in readers:
        if wall is None:
            print(f"{name:15} (saved results, no timing)")
            continue
        line = f"{name:15} wall {wall:7.2f} s  = {1000 * wall / len(files):7.1f} ms per image"
        if cpu is not None:
            line += f"   cpu {cpu:7.2f} s = {1000 * cpu / len(files):7.1f} ms per image"
        print(line)

    if a.list_misses:
        for name, found, false, _, _, _ in readers:
            print(f"\n{name} misses:")
            for s in scored_symbols:
                if not found.get(id(s)):
                    print(f"  {s.file} {s.format} {s.category} {s.text!r}")
            print(f"{name} false results:")
            for f, r in false:
                print(f"  {f} {r['format']} {r['text']!r}")

    if a.json_out:
        out = {}
        for f in files:
            entry = {"category": category_of_file[f],
                     "expected": [{"format": s.format, "text": s.text, "addon": s.addon} for s in symbols_by_file[f]]}
            for (name, results, _, _), (_, found, false, _, _, _) in zip(runs, readers):
                false_ids = {id(r) for ff, r in false if ff == f}
                entry[name] = [dict(r, false=id(r) in false_ids) for r in results.get(f, [])]
                entry[name + " found"] = [bool(found.get(id(s))) for s in symbols_by_file[f]]
            out[f] = entry
        with open(a.json_out, "w", encoding="utf-8") as fh:
            json.dump(out, fh, ensure_ascii=False, indent=1)
        print(f"\nper-file results written to {a.json_out}")


if __name__ == "__main__":
    main()

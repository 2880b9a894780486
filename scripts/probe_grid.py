#!/usr/bin/python3
"""A grid of synthetic probes, read by barvik (thorough default) and zbarimg side by side.

Every format zbarimg reads (QR Code, Code 39/93/128, Codabar, ITF, EAN-8/13, UPC-A/E, RSS-14, RSS
Expanded, EAN/UPC with 2- and 5-digit add-ons), a few texts each, times degradation cells (low
contrast, lighting ramps, uniform grey on grey, glare, blur, noise, JPEG, rotation, perspective,
clutter and combinations), two seeds a cell. Images come from tests/images/make_images.py, plus
the ink/paper levels, linear brightness ramps and glare spots this script adds.

    scripts/probe_grid.py gen [--only REGEX]                  images + manifest.tsv in build/probe/img
    scripts/probe_grid.py run [--barvik PATH] [--tag NAME] [--only REGEX]

`run` prints a table (format x cell: found by barvik / by zbarimg of n, `*` where zbarimg is
ahead), every wrong text of either reader, and the cells zbarimg reads and barvik does not. It
scores with scripts/corpus_score.py's rules; zbarimg's results are cached in the image folder.
"""
import argparse, io, json, math, os, re, subprocess, sys, zlib
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "images"))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import numpy as np
from PIL import Image
import make_images as mi
import corpus_score as cs

IMG = os.path.join(REPO, "build", "probe", "img")

# (name, symbology, [(data, expected text, addon)], args, format)
FORMATS = [
    ("qr", "qrencode", [("https://barvik.example/p16?x=1", None, ""), ("Probe sixteen: low light QR Code 2026", None, ""),
                        ("The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOP", None, "")], [], "QR_CODE"),
    ("code39", "CODE39", [("BARVIK-16", None, ""), ("PROBE 39 A", None, "")], [], "CODE_39"),
    ("code93", "CODE93", [("Code93 Probe", None, ""), ("ABC-123", None, "")], [], "CODE_93"),
    ("code128", "CODE128", [("Barvik probe 16", None, ""), ("0123456789AB", None, "")], [], "CODE_128"),
    ("codabar", "CODABAR", [("A123456B", "123456", ""), ("C40156-78D", "40156-78", "")], [], "CODABAR"),
    ("itf", "C25INTER", [("12345678", None, ""), ("0012345678905", "00012345678905", "")], [], "ITF"),
    ("ean8", "EANX", [("9638507", "96385074", ""), ("5512345", "55123457", "")], [], "EAN_8"),
    ("ean13", "EANX", [("590123412345", "5901234123457", ""), ("400638133393", "4006381333931", "")], [], "EAN_13"),
    ("upca", "UPCA", [("03600029145", "036000291452", ""), ("72527273070", "725272730706", "")], [], "UPC_A"),
    ("upce", "UPCE", [("0123456", "01234565", ""), ("0654321", "06543217", "")], [], "UPC_E"),
    ("rss14", "DBAR_OMN", [("2001234567890", "20012345678909", ""), ("0950110153000", "09501101530003", "")], [], "RSS_14"),
    ("rssexp", "DBAR_EXP", [("[01]98898765432106[3202]012345[15]991231", "(01)98898765432106(3202)012345(15)991231", ""),
                            ("[01]00012345678905[10]ABC123", "(01)00012345678905(10)ABC123", "")], [], "RSS_EXPANDED"),
    ("ean13a5", "EANX", [("978020137962+51234", "9780201379624", "51234")], [], "EAN_13"),
    ("ean13a2", "EANX", [("400638133393+12", "4006381333931", "12")], [], "EAN_13"),
    ("upcaa2", "UPCA", [("01234567890+07", "012345678905", "07")], [], "UPC_A"),
    ("upcea5", "UPCE", [("0654321+52495", "06543217", "52495")], [], "UPC_E"),
]

# cell name -> (make_images ops, extra ops handled here)
CELLS = {
    "clean": ("", ""),
    "lc45": ("lowcontrast:45", ""),
    "lc30": ("lowcontrast:30", ""),
    "lc20": ("lowcontrast:20", ""),
    "lc30ramp4": ("lowcontrast:30 lighting:0.4", ""),
    "lc45ramp5": ("lowcontrast:45 lighting:0.5", ""),
    "light6": ("lighting:0.6", ""),
    "ip100_200": ("", "inkpaper:100/200"),
    "ip155_255": ("", "inkpaper:155/255"),
    "ramp60": ("", "inkpaper:110/170 ramp:0.8/1.1"),
    "ramp30": ("", "inkpaper:130/160 ramp:0.9/1.1"),
    "glare": ("", "glare:180"),
    "glare_lc": ("lowcontrast:60", "glare:120"),
    "glare_ramp": ("", "inkpaper:80/150 ramp:1.0/0.85 glare:140"),
    "blur": ("blur:0.6m", ""),
    "lcblur": ("lowcontrast:30 blur:0.4m", ""),
    "noise": ("noise:25", ""),
    "lcnoise": ("lowcontrast:45 noise:8", ""),
    "jpeg": ("jpeg:15", ""),
    "rot": ("rotate:20", ""),
    "rot45": ("rotate:45", ""),
    "persp": ("perspective:0.3", ""),
    "perspnj": ("perspective:0.3 noise:15 jpeg:30", ""),
    "clutter": ("clutter", ""),
    "clutlc": ("clutter lowcontrast:45", ""),
    "combo": ("rotate:8 blur:0.4m noise:12 jpeg:35", ""),
    "lclightnj": ("lowcontrast:45 lighting:0.4 noise:8 jpeg:40", ""),
}
SEEDS = [1, 2]


def extra_ops(img, extra, rng):
    arr = np.asarray(img, np.float32)
    ops = dict(w.split(":", 1) for w in extra.split()) if extra else {}
    h, w = arr.shape
    if "inkpaper" in ops:
        ink, paper = (float(v) for v in ops["inkpaper"].split("/"))
        arr = ink + arr / 255.0 * (paper - ink)
    if "ramp" in ops:
        a, b = (float(v) for v in ops["ramp"].split("/"))
        arr = arr * np.linspace(a, b, w, dtype=np.float32)[np.newaxis, :]
    if "glare" in ops:
        strength = float(ops["glare"])
        gx, gy = rng.uniform(0.3, 0.7) * w, rng.uniform(0.3, 0.7) * h
        radius = rng.uniform(0.12, 0.25) * max(w, h)
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        arr = arr + strength * np.exp(-((xx - gx) ** 2 + (yy - gy) ** 2) / (2 * radius ** 2))
    return Image.fromarray(np.clip(np.rint(arr), 0, 255).astype(np.uint8))


def make_one(job):
    fname, sym, data, args, ops_s, extra = job
    path = os.path.join(IMG, fname)
    if os.path.exists(path):
        return fname
    ops_list = ops_s.split() if ops_s else ["clean"]
    post = [o for o in ops_list if o.split(":")[0] in ("noise", "jpeg")] if extra else []
    pre = [o for o in ops_list if o not in post] or ["clean"]
    img, ops = mi.make_image(sym, data, pre, args)
    rng = np.random.default_rng(zlib.crc32(fname.encode()))
    if extra:
        img = extra_ops(img, extra, rng)
        for o in post:
            k, v = o.split(":")
            if k == "noise":
                arr = np.asarray(img, np.float32) + rng.normal(0, float(v), (img.height, img.width))
                img = Image.fromarray(np.clip(np.rint(arr), 0, 255).astype(np.uint8))
        ops = mi.parse_ops(ops_list)
    with open(path, "wb") as f:
        f.write(mi.encode_image(img, ops))
    return fname


def jobs(only):
    out = []
    for name, sym, texts, args, fmt in FORMATS:
        for ti, (data, expected, addon) in enumerate(texts):
            for cell, (ops, extra) in CELLS.items():
                if only and not re.search(only, f"{name}_t{ti}_{cell}"):
                    continue
                for seed in SEEDS:
                    o = (ops + f" seed:{seed}").strip()
                    ext = ".jpg" if "jpeg:" in ops else ".png"
                    fname = f"{name}_t{ti}_{cell}_s{seed}{ext}"
                    out.append(((fname, sym, data, args, o, extra), fmt, expected if expected is not None else data, addon, cell, name))
    return out


def gen(a):
    os.makedirs(IMG, exist_ok=True)
    js = jobs(a.only)
    with ProcessPoolExecutor(2) as ex:
        for _ in ex.map(make_one, [j[0] for j in js], chunksize=8):
            pass
    with open(os.path.join(IMG, "manifest.tsv"), "w") as f:
        f.write("file\tformat\tcategory\texpected_text\taddon\tinfo\n")
        for job, fmt, text, addon, cell, name in jobs(None):
            if os.path.exists(os.path.join(IMG, job[0])):
                f.write(f"{job[0]}\t{fmt}\t{cell}\t{cs.escape(text) if hasattr(cs, 'escape') else text}\t{addon}\t{name}\n")


def run(a):
    symbols = cs.read_manifest(os.path.join(IMG, "manifest.tsv"))
    if a.only:
        symbols = [s for s in symbols if re.search(a.only, s.file)]
    by_file = {}
    for s in symbols:
        by_file.setdefault(s.file, []).append(s)
    paths = [os.path.join(IMG, s.file) for s in symbols]
    by_path = {os.path.normpath(p): os.path.basename(p) for p in paths}
    res = {}
    bres, _, _ = cs.run_barvik(a.barvik, paths, by_path, False, ["-j", "2"], False)
    res["barvik"] = bres
    zcache = os.path.join(IMG, "zbar.json")
    zres = json.load(open(zcache)) if os.path.exists(zcache) else {}
    missing = [p for p in paths if os.path.basename(p) not in zres.get("_done", [])]
    if missing:
        for i in range(0, len(missing), 200):
            chunk = missing[i:i + 200]
            r, _, _ = cs.run_zbar(chunk, by_path, ["-Sean5.enable", "-Sean2.enable"], False)
            zres.update(r)
            zres.setdefault("_done", []).extend(os.path.basename(p) for p in chunk)
        json.dump(zres, open(zcache, "w"))
    res["zbar"] = {k: v for k, v in zres.items() if k != "_done"}
    json.dump(res["barvik"], open(os.path.join(IMG, f"results-{a.tag}.json"), "w"), indent=0, sort_keys=True)
    scored = {}
    for who in ("barvik", "zbar"):
        found, false, addon_ok = cs.score(by_file, res[who])
        scored[who] = (found, false, addon_ok)
    # per (format name, cell): counts
    table = {}
    gaps = []
    for s in symbols:
        key = (s.info, s.category)
        t = table.setdefault(key, [0, 0, 0, 0])
        t[0] += 1
        b = id(s) in scored["barvik"][0]
        z = id(s) in scored["zbar"][0]
        t[1] += b
        t[2] += z
        if s.addon:
            ba, za = id(s) in scored["barvik"][2], id(s) in scored["zbar"][2]
            if za and not ba:
                gaps.append(("addon", s.file))
        if z and not b:
            gaps.append(("gap", s.file))
    names = [f[0] for f in FORMATS]
    cells = list(CELLS)
    print(f"{'':10}" + "".join(f"{c[:9]:>10}" for c in cells) + f"{'total':>10}")
    tb = tz = tn = 0
    for n in names:
        row = f"{n:10}"
        sb = sz = sn = 0
        for c in cells:
            t = table.get((n, c))
            if not t:
                row += f"{'':>10}"
                continue
            mark = "*" if t[2] > t[1] else " "
            row += f"{t[1]:>4}/{t[2]:<2}{t[0]:>2}{mark}"
            sb += t[1]; sz += t[2]; sn += t[0]
        print(row + f"{sb:>5}/{sz}/{sn}")
        tb += sb; tz += sz; tn += sn
    print(f"total: barvik {tb}/{tn}, zbar {tz}/{tn}   (cell: barvik/zbar of n, * = zbar ahead)")
    for who in ("barvik", "zbar"):
        fl = scored[who][1]
        print(f"wrong texts {who}: {len(fl)}")
        for name, r in fl:
            print(f"   {name}: {r['format']}: {r['text']!r}")
    print(f"cells zbar reads and barvik does not: {len(gaps)}")
    for kind, f in sorted(gaps):
        print(f"   {kind} {f}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("cmd", choices=["gen", "run"])
    p.add_argument("--only")
    p.add_argument("--barvik", default=os.path.join(REPO, "build", "rel", "barvik"))
    p.add_argument("--tag", default="cur")
    a = p.parse_args()
    gen(a) if a.cmd == "gen" else run(a)


if __name__ == "__main__":
    main()

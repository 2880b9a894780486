#!/usr/bin/env python3
"""Writes the fuzz seed corpora, fuzz/seeds/<target>/, in each target's input framing.

Symbols come from independent encoders (zint for every QR version, Data Matrix size, Aztec layer
count, MaxiCode mode and the linear formats; dmtxwrite for every Data Matrix encodation and its
codewords; qrencode for a few QR symbols), so the decoders start from valid symbols of every size
and mode; hand-built streams reach the parsers' rarer branches. Re-running replaces the folders.
Needs zint, dmtxwrite, qrencode and Pillow.

    python3 scripts/make-fuzz-seeds.py [--out fuzz/seeds]
"""

import argparse
import hashlib
import io
import os
import random
import shutil
import subprocess

from PIL import Image, ImageFilter

RNG = random.Random(21)


# --- encoders -----------------------------------------------------------------------------------

def zint_rows(symbology, data, *options):
    """Module rows (lists of 0/1) from zint's dump; rows are padded to whole nibbles."""
    out = subprocess.run(['zint', '-b', str(symbology), '--dump', '-d', data, *options],
                         capture_output=True, check=True).stdout.decode()
    rows = []
    for line in out.splitlines():
        hexdigits = line.replace(' ', '').strip()
        if hexdigits:
            rows.append([int(c, 16) >> (3 - b) & 1 for c in hexdigits for b in range(4)])
    return rows


def filled(encode, text, repeat=40):
    """encode() of the text repeated to fill much of a symbol of fixed size."""
    data = text * repeat
    while True:
        try:
            return encode(data)
        except subprocess.CalledProcessError:
            if len(data) <= 1:
                raise
            data = data[:len(data) * 2 // 3]


def zint_filled(symbology, text, *options, repeat=40):
    return filled(lambda data: zint_rows(symbology, data, *options), text, repeat)


def zint_image(symbology, data, *options):
    """zint's rendering as a grey Pillow image (1 pixel per module unless options say otherwise),
    of as much of the data as fits when the options fix the size."""
    while True:
        try:
            out = subprocess.run(['zint', '-b', str(symbology), '--direct', '--filetype=png', '-d', data, *options],
                                 capture_output=True, check=True).stdout
            return Image.open(io.BytesIO(out)).convert('L')
        except subprocess.CalledProcessError:
            if len(data) <= 1:
                raise
            data = data[:len(data) * 2 // 3]


def dmtx_codewords(text, encodation, size='s'):
    out = subprocess.run(['dmtxwrite', '-c', '-e', encodation, '-s', size], input=text.encode('latin-1'),
                         capture_output=True, check=True).stdout.decode()
    return [int(line[2:]) for line in out.split() if line.startswith('d:')]


def dmtx_rows(text, encodation, size='s'):
    out = subprocess.run(['dmtxwrite', '-e', encodation, '-s', size, '-d', '1', '-m', '1'],
                         input=text.encode('latin-1'), capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(out)).convert('L')
    w, h = image.size
    return [[1 if image.getpixel((x, y)) < 128 else 0 for x in range(1, w - 1)] for y in range(1, h - 1)]


def qrencode_rows(text, level, *options):
    out = subprocess.run(['qrencode', '-t', 'ASCII', '-m', '0', '-l', level, *options, text],
                         capture_output=True, check=True).stdout.decode()
    return [[1 if line[i] == '#' else 0 for i in range(0, len(line), 2)] for line in out.splitlines() if line]


# --- framings -----------------------------------------------------------------------------------

def pack_msb(bits):
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i // 8] |= 0x80 >> (i % 8)
    return bytes(out)


def pack_lsb(bits):
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i // 8] |= 1 << (i % 8)
    return bytes(out)


def matrix_bits(rows, width):
    return [bit for row in rows for bit in row[:width]]


def fit(image, max_width=256, max_height=512):
    """The image with a white border, scaled down to the image framing's limits."""
    border = max(4, image.width // 10)
    framed = Image.new('L', (image.width + 2 * border, image.height + 2 * border), 255)
    framed.paste(image, (border, border))
    scale = min(1.0, max_width / framed.width, max_height / framed.height)
    if scale < 1.0:
        framed = framed.resize((max(1, int(framed.width * scale)), max(1, int(framed.height * scale))), Image.BILINEAR)
    return framed


def degrade(image, kind):
    if kind == 'rotate':
        return image.rotate(RNG.choice([7, -11, 90, 180]), expand=True, fillcolor=255, resample=Image.BILINEAR)
    if kind == 'blur':
        return image.filter(ImageFilter.GaussianBlur(0.8))
    if kind == 'noise':
        return image.point(lambda v: max(0, min(255, v // 2 + 60 + RNG.randint(-20, 20))))
    if kind == 'invert':
        return image.point(lambda v: 255 - v)
    return image


def packed_pixels(image):
    """(width - 1, packed black bits) of an image at most 256 wide."""
    bits = [1 if image.getpixel((x, y)) < 128 else 0 for y in range(image.height) for x in range(image.width)]
    return bytes([image.width - 1]) + pack_msb(bits)


def image_input(image, options, packed=True):
    """The shared image framing: width - 1, option bits (4: packed pixels), the pixels."""
    if packed:
        body = packed_pixels(image)
        return bytes([body[0], options | 4]) + body[1:]
    return bytes([image.width - 1, options & ~4]) + image.tobytes()


def scaled(image, factor):
    return image.resize((image.width * factor, image.height * factor), Image.NEAREST)


class Seeds:
    def __init__(self, root):
        self.root = root
        self.total = 0

    def add(self, target, data):
        folder = os.path.join(self.root, target)
        os.makedirs(folder, exist_ok=True)
        name = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
        self.total += len(data)


def text_for(i):
    """Contents that steer the encoders through their modes."""
    kinds = ['0123456789' * 3, 'HELLO WORLD $%*+-./:', 'Hello, world! mixed Case 123', 'https://example.org/a?b=c',
             'abc\u00e9\u00fc\u00df', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', '12345ABCDE+-=abcde', '\u00c0\u00ff\x01\x7f']
    return kinds[i % len(kinds)]


# --- QR Code ------------------------------------------------------------------------------------

class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]
        return self

    def codewords(self, total):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        data = [int(''.join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]
        pad = [0xEC, 0x11]
        while len(data) < total:
            data.append(pad[len(data) % 2])
        return bytes(data[:max(total, len(data))])


def qr_count_bits(mode, version):
    group = 0 if version <= 9 else 1 if version <= 26 else 2
    return {'numeric': (10, 12, 14), 'alnum': (9, 11, 13), 'byte': (8, 16, 16), 'kanji': (8, 10, 12),
            'hanzi': (8, 10, 12)}[mode][group]


def qr_streams(version):
    """Hand-built data-codeword streams: each mode, ECI, FNC1, structured append, Hanzi."""
    alnum = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:'
    streams = []
    b = BitWriter().put(1, 4).put(6, qr_count_bits('numeric', version)).put(123, 10).put(456, 10)
    streams.append(b.put(0, 4))
    b = BitWriter().put(2, 4).put(3, qr_count_bits('alnum', version))
    b.put(alnum.index('A') * 45 + alnum.index('%'), 11).put(alnum.index('Z'), 6)
    streams.append(b.put(0, 4))
    b = BitWriter().put(7, 4).put(26, 8).put(4, 4).put(3, qr_count_bits('byte', version))
    for byte in 'é!'.encode('utf-8'):
        b.put(byte, 8)
    streams.append(b.put(0, 4))
    b = BitWriter().put(8, 4).put(2, qr_count_bits('kanji', version)).put(0x0AA0, 13).put(0x1B3F, 13)
    streams.append(b.put(0, 4))
    b = BitWriter().put(5, 4).put(4, 4).put(2, qr_count_bits('byte', version)).put(0x1D, 8).put(0x41, 8)
    streams.append(b.put(0, 4))  # FNC1 first position, GS in byte mode
    b = BitWriter().put(9, 4).put(37, 8).put(2, 4).put(1, qr_count_bits('alnum', version)).put(10, 6)
    streams.append(b.put(0, 4))  # FNC1 second position
    b = BitWriter().put(3, 4).put(0x12, 8).put(0x55, 8).put(4, 4).put(1, qr_count_bits('byte', version)).put(0x42, 8)
    streams.append(b.put(0, 4))  # structured append
    b = BitWriter().put(13, 4).put(1, 4).put(1, qr_count_bits('hanzi', version)).put(0x0001, 13)
    streams.append(b.put(0, 4))  # Hanzi (GB2312 subset)
    return streams


def qr_seeds(seeds):
    levels = ['1', '2', '3', '4']
    for version in range(1, 41):
        text = text_for(version)
        rows = zint_filled(58, text, f'--vers={version}', f'--secure={levels[version % 4]}',
                         *(['--eci=26'] if version % 5 == 0 else []))
        side = 17 + 4 * version
        seeds.add('qrcode_bitstream', bytes([0x80 | (version - 1)]) + pack_msb(matrix_bits(rows, side)))
    for text, level, options in [('KANJI \u6f22\u5b57', 'M', ['-k']), ('bytes\u00ff', 'H', ['-8']),
                                 ('314159265358979', 'L', [])]:
        rows = qrencode_rows(text, level, *options)
        seeds.add('qrcode_bitstream', bytes([0x80 | (len(rows) - 17) // 4 - 1]) + pack_msb(matrix_bits(rows, len(rows))))
    for version in (1, 10, 27):
        for i, stream in enumerate(qr_streams(version)):
            selector = (version - 1) | (0x40 if i == 3 else 0)
            seeds.add('qrcode_bitstream', bytes([selector]) + stream.codewords(16 + version))
    # Whole images for the QR reader.
    for i, (version, kind) in enumerate([(1, 'plain'), (2, 'rotate'), (4, 'blur'), (7, 'noise'), (3, 'invert')]):
        image = fit(degrade(scaled(zint_image(58, text_for(i), f'--vers={version}'), 3), kind))
        seeds.add('qrcode', image_input(image, options=1 if kind in ('rotate', 'invert') else 0))
    image = fit(scaled(zint_image(58, 'pure', '--vers=1'), 2))
    seeds.add('qrcode', image_input(image, options=2, packed=False))


def qr_roundtrip_seeds(seeds):
    for i, text in enumerate(['HELLO', '0123456789012', 'Gr\u00fc\u00dfe', '\u65e5\u672c\u8a9e', 'a\r\nb',
                              'x' * 300]):
        seeds.add('qrcode_roundtrip', bytes([(i * 8 + i) & 0xFF, 10, 4]) + text.encode('utf-8'))


# --- Data Matrix --------------------------------------------------------------------------------

DM_SIZES = ['10x10', '12x12', '14x14', '16x16', '18x18', '20x20', '22x22', '24x24', '26x26', '32x32', '36x36',
            '40x40', '44x44', '48x48', '52x52', '64x64', '72x72', '80x80', '88x88', '96x96', '104x104', '120x120',
            '132x132', '144x144', '8x18', '8x32', '12x26', '12x36', '16x36', '16x48']
DM_ENCODATIONS = {'a': 'Text 123 ascii', 'c': 'HELLO WORLD C40', 't': 'hello world text', 'x': 'ABC*123>X12 ',
                  'e': 'EDIFACT:ABC', '8': 'bin\u00e9\u00ff\x00\x01'}


def datamatrix_seeds(seeds):
    for index, size in enumerate(DM_SIZES):
        rows, cols = map(int, size.split('x'))
        encodation = list(DM_ENCODATIONS)[index % len(DM_ENCODATIONS)]
        grid = filled(lambda data: dmtx_rows(data, encodation, size), DM_ENCODATIONS[encodation])
        assert len(grid) == rows and len(grid[0]) == cols, (size, len(grid), len(grid[0]))
        seeds.add('datamatrix', bytes([1, index]) + pack_lsb(matrix_bits(grid, cols)))
    for index, size in ((0, '1'), (10, '11'), (24, '25')):  # zint too, at its own choice of encodation
        grid = zint_filled(71, text_for(index), f'--vers={size}')
        rows, cols = map(int, DM_SIZES[index].split('x'))
        seeds.add('datamatrix', bytes([1, index]) + pack_lsb(matrix_bits(grid[:rows], cols)))
    for encodation, text in DM_ENCODATIONS.items():
        seeds.add('datamatrix', bytes([0, 0]) + bytes(dmtx_codewords(text, encodation)))
    # Hand-built: ECI, FNC1, structured append, reader programming, macros, upper shift.
    for stream in ([241, 27, 66, 67], [232, 49, 50, 232, 66], [233, 0x21, 17, 42, 66], [234, 66], [236, 66, 67],
                   [237, 66], [235, 66], [231, 5, 1, 2, 3, 4, 5], [240, 0x10, 0x41, 0x7C]):
        seeds.add('datamatrix', bytes([0, 0]) + bytes(stream))
    for i, (size, kind) in enumerate([('12x12', 'plain'), ('20x20', 'rotate'), ('16x36', 'blur'), ('32x32', 'noise'),
                                      ('14x14', 'invert')]):
        out = filled(lambda data: subprocess.run(['dmtxwrite', '-s', size, '-d', '3', '-m', '2'],
                                                 input=data.encode('latin-1'), capture_output=True, check=True).stdout,
                     text_for(i))
        image = fit(degrade(Image.open(io.BytesIO(out)).convert('L'), kind), max_width=160)
        seeds.add('datamatrix_detector', packed_pixels(image))
        # The reader on the same images, grey and packed, trying harder on every other one.
        seeds.add('datamatrix_image', image_input(image, options=i & 1, packed=i % 2 == 1))
    for i, text in enumerate(['HELLO', '0123456789', 'abc def', 'ABC*>X', 'EDI:ABC', '\u00e9\u00ff', 'x' * 500]):
        seeds.add('datamatrix_roundtrip', bytes([i, i % 3, 0, 0]) + text.encode('utf-8'))


# --- Aztec --------------------------------------------------------------------------------------

def aztec_mode_message(grid, compact):
    """(layers, data words) from the mode-message ring of a symbol grid."""
    centre = len(grid) // 2
    bits = []
    if compact:
        for i in range(7):
            bits.append(grid[centre - 5][centre - 3 + i])
        for i in range(7):
            bits.append(grid[centre - 3 + i][centre + 5])
        bits += [grid[centre + 5][centre + 3 - i] for i in range(7)]
        bits += [grid[centre + 3 - i][centre - 5] for i in range(7)]
        value = int(''.join(map(str, bits[:8])), 2)
        return (value >> 6) + 1, (value & 0x3F) + 1
    offsets = [centre - 5 + i + i // 5 for i in range(10)]
    bits += [grid[centre - 7][o] for o in offsets]
    bits += [grid[o][centre + 7] for o in offsets]
    bits += [grid[centre + 7][o] for o in reversed(offsets)]
    bits += [grid[o][centre - 7] for o in reversed(offsets)]
    value = int(''.join(map(str, bits[:16])), 2)
    return (value >> 11) + 1, (value & 0x7FF) + 1


def aztec_side(compact, layers):
    base = (11 if compact else 14) + 4 * layers
    return base if compact else base + 1 + 2 * ((base // 2 - 1) // 15)


def aztec_seeds(seeds):
    for vers in range(1, 37):
        compact = vers <= 4
        layers = vers if compact else vers - 4
        side = aztec_side(compact, layers)
        text = text_for(vers) + ('' if vers < 20 else '\u00e9')
        # Filled compact symbols can come out with more data words than their mode message holds.
        grid = zint_filled(92, text, f'--vers={vers}', *(['--eci=26'] if vers % 7 == 0 else []),
                           repeat=2 if compact else 40)
        grid = [row[:side] for row in grid[:side]]
        found_layers, words = aztec_mode_message(grid, compact)
        assert found_layers == layers, (vers, found_layers, layers)
        selector = 0x80 | (0x40 if compact else 0) | (layers - 1)
        seeds.add('aztec', bytes([selector, (words - 1) >> 8, (words - 1) & 0xFF]) + pack_msb(matrix_bits(grid, side)))
    # Character-level streams of 5-bit words: upper, latch lower, digit, mixed, punct, binary shift.
    for words in ([2, 3, 28, 2, 3, 30, 5, 6], [29, 1, 2, 30, 3, 4, 31, 5, 2], [0, 0, 1, 31, 0, 3, 65, 66, 67],
                  [0, 0, 0, 2, 3]):
        bits = BitWriter()
        for word in words:
            bits.put(word, 5 if word < 32 else 8)
        seeds.add('aztec', bytes([0, 0, 0]) + pack_msb(bits.bits))
    for i, (vers, kind) in enumerate([(1, 'plain'), (3, 'rotate'), (6, 'blur'), (9, 'noise'), (2, 'invert')]):
        image = fit(degrade(scaled(zint_image(92, text_for(i), f'--vers={vers}'), 3), kind), max_width=160)
        seeds.add('aztec_detector', packed_pixels(image))
        seeds.add('aztec_image', image_input(image, options=i & 1, packed=i % 2 == 1))
    for i, text in enumerate(['HELLO', 'abc 123', 'Mixed\tCtrl', '\u00e9\u00ff', '0' * 400, 'x']):
        seeds.add('aztec_roundtrip', bytes([33 - 10, 0 if i < 4 else 168 + i]) + text.encode('latin-1'))


# --- PDF417 -------------------------------------------------------------------------------------

def pdf417_seeds(seeds):
    def codewords(selector, values):
        body = bytearray([selector])
        for value in values:
            encoded = 0x8000 | (value - 900) if value >= 900 else value
            body += bytes([encoded >> 8, encoded & 0xFF])
        seeds.add('pdf417_bitstream', bytes(body))

    codewords(0x10, [0, 1, 2, 3, 4, 29 * 3 + 5])                       # text compaction
    codewords(0x10, [0, 900, 1, 28, 2, 27, 29, 25, 8, 29, 899])        # text sub-modes, shifts
    codewords(0x10, [0, 901, 100, 200, 300, 400, 500, 65])              # bytes, not a multiple of 6
    codewords(0x10, [0, 924, 100, 200, 300, 400, 500])                   # bytes, multiples of 6
    codewords(0x10, [0, 902, 17, 110, 836, 811, 223, 900, 1])            # numeric
    codewords(0x10, [0, 927, 26, 901, 195, 169, 900, 1])                 # ECI then bytes
    codewords(0x10, [0, 1, 928, 111, 100, 923, 1, 5, 923, 2, 0, 922])   # macro control block
    codewords(0x10, [0, 913, 65, 900, 1, 921, 3])                        # shift to byte, reader init
    codewords(0x15, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9])
    for i, (options, kind) in enumerate([(['--cols=2'], 'plain'), (['--cols=4', '--secure=4'], 'rotate'),
                                         (['--cols=3'], 'blur'), (['--cols=2'], 'noise')]):
        image = zint_image(55, text_for(i), *options, '--height=20')
        image = fit(degrade(scaled(image, 1), kind))
        seeds.add('pdf417', image_input(image, options=1))
    image = fit(zint_image(56, 'compact pdf', '--cols=2', '--height=15'))
    seeds.add('pdf417', image_input(image, options=2))
    for i, text in enumerate(['Hello, World!', '1234567890123456789012345', 'bytes \u00e9\u00ff', 'Line 1\nLine 2',
                              'MiXeD tExT 99']):
        seeds.add('pdf417_roundtrip', bytes([i, i + 1, 3]) + text.encode('utf-8'))


def pdf417_ec_codeword(data, level):
    """data followed by its PDF417 error correction at level: the remainder of data(x) x^k by the
    generator (x - 3)(x - 3^2)...(x - 3^k) over the integers mod 929, negated."""
    k = 2 << level
    generator = [1]  # highest degree first
    for i in range(1, k + 1):
        root = pow(3, i, 929)
        generator = [(a - root * b) % 929 for a, b in zip(generator + [0], [0] + generator)]
    remainder = list(data) + [0] * k
    for i in range(len(data)):
        factor = remainder[i]
        if factor:
            for j in range(1, k + 1):
                remainder[i + j] = (remainder[i + j] - factor * generator[j]) % 929
    return list(data) + [(-r) % 929 for r in remainder[len(data):]]


def pdf417_ec_seeds(seeds):
    """Every level: round trips (data, then error positions and values) with as many errors as the
    level corrects, up to the longest block the input length allows, and codewords with errors
    within and beyond the level's capacity."""
    rng = random.Random(929)  # its own, so that the other targets' seeds stay as they were

    def values(selector, level, words):
        return bytes([selector, level]) + b''.join(bytes([w >> 8, w & 0xFF]) for w in words)

    for level in (0, 3):
        seeds.add('pdf417_ec', values(1, level, [(v * 37) % 256 for v in range(12)]))
    for level in range(9):
        k = 2 << level
        # The first half (and one) of the values are data, the rest pairs of error position and value.
        seeds.add('pdf417_ec', values(1, level, [rng.randrange(65536) for _ in range(min(2 * k + 20, 1049))]))
        length = min(k + 30 + 10 * level, 928)
        codeword = pdf417_ec_codeword([rng.randrange(929) for _ in range(length - k)], level)
        for errors in (0, k // 2, k // 2 + 1):
            damaged = list(codeword)
            for position in rng.sample(range(length), errors):
                damaged[position] = (damaged[position] + 1 + rng.randrange(928)) % 929
            seeds.add('pdf417_ec', values(0, level, damaged))


# --- MaxiCode -----------------------------------------------------------------------------------

def maxicode_seeds(seeds):
    cases = [('2', ['--mode=2', '--primary=152382802840001']), ('3', ['--mode=3', '--primary=B1050056999']),
             ('4', ['--mode=4']), ('5', ['--mode=5']), ('6', ['--mode=6'])]
    for i, (mode, options) in enumerate(cases):
        grid = zint_rows(57, text_for(i) if mode != '6' else 'PROG', *options)
        seeds.add('maxicode_decoder', bytes([0]) + pack_msb(matrix_bits(grid, 30)))
    for mode, stream in ((4, [1, 2, 3, 4, 59, 5, 60, 61, 62, 63]), (2, [2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33, 1, 2]),
                         (5, [27, 1, 28, 2, 29, 30, 3, 31, 4])):
        seeds.add('maxicode_decoder', bytes([1 | mode << 1]) + bytes(stream))
    for i, kind in enumerate(['plain', 'rotate', 'blur']):
        image = fit(degrade(zint_image(57, text_for(i), '--mode=4', '--scale=0.5'), kind))
        seeds.add('maxicode', image_input(image, options=1 if i else 2))


# --- Linear and RSS -----------------------------------------------------------------------------

# (zint symbology, data, the oned target's reader index for it)
ONED = [(13, '5901234123457', 6), (13, '96385074', 7), (34, '01234567890', 9), (37, '0123456', 8),
        (20, 'Code 128 \x7f', 2), (25, 'CODE93', 3), (8, 'CODE-39 $', 4), (3, '1234567890', 11),
        (18, 'A123456B', 10), (47, '1234567', 12), (13, '5901234123457+12', 1), (13, '5901234123457+54321', 1)]
MULTI_FORMAT_ONED = 0
MIRRORED = 0x80


def runs_of(row, module=2, quiet=10):
    runs, colour, length = [quiet], 0, 0
    for bit in row:
        if bit == colour:
            length += 1
        else:
            runs.append(length * module)
            colour, length = bit, 1
    runs.append(length * module)
    return [r for r in runs if r > 0] + [quiet]


def run_bytes(runs):
    return bytes(min(r, 64) - 1 for r in runs)


def oned_seeds(seeds):
    for symbology, data, reader in ONED:
        rows = zint_rows(symbology, data)
        options = 64 if symbology in (3, 18, 47) else (2 if '+' in data else 0)
        runs = run_bytes(runs_of(rows[0]))
        # Its own reader, and the multi-format one read backwards.
        seeds.add('oned', bytes([options, reader]) + runs)
        seeds.add('oned', bytes([options, MULTI_FORMAT_ONED | MIRRORED]) + runs[::-1])
        image = zint_image(symbology, data, '--height=8', '--notext')
        image = image.crop((0, 0, min(image.width, 128), image.height))
        seeds.add('oned', bytes([0x80 | options, reader, image.width - 1]) + image.tobytes())
    for symbology, data in ((29, '0123456789012'), (31, '[01]98898765432106[3202]012345[15]991231'),
                            (81, '[01]98898765432106[3202]012345[15]991231')):
        rows = zint_rows(symbology, data, '--cols=2') if symbology == 81 else zint_rows(symbology, data)
        body = bytearray()
        for row in rows:
            if any(row):
                body += bytes(min(r, 32) - 1 for r in runs_of(row, module=1, quiet=8)) + b'\xff'
        seeds.add('rss_rows', bytes(body))
    for prefix in ('1', '00', '0100', '0101', '01100', '01101', '0111000', '0111001', '0111010', '0111100',
                   '0111111', '0000'):
        bits = prefix + ''.join(RNG.choice('01') for _ in range(60 + 8 * len(prefix)))
        bits += '0' * (-len(bits) % 8)
        seeds.add('rss_fields', bytes([0]) + int(bits, 2).to_bytes(len(bits) // 8, 'big'))


def decode_seeds(seeds):
    """One image per registered reader, in the reader table's order, each way of looking."""
    images = [zint_image(58, 'QR', '--vers=2'), zint_image(71, 'DM 123'), zint_image(92, 'AZTEC'),
              zint_image(55, 'PDF', '--cols=2', '--height=12'), zint_image(57, 'MAXI', '--mode=4', '--scale=0.5')]
    for symbology, data in ((13, '5901234123457'), (34, '01234567890'), (13, '96385074'), (37, '0123456'),
                            (47, '1234567'), (8, 'CODE39'), (25, 'CODE93'), (20, 'Code 128'), (3, '12345678'),
                            (18, 'A1234B'), (29, '0123456789012'), (31, '[01]98898765432106')):
        images.append(zint_image(symbology, data, '--height=10', '--notext'))
    for index, image in enumerate(images):
        look = index % 5
        if index < 5:
            image = scaled(image, 2)
        seeds.add('decode', bytes([index | look << 5]) + image_input(fit(image), options=0))


def content_seeds(seeds):
    texts = ['http://example.org/path?q=1', 'MECARD:N:Doe,John;TEL:123;EMAIL:a@b.c;;',
             'BEGIN:VCARD\nVERSION:3.0\nN:Doe;John\nTEL;TYPE=CELL:123\nEND:VCARD',
             'BEGIN:VEVENT\nSUMMARY:Meet\nDTSTART:20240101T100000Z\nDTEND:20240101T110000Z\nEND:VEVENT',
             'WIFI:T:WPA;S:net;P:secret;H:true;;', 'geo:48.8,2.3,100?q=x', 'tel:+1234', 'smsto:123:hi',
             'mailto:a@b.c?subject=x', 'MATMSG:TO:a@b.c;SUB:s;BODY:b;;', '978316148410', '5901234123457',
             '1M8GDM9AXKP042788', 'BIZCARD:N:J;X:D;T:t;C:c;A:a;B:1;E:e;;', 'urlto:t:http://x.org']
    for i, text in enumerate(texts):
        seeds.add('result_parser', bytes([i % 7]) + text.encode('utf-8'))
    seeds.add('result_parser', bytes([6]) + b'(01)98898765432106(3202)012345(15)991231(10)ABC')
    for eci, data in ((26, 'grüße'.encode('utf-8')), (20, '漢字'.encode('shift_jis')), (3, b'caf\xe9'),
                      (29, '中文'.encode('gb18030')), (25, 'AB'.encode('utf-16-be')), (0, b'\x80\x81\xff')):
        seeds.add('text_codec', bytes([eci]) + data)
    for field in range(6):
        seeds.add('reed_solomon', bytes([1, field << 1, 10]) + bytes(RNG.randrange(256) for _ in range(40)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'fuzz', 'seeds')))
    args = parser.parse_args()
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    seeds = Seeds(args.out)
    for make in (qr_seeds, qr_roundtrip_seeds, datamatrix_seeds, aztec_seeds, pdf417_seeds, pdf417_ec_seeds,
                 maxicode_seeds, oned_seeds, decode_seeds, content_seeds):
        make(seeds)
    print(f'{seeds.total // 1024} KB of seeds in {args.out}')


if __name__ == '__main__':
    main()

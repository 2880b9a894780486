// The WebAssembly module under node: the repository's images read as natively, symbols written
// and read back, and misuse reported as JavaScript errors.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';

import { IMAGE_TABLE, MODULE_DIR, expectedSymbols, rawImage } from './support.mjs';

const { readBarcodes, writeBarcode, barcodeFormats, writableFormats } =
  await import(path.join(MODULE_DIR, 'barvik.js'));

describe('reading the repository images', () => {
  for (const { image, options } of IMAGE_TABLE) {
    test(image, () => {
      const [folder, file] = image.split('/');
      const expected = expectedSymbols(folder, file);
      assert.ok(expected.length > 0, `${image} is not in expected.tsv`);
      const results = readBarcodes(rawImage(image), options);
      const found = results.map(({ format, text }) => ({ format, text }));
      for (const symbol of expected)
        assert.deepEqual(found.filter((r) => r.format === symbol.format && r.text === symbol.text).length, 1,
          `${JSON.stringify(symbol)} not in ${JSON.stringify(found)}`);
      // A wrong text is worse than none.
      const wanted = new Set(expected.map((s) => `${s.format}\n${s.text}`));
      assert.deepEqual(found.filter((r) => !wanted.has(`${r.format}\n${r.text}`)), []);
      for (const result of results) {
        // (A pure-barcode read of MaxiCode has no points.)
        for (const point of result.points.filter((p) => p !== null))
          assert.ok(point.x >= 0 && point.x <= rawImage(image).width && point.y >= 0, JSON.stringify(point));
      }
    });
  }
});

describe('writing and reading back', () => {
  const cases = [
    { format: 'QR_CODE', text: 'https://example.org/?q=wasm&n=1' },
    { format: 'QR_CODE', text: '日本語のテキスト', options: { characterSet: 'Shift_JIS' } },
    { format: 'QR_CODE', text: 'Grüße, Привет, 中文', options: { ecLevel: 'H', characterSet: 'UTF-8' } },
    { format: 'DATA_MATRIX', text: 'café crème 12345' },
    { format: 'AZTEC', text: 'Aztec in the browser' },
    { format: 'PDF_417', text: 'PDF417: Straße 42', options: { characterSet: 'ISO-8859-1' } },
    { format: 'CODE_128', text: 'Code128-wasm' },
    { format: 'CODE_39', text: 'CODE39 WASM' },
    { format: 'CODABAR', text: 'A40156B', read: '40156', readOptions: {} },
    { format: 'ITF', text: '12345678' },
    { format: 'EAN_13', text: '5901234123457' },
    { format: 'EAN_8', text: '96385074' },
    { format: 'UPC_A', text: '036000291452' },
    { format: 'MSI', text: '1234567', readOptions: { formats: ['MSI'] } },
  ];
  for (const { format, text, options, read, readOptions } of cases) {
    test(`${format}: ${text}`, () => {
      const { image, svg } = writeBarcode(text, { format, width: 400, height: 200, ...options });
      assert.equal(image.width, 400);
      assert.equal(image.data.length, image.width * image.height * 4);
      assert.match(svg, /^<svg [^>]*viewBox="0 0 \d+ \d+"[^>]*>.*<path fill="#000" d="M[^"]+"\/><\/svg>$/);
      const results = readBarcodes(image, { tryHarder: true, ...readOptions });
      assert.deepEqual(results.map((r) => [r.format, r.text]), [[format, read ?? text]]);
    });
  }

  test('every writable format is listed with its options', () => {
    assert.ok(barcodeFormats.includes('QR_CODE'));
    for (const format of ['QR_CODE', 'DATA_MATRIX', 'AZTEC', 'PDF_417', 'CODE_128', 'EAN_13', 'PLESSEY'])
      assert.ok(writableFormats[format].includes('margin'), format);
    assert.ok(writableFormats.QR_CODE.includes('ecLevel'));
  });
});

describe('inputs and misuse', () => {
  test('grey and RGB pixels are read like RGBA', () => {
    const { image } = writeBarcode('layouts', { format: 'QR_CODE', width: 120, height: 120 });
    const count = image.width * image.height;
    const grey = new Uint8Array(count);
    const rgb = new Uint8Array(count * 3);
    for (let i = 0; i < count; ++i) {
      grey[i] = image.data[4 * i];
      rgb.set(image.data.subarray(4 * i, 4 * i + 3), 3 * i);
    }
    for (const data of [grey, rgb])
      assert.deepEqual(readBarcodes({ data, width: image.width, height: image.height }).map((r) => r.text), ['layouts']);
  });

  test('an image without a symbol gives no results', () => {
    assert.deepEqual(readBarcodes({ data: new Uint8Array(64 * 48).fill(200), width: 64, height: 48 }), []);
  });

  test('results carry bytes and metadata', () => {
    const { image } = writeBarcode('metadata', { format: 'QR_CODE', width: 150, height: 150, ecLevel: 'Q' });
    const [result] = readBarcodes(image);
    assert.deepEqual([...result.bytes.subarray(0, 1)], [0x40]);
    assert.equal(result.metadata.ERROR_CORRECTION_LEVEL, 'Q');
    assert.equal(result.orientation, 0);
  });

  test('arguments of the wrong shape are TypeErrors', () => {
    const image = { data: new Uint8Array(10), width: 4, height: 4 };
    assert.throws(() => readBarcodes(image), TypeError);
    assert.throws(() => readBarcodes(null), TypeError);
    assert.throws(() => readBarcodes({ data: [1, 2, 3, 4], width: 1, height: 1 }), TypeError);
    assert.throws(() => readBarcodes({ data: new Uint8Array(16), width: 4, height: 4 }, { formats: ['NOPE'] }),
      /unknown barcode format 'NOPE'/);
    assert.throws(() => readBarcodes({ data: new Uint8Array(16), width: 4, height: 4 }, { tryHarder: 'yes' }),
      /tryHarder must be a boolean/);
    assert.throws(() => writeBarcode('x', { format: 'MAXICODE' }), /cannot write MAXICODE/);
    assert.throws(() => writeBarcode('x', { format: 'QR_CODE', shape: 'square' }),
      /shape does not apply to QR_CODE/);
    assert.throws(() => writeBarcode('x', { format: 'QR_CODE', colour: 'red' }), /unknown option 'colour'/);
    assert.throws(() => writeBarcode(42, { format: 'QR_CODE' }), TypeError);
  });

  test('text or sizes a format cannot take are library errors', () => {
    assert.throws(() => writeBarcode('not digits', { format: 'EAN_13' }), (e) => e.name === 'WriterException');
    assert.throws(() => writeBarcode('中文', { format: 'QR_CODE', characterSet: 'ISO-8859-1' }),
      (e) => e.name === 'WriterException');
    assert.throws(() => writeBarcode('x', { format: 'QR_CODE', width: 100000, height: 100000 }),
      (e) => e.name === 'ArgumentException' && /too large/.test(e.message));
    // The module stays usable after an error.
    assert.equal(writeBarcode('ok', { format: 'QR_CODE' }).image.width > 0, true);
  });
});

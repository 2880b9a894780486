// Shared by the module and page tests: where things are, and the repository's image tables.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const MODULE_DIR = path.resolve(process.env.BARVIK_WASM_DIR ?? path.join(ROOT, 'build/wasm'));
export const RAW_DIR = path.resolve(process.env.BARVIK_RAW_IMAGES ?? path.join(ROOT, 'build/wasm-test/images'));
export const IMAGES_DIR = path.join(ROOT, 'tests/images');

/** The image table: [{image: "folder/file", options}]. */
export const IMAGE_TABLE = JSON.parse(readFileSync(path.join(ROOT, 'wasm/tests/images.json'), 'utf8'));

const UNESCAPED = { '\\': '\\', t: '\t', n: '\n', r: '\r' };

/** The symbols tests/images/<folder>/expected.tsv lists for `file`: [{format, text}]. */
export function expectedSymbols(folder, file) {
  const [header, ...rows] = readFileSync(path.join(IMAGES_DIR, folder, 'expected.tsv'), 'utf8')
    .split('\n').filter((line) => line.length > 0).map((line) => line.split('\t'));
  const column = (name) => header.indexOf(name);
  return rows.filter((row) => row[column('file')] === file).map((row) => ({
    // Sets of several symbols are all QR Codes and have no format column.
    format: column('format') >= 0 ? row[column('format')] : 'QR_CODE',
    text: row[column('text')].replace(/\\([\\tnr])/g, (_, c) => UNESCAPED[c]),
  }));
}

/** An image written by raw_images.py: {data (RGBA), width, height}. */
export function rawImage(name) {
  const bytes = readFileSync(path.join(RAW_DIR, `${name}.rgba`));
  const width = bytes.readUInt32LE(0);
  const height = bytes.readUInt32LE(4);
  return { data: new Uint8ClampedArray(bytes.buffer, bytes.byteOffset + 8, width * height * 4), width, height };
}

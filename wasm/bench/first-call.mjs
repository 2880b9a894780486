// How long the module takes to load, its first readBarcodes call and the ones after, through the
// JavaScript interface: node wasm/bench/first-call.mjs [IMAGE.rgba] (written by raw_images.py).
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { MODULE_DIR, RAW_DIR, rawImage } from '../tests/support.mjs';

const name = process.argv[2] ?? 'qrcode/noisy-03.jpg';
const image = rawImage(path.relative(RAW_DIR, path.resolve(RAW_DIR, name)));

let start = performance.now();
const { readBarcodes } = await import(path.join(MODULE_DIR, 'barvik.js'));
const load = performance.now() - start;

const times = [];
for (let i = 0; i < 50; ++i) {
  start = performance.now();
  const results = readBarcodes(image, { multi: false });
  times.push(performance.now() - start);
  if (results.length !== 1) throw new Error(`${name} not read`);
}
const rest = times.slice(1).sort((a, b) => a - b);
console.log(`${name} ${image.width}x${image.height}: load ${load.toFixed(1)} ms, first call ${times[0].toFixed(1)} ms, ` +
  `median of the next ${rest.length} ${rest[rest.length >> 1].toFixed(2)} ms`);

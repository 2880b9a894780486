// The page in headless Chromium, served over HTTP from 127.0.0.1: a dropped photo is read and its
// text listed, a chosen file too, and a written symbol is offered as PNG and SVG and reads back.
import assert from 'node:assert/strict';
import { readFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { IMAGES_DIR, MODULE_DIR, ROOT, expectedSymbols } from './support.mjs';

// puppeteer-core is installed outside the source tree (scripts/test-wasm.sh).
const NODE_MODULES = path.resolve(process.env.BARVIK_NODE_MODULES ?? path.join(ROOT, 'build/wasm-test/node_modules'));
const puppeteer = createRequire(path.join(NODE_MODULES, 'index.js'))('puppeteer-core');
const SCREENSHOT = process.env.BARVIK_SCREENSHOT ?? path.join(ROOT, 'build/wasm-test/page.png');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml',
};

let server;
let browser;
let page;
let origin;

before(async () => {
  server = createServer((request, response) => {
    const relative = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
    const file = path.join(MODULE_DIR, relative);
    try {
      if (!file.startsWith(MODULE_DIR + path.sep)) throw new Error('outside');
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${origin}/web/index.html`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  assert.deepEqual(errors, []);
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Drops a file on the drop zone as a user's drag and drop would.
async function dropFile(name, bytes, type) {
  await page.evaluate(async (base64, fileName, fileType) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName, { type: fileType }));
    document.getElementById('results').replaceChildren();
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, Buffer.from(bytes).toString('base64'), name, type);
}

async function listedTexts() {
  await page.waitForSelector('#results li', { timeout: 30000 });
  return page.$$eval('#results li .text', (items) => items.map((item) => item.textContent));
}

test('writes a symbol and offers it as PNG and SVG', async () => {
  await page.$eval('#write-text', (area) => { area.value = 'Written in the browser: Grüße'; });
  await page.select('#write-format', 'DATA_MATRIX');
  await page.click('#write-form button[type="submit"]');
  await page.waitForSelector('#written:not([hidden])');
  const { png, svg } = await page.evaluate(async () => ({
    png: document.getElementById('download-png').href,
    svg: await (await fetch(document.getElementById('download-svg').href)).text(),
  }));
  assert.match(png, /^data:image\/png;base64,/);
  assert.match(svg, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  // The written symbol, dropped back on the reader.
  await dropFile('written.png', Buffer.from(png.split(',')[1], 'base64'), 'image/png');
  assert.deepEqual(await listedTexts(), ['Written in the browser: Grüße']);
});

test('reads a chosen file', async () => {
  const input = await page.$('#file');
  await page.$eval('#results', (list) => list.replaceChildren());
  await input.uploadFile(path.join(IMAGES_DIR, 'multi_qr/several-three.png'));
  const expected = expectedSymbols('multi_qr', 'several-three.png').map((s) => s.text);
  assert.deepEqual((await listedTexts()).sort(), expected.sort());
});

test('reads a dropped photo, outlines it and lists its text', async () => {
  await dropFile('photo.jpg', readFileSync(path.join(IMAGES_DIR, 'qrcode/noisy-03.jpg')), 'image/jpeg');
  const [{ text }] = expectedSymbols('qrcode', 'noisy-03.jpg');
  assert.deepEqual(await listedTexts(), [text]);
  assert.match(await page.$eval('#status', (s) => s.textContent), /^1 barcode in \d+ × \d+ pixels/);
  mkdirSync(path.dirname(SCREENSHOT), { recursive: true });
  await page.screenshot({ path: SCREENSHOT, fullPage: true });
});

#!/bin/sh
# Tests the WebAssembly module that scripts/build-wasm.sh built: node tests of the module over a
# table of images from tests/images, then the page in headless Chromium (puppeteer-core, installed
# into build/wasm-test) against a local HTTP server; it leaves a screenshot in build/wasm-test.
set -eu
cd "$(dirname "$0")/.."
OUT=build/wasm-test
PYTHON=${PYTHON:-/usr/bin/python3}
if [ ! -f build/wasm/barvik.js ]; then
  echo "build/wasm/barvik.js is missing: run scripts/build-wasm.sh first" >&2
  exit 1
fi

# node has no image decoder: the table's images are handed over as raw RGBA.
"$PYTHON" wasm/tests/raw_images.py wasm/tests/images.json tests/images "$OUT/images"
node --test wasm/tests/module.test.mjs

CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$CHROMIUM" ]; then
  echo "chromium is not installed: the page test is skipped"
  exit 0
fi
# 23.11.1 drives Debian's chromium reliably and runs under node 18 and 20.
if [ ! -f "$OUT/node_modules/puppeteer-core/package.json" ] ||
   ! grep -q '"version": "23.11.1"' "$OUT/node_modules/puppeteer-core/package.json"; then
  npm install --prefix "$OUT" --no-save --no-audit --no-fund --loglevel=error puppeteer-core@23.11.1
fi
CHROMIUM="$CHROMIUM" BARVIK_NODE_MODULES="$OUT/node_modules" node --test wasm/tests/page.test.mjs
echo "WebAssembly tests passed (screenshot: $OUT/page.png)."

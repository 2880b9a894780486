#!/bin/sh
# The main job: build the release tool, decode the bundled sample images and write a sample symbol.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBARVIK_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target barvik_cli
echo "== Decoding samples/*"
status=0
./build/release/barvik decode samples/* || status=$?
echo "== Writing sample symbols to build/sample-qr.png and build/sample-datamatrix.png"
if ./build/release/barvik encode --format QR_CODE -o build/sample-qr.png "Hello from Barvik" &&
   ./build/release/barvik encode --format DATA_MATRIX -o build/sample-datamatrix.png "Hello from Barvik"; then
  ./build/release/barvik decode build/sample-qr.png build/sample-datamatrix.png
fi
exit $status

#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests, then
# checks the install tree with a consumer project.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARVIK_SANITIZE=ON \
      -DCMAKE_INSTALL_PREFIX="$PWD/build/asan-install" >/dev/null
cmake --build build/asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$JOBS"

# One options object shared by readers on several threads, under ThreadSanitizer.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARVIK_SANITIZE_THREAD=ON \
      -DBARVIK_BUILD_TOOLS=OFF -DBARVIK_INSTALL=OFF >/dev/null
cmake --build build/tsan -j "$JOBS" --target barvik_thread_tests
TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/barvik_thread_tests

# Packaging: install, then build a consumer with find_package(Barvik) and pkg-config.
rm -rf build/asan-install
cmake --install build/asan >/dev/null
# The installed headers need nothing that is not installed, and the internal stages are not among them.
INCLUDE_DIR="$PWD/build/asan-install/include"
(cd "$INCLUDE_DIR" && find barvik -name '*.h' | sort | sed 's/.*/#include <&>/') |
  c++ -std=c++20 -fsyntax-only -I"$INCLUDE_DIR" -x c++ -
if [ -e "$INCLUDE_DIR/barvik/qrcode/decoder" ] || [ -e "$INCLUDE_DIR/barvik/core/ReaderRegistry.h" ]; then
  echo "internal headers were installed" >&2
  exit 1
fi
cmake -S tests/consumer -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$PWD/build/asan-install" \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build/consumer
./build/consumer/consumer
PKG_CONFIG_PATH="$PWD/build/asan-install/lib/pkgconfig" pkg-config --cflags --libs barvik >/dev/null
# ...and straight from the source tree with add_subdirectory.
cmake -S tests/consumer -B build/consumer-subdir -G Ninja -DCMAKE_BUILD_TYPE=Release -DBARVIK_SOURCE_DIR="$PWD" >/dev/null
cmake --build build/consumer-subdir -j "$JOBS"
./build/consumer-subdir/consumer

# The Python module (not sanitized), installed into a fresh folder; its tests run against that copy.
PYTHON=${PYTHON:-/usr/bin/python3}
cmake -S . -B build/python -G Ninja -DCMAKE_BUILD_TYPE=Release -DBARVIK_PYTHON=ON -DBARVIK_BUILD_TESTS=OFF \
      -DBARVIK_BUILD_TOOLS=OFF -DPython_EXECUTABLE="$PYTHON" -DCMAKE_INSTALL_PREFIX="$PWD/build/python-install" >/dev/null
cmake --build build/python -j "$JOBS"
rm -rf build/python-install
cmake --install build/python >/dev/null
PYTHON_DIR=$(dirname "$(find build/python-install -name '_barvik*.so')")/..
PYTHONPATH="$(cd "$PYTHON_DIR" && pwd)" "$PYTHON" -m pytest -q -p no:cacheprovider python/tests
# --- WebAssembly: the module under node and the page in headless Chromium (scripts/test-wasm.sh) ---
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  JOBS="$JOBS" ./scripts/build-wasm.sh
  ./scripts/test-wasm.sh
fi
# --- end of the WebAssembly step ----------------------------------------------------------------
echo "All tests passed."

#!/bin/sh
# Installs the Debian packages needed to build, test and benchmark Barvik (skips what is present).
set -eu
PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libicu-dev libboost-dev libboost-regex-dev
libpng-dev libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev zint zbar-tools qrencode dmtx-utils python3
pybind11-dev python3-dev python3-pytest python3-numpy python3-pil emscripten nodejs chromium"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# npm comes with some node distributions (NodeSource's) that Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

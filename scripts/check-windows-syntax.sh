#!/usr/bin/env bash
# Compiles the model for 64-bit Windows, for syntax only, with the MinGW-w64
# cross compiler and the build machine's Qt headers: the platform unit's
# Windows side and everything around it cannot rot unseen. A full Windows
# build is scripts/build-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
qt=$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtCore -path '*qt6*' | head -1)")
# gettext's and Hunspell's headers are the same on every system; the
# machine's own serve.
headers=$(mktemp -d)
trap 'rm -rf "$headers"' EXIT
cp /usr/include/gettext-po.h "$headers/"
cp -r /usr/include/hunspell "$headers/"
export compiler headers qt
# -Wno-attributes: the Linux Qt headers declare no DLL imports.
ls model/*.cpp | grep -v '^model/mPlatformPosix.cpp$' | xargs -P "$(nproc)" -I{} sh -c \
  '"$compiler" -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -Wno-attributes \
     -Imodel -I"$headers" -I"$qt" -I"$qt/QtCore" {} || { echo "for Windows: {}"; exit 255; }'

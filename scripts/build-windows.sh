#!/usr/bin/env bash
# Builds Verbatel for 64-bit Windows on a Debian machine and packs
# build/windows/verbatel-windows-x64.zip: verbatel.exe, verbatel-cli.exe, the
# DLLs and plugins they need and the users' read-me. Unzipped anywhere on
# Windows, it runs without installing anything.
#
# Qt (the version Debian ships), gettext's PO library and Hunspell are built from
# Debian's own sources with the MinGW-w64 cross compilers, once, into a cache
# folder that later runs reuse: VERBATEL_WINDOWS_CACHE, by default
# ~/.cache/verbatel-windows. The first run takes long (Qt); later runs build
# only the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VERBATEL_WINDOWS_CACHE:-$HOME/.cache/verbatel-windows}
jobs=${VERBATEL_JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32
toolchain=$root/cmake/windows-x86_64.cmake
sources=$cache/sources
prefix=$cache/prefix # Qt and the PO library for Windows
export VERBATEL_WINDOWS_PREFIX=$prefix

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

step() { echo "== $*"; }

install_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
                  binutils-mingw-w64-x86-64 wine64 xvfb dpkg-dev zip cmake ninja-build make
                  qt6-base-dev qt6-base-dev-tools) missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  step "Installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Source entries made from the machine's own package entries, so that
# apt-get source fetches from wherever this machine installs from.
add_source_entries() {
  apt-get source --print-uris qt6-base >/dev/null 2>&1 && return
  step "Adding source entries beside the machine's package entries"
  local file list=/etc/apt/sources.list.d/verbatel-sources.sources
  local entries=""
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list" ] || continue
    entries+=$(sed -e 's/^Types:.*/Types: deb-src/' "$file")$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/verbatel-sources.list >/dev/null || true
  fi
  [ -n "$entries" ] && printf '%s' "$entries" | $sudo tee "$list" >/dev/null
  $sudo apt-get update -qq
}

fetch_source() { # package folder-glob
  local found
  found=$(find "$sources" -maxdepth 1 -type d -name "$2" | head -1)
  if [ -z "$found" ]; then
    step "Fetching the source of $1" >&2
    (cd "$sources" && apt-get source -qq "$1" >/dev/null) || return 0
    found=$(find "$sources" -maxdepth 1 -type d -name "$2" | head -1)
  fi
  echo "$found"
}

build_qtbase() {
  [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] && return
  local src
  src=$(fetch_source qt6-base 'qt6-base-*')
  step "Building Qt Core, Gui, Widgets and Test for Windows (long, once)"
  # Debian's source leaves out the tablet library (wintab), so no tablet
  # events; OpenGL stays as the Windows plugin needs it.
  cmake -S "$src" -B "$cache/build-qtbase" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl_dynamic=ON >"$cache/qtbase-configure.log"
  cmake --build "$cache/build-qtbase" -j "$jobs" >"$cache/qtbase-build.log"
  cmake --install "$cache/build-qtbase" >/dev/null
}

build_qtsvg() {
  [ -f "$prefix/lib/cmake/Qt6Svg/Qt6SvgConfig.cmake" ] && return
  local src
  src=$(fetch_source qt6-svg 'qt6-svg-*')
  if [ -z "$src" ]; then
    echo "Qt Svg's source could not be fetched: the program is built without it" >&2
    return
  fi
  step "Building Qt Svg for Windows"
  cmake -S "$src" -B "$cache/build-qtsvg" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    >"$cache/qtsvg-configure.log"
  cmake --build "$cache/build-qtsvg" -j "$jobs" >"$cache/qtsvg-build.log"
  cmake --install "$cache/build-qtsvg" >/dev/null
}

# Only the PO library, static, without native language support: the program
# decodes each string itself, so the library needs no iconv.
build_gettextpo() {
  [ -f "$prefix/lib/libgettextpo.a" ] && return
  local src
  src=$(fetch_source gettext 'gettext-[0-9]*')
  step "Building gettext's PO library for Windows"
  # Debian's patches leave the generated build files older than their
  # sources; make them newer, so that make needs no autotools.
  local kind
  for kind in aclocal.m4 configure Makefile.in; do
    find "$src" -name "$kind" -exec touch {} +
    sleep 1
  done
  rm -rf "$cache/build-gettext"
  mkdir -p "$cache/build-gettext"
  (cd "$cache/build-gettext" &&
    "$src/gettext-tools/configure" --host=$triplet --prefix="$prefix" \
      CC=$triplet-gcc-posix CXX=$triplet-g++-posix \
      --disable-shared --enable-static --disable-nls --disable-java --disable-csharp \
      --disable-openmp --disable-curses --disable-acl --disable-xattr --without-emacs \
      --without-git --without-cvs --without-bzip2 --without-xz --without-included-regex \
      >"$cache/gettext-configure.log" &&
    make -C libgettextpo -j "$jobs" >"$cache/gettext-build.log" &&
    make -C libgettextpo install >>"$cache/gettext-build.log")
}

# Hunspell's library, static, for the spelling check.
build_hunspell() {
  [ -f "$prefix/lib/libhunspell-1.7.a" ] && return
  local src kind
  src=$(fetch_source hunspell 'hunspell-[0-9]*')
  step "Building Hunspell for Windows"
  for kind in aclocal.m4 configure Makefile.in config.h.in; do
    find "$src" -name "$kind" -exec touch {} +
    sleep 1
  done
  rm -rf "$cache/build-hunspell"
  mkdir -p "$cache/build-hunspell"
  (cd "$cache/build-hunspell" &&
    "$src/configure" --host=$triplet --prefix="$prefix" CC=$triplet-gcc-posix \
      CXX=$triplet-g++-posix --disable-shared --enable-static --disable-nls --without-ui \
      --without-readline >"$cache/hunspell-configure.log" &&
    make -C src/hunspell -j "$jobs" >"$cache/hunspell-build.log" &&
    make -C src/hunspell install >>"$cache/hunspell-build.log")
}

build_verbatel() {
  step "Building Verbatel for Windows"
  cmake -S "$root" -B "$root/build/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/windows" -j "$jobs"
}

# The MinGW runtime DLLs a program of this compiler needs beside it.
runtime_dlls() {
  local dll
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    $triplet-g++-posix -print-file-name=$dll
  done
}

pack() {
  step "Packing build/windows/verbatel-windows-x64.zip"
  local out=$root/build/windows/package/verbatel
  rm -rf "$root/build/windows/package"
  mkdir -p "$out/platforms" "$out/imageformats" "$out/styles"
  cp "$root/build/windows/app/verbatel.exe" "$root/build/windows/cli/verbatel-cli.exe" "$out/"
  cp "$prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$out/"
  cp "$prefix/bin/Qt6Svg.dll" "$out/" 2>/dev/null || true
  cp "$prefix/plugins/platforms/qwindows.dll" "$out/platforms/"
  cp "$prefix/plugins/imageformats/qsvg.dll" "$out/imageformats/" 2>/dev/null || true
  cp "$prefix"/plugins/styles/*.dll "$out/styles/" 2>/dev/null || true
  runtime_dlls | xargs -I{} cp {} "$out/"
  cp "$root/README.md" "$out/README.md"
  (cd "$root/build/windows/package" && rm -f ../verbatel-windows-x64.zip &&
    zip -qr ../verbatel-windows-x64.zip verbatel)
  ls -l "$root/build/windows/verbatel-windows-x64.zip"
}

mkdir -p "$sources" "$prefix"
install_packages
add_source_entries
build_qtbase
build_qtsvg
build_gettextpo
build_hunspell
[ "${1:-}" = "--dependencies-only" ] && exit 0
build_verbatel
pack

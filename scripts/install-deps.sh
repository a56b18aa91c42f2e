#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

# The build, the SVG icons, fonts for Chinese, Japanese and Korean text,
# clang with its fuzzing runtime for the fuzz targets, gettext's PO library
# and msgfmt, which checks the PO files the tests write, and time, which
# measures the benchmarks' peak memory; Hunspell with the dictionaries
# Debian has for the game's languages, for spelling.
packages=(cmake ninja-build g++ qt6-base-dev libqt6svg6 fonts-noto-cjk clang libclang-rt-14-dev
          libgettextpo-dev gettext time libhunspell-dev hunspell-en-us hunspell-en-gb
          hunspell-de-de hunspell-fr hunspell-es hunspell-it hunspell-pl hunspell-pt-br
          hunspell-ru hunspell-uk hunspell-ko hunspell-ar)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

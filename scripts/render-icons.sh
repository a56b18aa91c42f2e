#!/usr/bin/env bash
# Draws the program's icons (resources/icons/*.svg) as PNG files in
# resources/icons/png: NAME-WxH.png at the icon's own size and twice it, the
# program's icon also at the sizes Windows shows. A Qt without its SVG module
# (the Windows build, when Debian's Qt Svg source cannot be fetched) shows
# these. Run it after changing an icon. The drawing is Qt's own SVG
# renderer, the one the Linux program draws the icons with: it needs the
# machine's Qt (qt6-base-dev, and qt6-svg-plugins at run time).
set -euo pipefail
icons=$(cd "$(dirname "$0")/../resources/icons" && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
cat >"$tool/draw.cpp" <<'CODE'
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
// draw SVG WIDTH HEIGHT PNG
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(std::atoi(argv[2]), std::atoi(argv[3])));
    const QImage image = reader.read();
    return !image.isNull() && image.save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 1;
}
CODE
# shellcheck disable=SC2046
g++ -std=c++17 -fPIC "$tool/draw.cpp" -o "$tool/draw" $(pkg-config --cflags --libs Qt6Gui)
mkdir -p "$icons/png"
rm -f "$icons"/png/*.png
draw() { # svg width height
  "$tool/draw" "$icons/$1" "$2" "$3" "$icons/png/$(basename "$1" .svg)-$2x$3.png"
}
cd "$icons"
for svg in *.svg; do
  size=$(grep -o '<svg[^>]*>' "$svg" | sed -E 's/.* width="([0-9]+)" height="([0-9]+)".*/\1 \2/')
  read -r width height <<<"$size"
  draw "$svg" "$width" "$height"
  draw "$svg" $((width * 2)) $((height * 2))
done
for side in 16 24 32 48 256; do
  draw verbatel.svg "$side" "$side"
done

#!/usr/bin/env bash
# Draws the program's icons (resources/icons/*.svg) as PNG files in
# resources/icons/png: NAME-WxH.png at the icon's own size and twice it, the
# program's icon also at the sizes Windows shows. A Qt without its SVG module
# (the Windows build, when Debian's Qt Svg source cannot be fetched) shows
# these. Run it after changing an icon. The drawing is Qt's own SVG
# renderer, the one the Linux program draws the icons with: it needs the
# machine's Qt (qt6-base-dev, and qt6-svg-plugins at run time). It also packs
# the program's icon for Windows, resources/icons/verbatel.ico.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../resources/icons" && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
cat >"$tool/draw.cpp" <<'CODE'
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <cstdlib>
// An icon file (ICO) holding the PNG files as they are, each its own size.
int Pack(int count, char** pngs, const char* out) {
    QByteArray head, images;
    const auto word = [](QByteArray& to, int value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char((value >> (8 * i)) & 0xFF));
    };
    word(head, 0, 2), word(head, 1, 2), word(head, count, 2);
    for (int i = 0; i < count; ++i) {
        QFile file(QString::fromLocal8Bit(pngs[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray png = file.readAll();
        const QImage image = QImage::fromData(png);
        word(head, image.width() % 256, 1), word(head, image.height() % 256, 1);
        word(head, 0, 2), word(head, 1, 2), word(head, 32, 2), word(head, int(png.size()), 4);
        word(head, 6 + 16 * count + int(images.size()), 4);
        images += png;
    }
    QFile file(QString::fromLocal8Bit(out));
    return file.open(QIODevice::WriteOnly) && file.write(head + images) > 0 ? 0 : 1;
}
// draw SVG WIDTH HEIGHT PNG, or draw --ico OUT PNG...
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[1]) == "--ico")
        return Pack(argc - 3, argv + 3, argv[2]);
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
# The program's icon in Windows' own file type, which the Windows program
# carries for the desktop and Explorer to show.
"$tool/draw" --ico "$icons/verbatel.ico" "$icons"/png/verbatel-{16x16,24x24,32x32,48x48,256x256}.png

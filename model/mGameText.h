// What the game itself does with a text before it shows it (GameText.cpp in
// the game's source; docs/game-text.md tells each rule and its place).
#pragma once

#include <QString>
#include <QStringView>

namespace mGameText {

// The text as the game keeps it once read: of the spaces (U+0020 only),
// those at either end, those after another space and those beside a line
// break or a tab go. Tabs, CR, no-break and other spaces stay.
QString StrippedSpaces(QStringView text);

} // namespace mGameText

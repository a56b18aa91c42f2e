// What the game itself does with a text before it shows it (GameText.cpp in
// the game's source; docs/game-text.md tells each rule and its place).
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mGameText {

// The text as the game keeps it once read: of the spaces (U+0020 only),
// those at either end, those after another space and those beside a line
// break or a tab go. Tabs, CR, no-break and other spaces stay.
QString StrippedSpaces(QStringView text);

// The key a control's text binds in the game (HotKey.cpp, searchHotKey and
// addHotKey): the UTF-16 unit after the first '&', cut to its low byte and
// lower-cased as the C library does (A-Z only). "&&" binds '&', "& " the
// space bar. None when there is no '&', it ends the text, or the byte is 0.
std::optional<unsigned char> HotkeyOf(QStringView text);

// Whether a key press can give this key: the game matches the unshifted
// character of the key pressed on its US key table (Keyboard.cpp,
// initKeyNames): a-z, 0-9, ` - = [ ] \ ; ' , . / and space.
bool IsUsableKey(unsigned char key);

// The key as a user reads it in a message: "A", "1", "space", "0xC4".
QString KeyName(unsigned char key);

} // namespace mGameText

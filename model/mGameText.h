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
// initKeyNames): a-z, 0-9, ` - = [ ] \ ; ' , . /, the numeric keypad's
// + and *, space, Tab and Enter.
bool IsUsableKey(unsigned char key);

// The key as a user reads it in a message: "A", "1", "space", "Enter",
// "Tab", "0xC4".
QString KeyName(unsigned char key);

// The game's buffers and limits (GameText.cpp, UnicodeString.cpp).
// A CSF label is read into a buffer of 10,240 bytes and ended with a NUL
// after its last byte: a label of this many bytes or more writes past it.
inline constexpr qsizetype LabelBuffer = 10240;
// A CSF text is read into a buffer of 20,480 UTF-16 units, ended the same way.
inline constexpr qsizetype TextBuffer = 20480;
// Once stripped of its spaces the text becomes a UnicodeString, whose
// buffer (a 4-byte header, the units and a NUL) may not pass 32,767 bytes:
// a longer text throws, and the game stops loading.
inline constexpr qsizetype LongestText = 16380;
// A text the game formats goes through _vsnwprintf into 2,048 units with a
// count of 2,047: a result of 2,047 units has no NUL (garbage follows it),
// a longer one fails and the game throws (UnicodeString::format_va).
inline constexpr qsizetype LongestFormatted = 2046;

} // namespace mGameText

/*
 * Reproduces the game's handling of a text: its spaces are stripped, the byte after the first '&'
 * becomes the hotkey, that key is checked against the keys a press can give, and it is named for
 * messages.
 */
#include "mGameText.h"

#include <cstring>

namespace {

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

} // namespace

QString mGameText::StrippedSpaces(QStringView text) {
    const QChar space(u' ');
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c == space) {
            // A space stays only after a character that is neither a space nor a break, so leading
            // and repeated spaces go.
            if (!kept.isEmpty() && kept.back() != space && !IsBreak(kept.back()))
                kept.append(c);
            continue;
        }
        // A break also drops the space kept before it: "a \tb" becomes "a\tb".
        if (IsBreak(c) && !kept.isEmpty() && kept.back() == space)
            kept.chop(1);
        kept.append(c);
    }
    if (!kept.isEmpty() && kept.back() == space)
        kept.chop(1);
    return kept;
}

std::optional<unsigned char> mGameText::HotkeyOf(QStringView text) {
    const qsizetype marker = text.indexOf(QLatin1Char('&'));
    if (marker < 0 || marker + 1 >= text.size())
        return std::nullopt;
    // Only the low byte counts: U+0141 gives 0x41, then 'a'.
    auto key = static_cast<unsigned char>(text[marker + 1].unicode() & 0xFF);
    if (key == 0)
        return std::nullopt;
    if (key >= 'A' && key <= 'Z')
        key = static_cast<unsigned char>(key - 'A' + 'a');
    return key;
}

bool mGameText::IsUsableKey(unsigned char key) {
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return true;
    // The key != 0 test is needed because strchr also finds the string's closing NUL.
    return key != 0 && std::strchr("`-=[]\\;',./+* \t\n", key) != nullptr;
}

QString mGameText::KeyName(unsigned char key) {
    if (key == ' ')
        return QStringLiteral("space");
    if (key == '\n')
        return QStringLiteral("Enter");
    if (key == '\t')
        return QStringLiteral("Tab");
    if (key > ' ' && key < 0x7F)
        return QString(QChar(key)).toUpper();
    // Other keys show as two hex digits: 0x07 gives "0x07".
    return QStringLiteral("0x") +
           QString::number(key, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

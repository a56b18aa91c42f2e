// The printf-style placeholders the game fills in a text: "%d", "%-5.2f",
// "%ls" and the like. The grammar is the one the game's formatting reads: a
// "%", flags "-", "0" or "+", a width, a precision, "l" or "h", then one of
// the conversions "diuxXcCsSf". "%%" and every "%" that does not start such a
// placeholder ("100%", "% ", "%.") are text.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// A placeholder found in a text: where it starts, how long it is, and where
// the part that says what it takes from the arguments begins.
struct TPlaceholder {
    qsizetype at = 0;
    qsizetype length = 0;
    qsizetype kindAt = 0; // the length modifier, or the conversion
};

namespace mPlaceholders {

// The placeholders of text, in order, into found (emptied first, so that a
// caller checking many texts reuses its memory).
void Find(QStringView text, std::vector<TPlaceholder>& found);

// The placeholder as written: "%-5.2f".
inline QStringView Written(QStringView text, const TPlaceholder& placeholder) {
    return text.mid(placeholder.at, placeholder.length);
}
// What it takes from the arguments, its length modifier and conversion:
// "f" for "%-5.2f", "ls" for "%10ls". Flags, width and precision change
// only the look.
inline QStringView Kind(QStringView text, const TPlaceholder& placeholder) {
    return text.mid(placeholder.kindAt, placeholder.at + placeholder.length - placeholder.kindAt);
}

// What it takes from the arguments, as the game's wide formatting (that of
// Microsoft's C library) reads it: "%s" and "%ls" a wide text, "%S" and
// "%hs" a narrow one; "%c" and "%lc" a wide character, "%C" and "%hc" a
// narrow one. Other placeholders take what their kind says.
struct TArgument {
    char16_t modifier = 0; // 'l', 'h' or none
    char16_t conversion = 0;
    bool operator==(const TArgument& other) const {
        return modifier == other.modifier && conversion == other.conversion;
    }
};
TArgument ArgumentOf(QStringView text, const TPlaceholder& placeholder);

// The placeholders of text as written, in order.
QStringList Placeholders(QStringView text);
// The text with its placeholders taken out: "%d left" gives " left".
QString WithoutPlaceholders(QStringView text);

} // namespace mPlaceholders

/*
 * Finds printf-style placeholders in a text and works out what each one takes from the arguments.
 * Find scans each "%", skips "%%" and any "%" that starts no placeholder, and calls PlaceholderAt
 * to parse the flags, width, precision, modifier and conversion. Placeholders and
 * WithoutPlaceholders build on the list Find returns, and ArgumentOf reads the kind of one
 * placeholder it found.
 */
#include "mPlaceholders.h"

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsConversion(QChar c) {
    return QStringView(u"diuxXcCsSf").contains(c);
}

// The placeholder that starts with the "%" at "at", when there is one.
// Length 0 when the "%" is text.
TPlaceholder PlaceholderAt(QStringView text, qsizetype at) {
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    // Any number of flags in any order come before the width, so "%-05d" parses as one
    // placeholder: "-" and "0" are flags, "5" is the width.
    while (i < n && QStringView(u"-0+").contains(text[i]))
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    // Kind starts here, at the modifier when there is one, else at the conversion; for "%10ls" it
    // is the "l".
    const qsizetype kindAt = i;
    if (i < n && (text[i] == QLatin1Char('l') || text[i] == QLatin1Char('h')))
        ++i;
    // With no conversion letter after the parsed part, the "%" is text: "%5" at the end of the
    // text and "%." both give length 0.
    if (i >= n || !IsConversion(text[i]))
        return {};
    return {at, i + 1 - at, kindAt};
}

} // namespace

// Most texts have no "%" at all.
void mPlaceholders::Find(QStringView text, std::vector<TPlaceholder>& found) {
    found.clear();
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0;
         i = text.indexOf(QLatin1Char('%'), i)) {
        // "%%" is skipped whole, so its second "%" never starts a placeholder: "%%d" gives none.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('%')) {
            i += 2;
            continue;
        }
        const TPlaceholder placeholder = PlaceholderAt(text, i);
        if (placeholder.length == 0) {
            ++i;
            continue;
        }
        found.push_back(placeholder);
        i += placeholder.length;
    }
}

// In the wide functions a text or character without a modifier is wide and
// the capital letter narrow; a modifier says it whatever the letter.
mPlaceholders::TArgument mPlaceholders::ArgumentOf(QStringView text, const TPlaceholder& placeholder) {
    const QStringView kind = Kind(text, placeholder);
    // A found kind always ends in the conversion, so a kind of two characters starts with the
    // modifier.
    const char16_t conversion = kind.back().unicode();
    const char16_t modifier = kind.size() > 1 ? kind.front().unicode() : 0;
    const char16_t folded = conversion == u'S' ? u's' : conversion == u'C' ? u'c' : conversion;
    if (folded != u's' && folded != u'c')
        return {modifier, conversion};
    if (modifier != 0)
        return {modifier, folded};
    // With no modifier, a lower-case "s" or "c" is wide ("l") and a capital is narrow ("h"): "%S"
    // gives {h, s}.
    return {conversion == folded ? u'l' : u'h', folded};
}

QStringList mPlaceholders::Placeholders(QStringView text) {
    std::vector<TPlaceholder> found;
    Find(text, found);
    QStringList written;
    for (const TPlaceholder& placeholder : found)
        written.append(Written(text, placeholder).toString());
    return written;
}

QString mPlaceholders::WithoutPlaceholders(QStringView text) {
    std::vector<TPlaceholder> found;
    Find(text, found);
    QString rest;
    qsizetype from = 0;
    for (const TPlaceholder& placeholder : found) {
        // For "%d left" the placeholder is at 0 with length 2, so nothing is appended here and the
        // final mid adds " left".
        rest += text.mid(from, placeholder.at - from);
        from = placeholder.at + placeholder.length;
    }
    rest += text.mid(from);
    return rest;
}

#include "mSearch.h"

#include <memory>

namespace mSearch {

namespace {

// Simple case folding of every unit of the basic plane, made once: a search
// folds each character it passes.
const char16_t* FoldedUnits() {
    static const auto table = [] {
        auto folded = std::make_unique<char16_t[]>(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c)
            folded[c] = char16_t(QChar::toCaseFolded(c));
        return folded;
    }();
    return table.get();
}

// The code point at at with simple Unicode case folding, and how many units
// it takes; a lone surrogate stands for itself.
inline char32_t FoldedAt(const char16_t* text, qsizetype size, qsizetype at, int& units) {
    static const char16_t* const folded = FoldedUnits();
    const char16_t c = text[at];
    units = 1;
    if (QChar::isHighSurrogate(c) && at + 1 < size && QChar::isLowSurrogate(text[at + 1])) {
        units = 2;
        return QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[at + 1]));
    }
    return folded[c];
}

// The length of text's match at at in value, 0 when none.
qsizetype FoldedMatchAt(const QString& value, qsizetype at, const QString& text) {
    const auto* haystack = reinterpret_cast<const char16_t*>(value.constData());
    const auto* needle = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = at;
    for (qsizetype j = 0; j < text.size();) {
        if (i >= value.size())
            return 0;
        int used = 0;
        int wanted = 0;
        if (FoldedAt(haystack, value.size(), i, used) != FoldedAt(needle, text.size(), j, wanted))
            return 0;
        i += used;
        j += wanted;
    }
    return i - at;
}

} // namespace

qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive) {
    qsizetype length = 0;
    return IndexOf(value, text, from, caseSensitive, length);
}

qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive,
                  qsizetype& length) {
    length = text.size();
    if (text.isEmpty() || from < 0)
        return -1;
    if (caseSensitive)
        return value.indexOf(text, from, Qt::CaseSensitive);
    // Only where the first character matches is the whole text compared.
    const auto* haystack = reinterpret_cast<const char16_t*>(value.constData());
    int units = 0;
    const char32_t first =
        FoldedAt(reinterpret_cast<const char16_t*>(text.constData()), text.size(), 0, units);
    for (qsizetype at = from; at < value.size(); ++at) {
        if (FoldedAt(haystack, value.size(), at, units) != first)
            continue;
        if ((length = FoldedMatchAt(value, at, text)) > 0)
            return at;
    }
    return -1;
}

TSearchMatch SearchEntries(int lineCount, int current, int skip, const TSearchOptions& options,
                           const std::function<QString(int line)>& valueOfLine) {
    if (current < 0 || current >= lineCount || options.text.isEmpty())
        return {};
    const int step = options.upwards ? -1 : 1;
    for (int line = current; line >= 0 && line < lineCount; line += step) {
        const qsizetype from = line == current ? skip : 0;
        qsizetype length = 0;
        const qsizetype at =
            IndexOf(valueOfLine(line), options.text, from, options.caseSensitive, length);
        if (at >= 0)
            return {line, int(at), int(length)};
    }
    return {};
}

} // namespace mSearch

#include "mSearch.h"

namespace mSearch {

static inline char16_t Folded(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive) {
    if (text.isEmpty() || from < 0)
        return -1;
    if (caseSensitive)
        return value.indexOf(text, from, Qt::CaseSensitive);
    const char16_t* haystack = reinterpret_cast<const char16_t*>(value.constData());
    const char16_t* needle = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t first = Folded(needle[0]);
    for (qsizetype at = from; at + text.size() <= value.size(); ++at) {
        if (Folded(haystack[at]) != first)
            continue;
        qsizetype i = 1;
        while (i < text.size() && Folded(haystack[at + i]) == Folded(needle[i]))
            ++i;
        if (i == text.size())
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
        const qsizetype at = IndexOf(valueOfLine(line), options.text, from, options.caseSensitive);
        if (at >= 0)
            return {line, int(at), int(options.text.size())};
    }
    return {};
}

} // namespace mSearch

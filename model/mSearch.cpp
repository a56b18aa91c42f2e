/*
 * Finds a piece of text or a regular expression in strings, and walks a list's lines for the next
 * match. IndexOf compares case-insensitively by folding each code point, using a table of the
 * basic plane built once. TMatcher wraps either IndexOf or a compiled QRegularExpression behind
 * NextAnywhere, the one source of raw matches; Next, NextVisible and NextReplacing filter those
 * matches for whole words and empty length. SearchLines drives a TMatcher over texts fetched
 * through a callback, honouring TLineSkip on the starting line only, and SearchEntries is
 * SearchLines over values alone.
 */
#include "mSearch.h"

#include <memory>

namespace mSearch {

namespace {

// Simple case folding of every unit of the basic plane, made once: a search
// folds each character it passes.
const char16_t* FoldedUnits() {
    // Built on the first call by a static initializer, so every later call only returns the
    // pointer; each of the 65536 units holds its fold narrowed to 16 bits.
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
    // Units of the basic plane take a single table lookup; only a well-formed surrogate pair goes
    // through QChar::toCaseFolded for its full code point.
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
    // Both strings are walked independently, each by the units its own code point takes, so the
    // returned length counts units of value, not of text.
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
    // Text is never empty here, so a match always covers at least one unit; 0 therefore always
    // means no match. Example: text "ABC" in "xabc" at 1 gives 3.
    return i - at;
}

} // namespace

// For callers that need only the position.
qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive) {
    qsizetype length = 0;
    return IndexOf(value, text, from, caseSensitive, length);
}

qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive,
                  qsizetype& length) {
    // Exact for the case-sensitive path, since an exact match is as long as text; the folded path
    // overwrites it. When -1 is returned, length carries no meaning.
    length = text.size();
    if (text.isEmpty() || from < 0)
        return -1;
    if (caseSensitive)
        return value.indexOf(text, from, Qt::CaseSensitive);
    // Only where the first character matches is the whole text compared.
    const auto* haystack = reinterpret_cast<const char16_t*>(value.constData());
    int units = 0;
    // The folded first code point is computed once, and the full comparison runs only where a
    // position folds to the same value.
    const char32_t first =
        FoldedAt(reinterpret_cast<const char16_t*>(text.constData()), text.size(), 0, units);
    // The scan advances one unit at a time, not one code point, so every start position is tried.
    for (qsizetype at = from; at < value.size(); ++at) {
        if (FoldedAt(haystack, value.size(), at, units) != first)
            continue;
        if ((length = FoldedMatchAt(value, at, text)) > 0)
            return at;
    }
    return -1;
}

// Marks count so that a letter followed by combining accents stays one word.
bool IsWordCharacter(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

namespace {

// The code point that ends right before at, and the one that starts at at;
// 0 at either end of the text.
char32_t CodePointBefore(const QString& text, qsizetype at) {
    // Returning 0 at the text's ends makes the edges of the text act as non-word characters.
    if (at <= 0)
        return 0;
    const char16_t c = text[at - 1].unicode();
    if (QChar::isLowSurrogate(c) && at >= 2 && QChar::isHighSurrogate(text[at - 2].unicode()))
        return QChar::surrogateToUcs4(text[at - 2].unicode(), c);
    return c;
}

char32_t CodePointAt(const QString& text, qsizetype at) {
    if (at >= text.size())
        return 0;
    const char16_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() &&
        QChar::isLowSurrogate(text[at + 1].unicode()))
        return QChar::surrogateToUcs4(c, text[at + 1].unicode());
    return c;
}

} // namespace

// Plain text needs nothing compiled; its error stays empty, so it is always valid.
TMatcher::TMatcher(const TSearchOptions& options) : options(options) {
    if (!options.regularExpression)
        return;
    // ^ and $ stand at each line of a value, as the value box shows them.
    QRegularExpression::PatternOptions how =
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    // UseUnicodePropertiesOption makes classes such as \w and \d follow Unicode, matching
    // IsWordCharacter's idea of a word.
    if (!options.caseSensitive)
        how |= QRegularExpression::CaseInsensitiveOption;
    expression = QRegularExpression(options.text, how);
    if (!expression.isValid())
        error = QStringLiteral("The regular expression is not valid at character %1: %2.")
                    .arg(expression.patternErrorOffset() + 1)
                    .arg(expression.errorString());
}

int TMatcher::GroupCount() const {
    // An invalid expression's captureCount is -1, so validity is checked to report 0 instead.
    return options.regularExpression && IsValid() ? expression.captureCount() : 0;
}

// A match may not begin or end inside a word: a word character at its edge
// must not have another right outside it.
bool TMatcher::WholeWordAt(const QString& text, const TSpan& span) const {
    // Empty spans always pass. Example: in "cat catalog", "cat" at 4 fails because its last "t" is
    // followed by "a".
    const qsizetype end = span.start + span.length;
    if (span.length > 0 && IsWordCharacter(CodePointAt(text, span.start)) &&
        IsWordCharacter(CodePointBefore(text, span.start)))
        return false;
    return !(span.length > 0 && IsWordCharacter(CodePointBefore(text, end)) &&
             IsWordCharacter(CodePointAt(text, end)));
}

TSpan TMatcher::NextAnywhere(const QString& text, qsizetype from,
                             QRegularExpressionMatch* found) const {
    // A start past the end, an invalid expression or an empty text finds nothing.
    if (from < 0 || from > text.size() || !IsValid() || options.text.isEmpty())
        return {};
    if (!options.regularExpression) {
        qsizetype length = 0;
        // The span's length comes from IndexOf, as a folded match may cover a different number of
        // units than options.text.
        const qsizetype at = IndexOf(text, options.text, from, options.caseSensitive, length);
        return at < 0 ? TSpan{} : TSpan{at, length};
    }
    // The whole text stays the subject, so ^ and lookbehinds see what precedes from.
    QRegularExpressionMatch match = expression.match(text, from);
    if (!match.hasMatch())
        return {};
    const TSpan span{match.capturedStart(), match.capturedLength()};
    // The match object is handed out only when asked for, as only NextReplacing with backslashes
    // in the replacement needs its groups.
    if (found)
        *found = std::move(match);
    return span;
}

TSpan TMatcher::Next(const QString& text, qsizetype from) const {
    for (;;) {
        const TSpan span = NextAnywhere(text, from, nullptr);
        if (span.start < 0 || !options.wholeWords || WholeWordAt(text, span))
            return span;
        // Retrying one past the rejected start, not past its end, keeps overlapping candidates
        // that do fall on word edges; from grows each time, so the loop ends once NextAnywhere
        // runs out.
        from = span.start + 1;
    }
}

TSpan TMatcher::NextReplacing(const QString& text, qsizetype from, const QString& replacement,
                              QString& filled) const {
    // Groups are needed only for an expression whose replacement has an escape; otherwise the
    // replacement is copied as it stands.
    const bool groups = options.regularExpression && replacement.contains(u'\\');
    QRegularExpressionMatch match;
    for (;;) {
        const TSpan span = NextAnywhere(text, from, groups ? &match : nullptr);
        // The same whole-word retry as Next, repeated here because Next does not pass on the match
        // object.
        if (span.start >= 0 && options.wholeWords && !WholeWordAt(text, span)) {
            from = span.start + 1;
            continue;
        }
        if (span.start >= 0) {
            if (groups)
                Fill(match, replacement, filled);
            else
                filled = replacement;
        }
        return span;
    }
}

// Empty matches are skipped by retrying one unit on. Example: "a*" on "bab" from 0 matches empty
// at 0, then "a" at 1 with length 1.
TSpan TMatcher::NextVisible(const QString& text, qsizetype from) const {
    for (;;) {
        const TSpan span = Next(text, from);
        if (span.start < 0 || span.length > 0)
            return span;
        from = span.start + 1;
    }
}

QString TMatcher::Replacement(const QString& text, const TSpan& at,
                              const QString& replacement) const {
    if (!options.regularExpression || !replacement.contains(u'\\'))
        return replacement;
    QString filled;
    // The groups come from a fresh match anchored at at.start, so at should be a match this
    // matcher found in text.
    Fill(expression.match(text, at.start, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption),
         replacement, filled);
    return filled;
}

void TMatcher::Fill(const QRegularExpressionMatch& match, const QString& replacement,
                    QString& filled) const {
    filled.clear();
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // A backslash at the very end has no escape to make and is kept as it is.
        if (c != u'\\' || i + 1 == replacement.size()) {
            filled.append(c);
            continue;
        }
        const QChar next = replacement[++i];
        // isDigit alone also accepts digits of other scripts; the check against '9' keeps only 0
        // to 9. Example: "\1-\0" with match "ab" and group 1 "a" gives "a-ab".
        if (next.isDigit() && next.unicode() <= u'9')
            filled.append(match.capturedView(next.unicode() - u'0'));
        else if (next == u'n')
            filled.append(u'\n');
        else if (next == u't')
            filled.append(u'\t');
        else if (next == u'\\')
            filled.append(u'\\');
        else
            filled.append(c).append(next);
    }
}

// Nothing is searched for an out-of-range current line, an invalid expression or an empty text.
TSearchMatch SearchLines(int lineCount, int current, TLineSkip skip, const TMatcher& matcher,
                         const TLineTexts& textsOfLine) {
    if (current < 0 || current >= lineCount || !matcher.IsValid() ||
        matcher.Options().text.isEmpty())
        return {};
    const bool inNames = matcher.Options().inNames;
    // Upwards changes only the order of lines; inside a line the search still runs left to right.
    const int step = matcher.Options().upwards ? -1 : 1;
    QString name;
    QString value;
    for (int line = current; line >= 0 && line < lineCount; line += step) {
        // Only the first line examined uses skip; every later line is searched from its start.
        const TLineSkip here = line == current ? skip : TLineSkip{};
        textsOfLine(line, name, value);
        // A skip past the name leaves the current line's name unsearched; otherwise its offset
        // applies to the name and the value starts at 0.
        if (inNames && !here.pastName) {
            const TSpan span = matcher.NextVisible(name, here.offset);
            if (span.start >= 0)
                return {line, int(span.start), int(span.length), true};
        }
        const TSpan span = matcher.NextVisible(value, here.pastName ? here.offset : 0);
        if (span.start >= 0)
            return {line, int(span.start), int(span.length), false};
    }
    return {};
}

// Names are turned off so the callback's name argument is never filled, and the skip always lies
// past the name, in the value.
TSearchMatch SearchEntries(int lineCount, int current, int skip, const TSearchOptions& options,
                           const std::function<QString(int line)>& valueOfLine) {
    TSearchOptions valuesOnly = options;
    valuesOnly.inNames = false;
    return SearchLines(lineCount, current, {true, skip}, TMatcher(valuesOnly),
                       [&](int line, QString&, QString& value) { value = valueOfLine(line); });
}

} // namespace mSearch

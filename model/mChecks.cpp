#include "mChecks.h"

#include "mGameText.h"
#include "mPlaceholders.h"
#include "mSpelling.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

// How many entries ahead CheckTable asks for the reference's entry.
constexpr int PrefetchDistance = 8;
// Below how many problems a sort stays on one thread.
constexpr qsizetype ProblemsForThreads = 16384;

QString Joined(QStringView text, const std::vector<TPlaceholder>& found) {
    QStringList written;
    for (const TPlaceholder& placeholder : found)
        written.append(mPlaceholders::Written(text, placeholder).toString());
    return written.join(QLatin1Char(' '));
}

// The placeholders of "from" whose kinds "other" lacks, each as often as it lacks it.
QStringList Lacking(QStringView fromText, const std::vector<TPlaceholder>& from,
                    QStringView otherText, const std::vector<TPlaceholder>& other) {
    std::vector<bool> used(other.size());
    QStringList lacking;
    for (const TPlaceholder& placeholder : from) {
        bool matched = false;
        for (size_t j = 0; j < other.size() && !matched; ++j) {
            if (!used[j] && mPlaceholders::ArgumentOf(otherText, other[j]) ==
                                mPlaceholders::ArgumentOf(fromText, placeholder)) {
                used[j] = true;
                matched = true;
            }
        }
        if (!matched)
            lacking.append(mPlaceholders::Written(fromText, placeholder).toString());
    }
    return lacking;
}

// What differs between the reference's placeholders and the value's, or
// nothing when they agree in number, kind and order. Flags, width and
// precision may differ: they change the look, not what is read.
QString PlaceholderDifference(QStringView value, const std::vector<TPlaceholder>& here,
                              QStringView reference, const std::vector<TPlaceholder>& expected) {
    const auto sameKind = [&](const TPlaceholder& a, const TPlaceholder& b) {
        return mPlaceholders::ArgumentOf(reference, a) == mPlaceholders::ArgumentOf(value, b);
    };
    if (std::equal(expected.begin(), expected.end(), here.begin(), here.end(), sameKind))
        return QString();
    const QStringList missing = Lacking(reference, expected, value, here);
    const QStringList extra = Lacking(value, here, reference, expected);
    if (missing.isEmpty() && extra.isEmpty())
        return QStringLiteral("order: %1 expected, %2 found")
            .arg(Joined(reference, expected), Joined(value, here));
    if (expected.size() == here.size()) {
        size_t i = 0;
        while (sameKind(expected[i], here[i]))
            ++i;
        return QStringLiteral("%1 expected, %2 found")
            .arg(mPlaceholders::Written(reference, expected[i]),
                 mPlaceholders::Written(value, here[i]));
    }
    QStringList parts;
    if (!missing.isEmpty())
        parts.append(QStringLiteral("missing ") + missing.join(QLatin1Char(' ')));
    if (!extra.isEmpty())
        parts.append(QStringLiteral("extra ") + extra.join(QLatin1Char(' ')));
    return parts.join(QStringLiteral("; "));
}

// The first hotkey marker and what follows it, as a message names it.
QString MarkerOf(QStringView text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    const QChar next = text[at + 1];
    if (next == QLatin1Char(' '))
        return QStringLiteral("& before a space");
    if (next == QLatin1Char('\n'))
        return QStringLiteral("& before a line break");
    if (next == QLatin1Char('\t'))
        return QStringLiteral("& before a tab");
    return QLatin1Char('&') + next;
}

QString KeyPhrase(unsigned char key) {
    if (key == ' ')
        return QStringLiteral("the space bar");
    return QStringLiteral("the %1 key").arg(mGameText::KeyName(key));
}

// "&с binds the A key": the text's marker and the key the game binds for it.
QString Binding(QStringView text, unsigned char key) {
    return MarkerOf(text) + QStringLiteral(" binds ") + KeyPhrase(key);
}

bool IsBlankKey(unsigned char key) {
    return key == ' ' || key == '\n' || key == '\t';
}

// The keys the game binds for the two texts (HotKey.cpp, searchHotKey):
// one bound and not the other; the value's '&' before a blank, which binds
// the space bar, Enter or Tab; a letter the game cuts to another key than
// the one shown. A '&' before a blank in the reference is its text, no
// marker its author meant: nothing is compared with it.
void CompareHotkeys(QStringView value, std::optional<unsigned char> key, QStringView reference,
                    std::optional<unsigned char> expected, QList<mChecks::TProblem>& problems) {
    if (expected && IsBlankKey(*expected))
        return;
    QString detail;
    if (expected && !key)
        detail = MarkerOf(reference) + QStringLiteral(" in the reference binds ") +
                 KeyPhrase(*expected) + QStringLiteral(", none here");
    else if (key && !expected)
        detail = MarkerOf(value) + QStringLiteral(" here binds ") + KeyPhrase(*key) +
                 QStringLiteral(", none in the reference");
    else if (key && IsBlankKey(*key))
        detail = MarkerOf(value) + QStringLiteral(" here binds ") + KeyPhrase(*key) +
                 QStringLiteral(", ") + MarkerOf(reference) + QStringLiteral(" in the reference ") +
                 KeyPhrase(*expected);
    else if (key && mGameText::IsUsableKey(*key) &&
             value[value.indexOf(QLatin1Char('&')) + 1].unicode() > 0x7F)
        detail = Binding(value, *key);
    if (!detail.isEmpty())
        problems.append({0, QByteArray(), TProblemKind::Hotkey, detail});
}

// A key no key press gives (Keyboard.cpp, the US table), unless the
// reference binds the same: then the translation keeps the reference's own.
void CheckKey(QStringView value, std::optional<unsigned char> key,
              std::optional<unsigned char> expected, QList<mChecks::TProblem>& problems) {
    if (!key || mGameText::IsUsableKey(*key) || key == expected)
        return;
    const qsizetype at = value.indexOf(QLatin1Char('&'));
    problems.append({0, QByteArray(), TProblemKind::UnusableKey,
                     QStringLiteral("the game cannot use this key: %1 (%2)")
                         .arg(mGameText::KeyName(*key), value.mid(at, 2))});
}

bool IsBlank(QChar c) {
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

qsizetype LeadingBlanks(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && IsBlank(text[n]))
        ++n;
    return n;
}

qsizetype TrailingBlanks(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && IsBlank(text[text.size() - 1 - n]))
        ++n;
    return n;
}

mChecks::TProblem Problem(TProblemKind kind, const QString& detail) {
    return {0, QByteArray(), kind, detail};
}

QString Blanks(qsizetype n) {
    return n == 1 ? QStringLiteral("1 blank") : QStringLiteral("%1 blanks").arg(n);
}

// The blanks at the ends of the text as the game shows it: most texts have
// none to strip.
struct TEndBlanks {
    qsizetype leading = 0;
    qsizetype trailing = 0;
};

TEndBlanks EndBlanksShown(QStringView text) {
    if (text.isEmpty() || (!IsBlank(text.front()) && !IsBlank(text.back())))
        return {};
    const QString shown = mGameText::StrippedSpaces(text);
    return {LeadingBlanks(shown), TrailingBlanks(shown)};
}

// Only the blanks the game keeps count: the spaces it strips are never seen.
void CompareBlanks(QStringView value, QStringView reference, QList<mChecks::TProblem>& problems) {
    const TEndBlanks expected = EndBlanksShown(reference), found = EndBlanksShown(value);
    const qsizetype leading = expected.leading, leadingHere = found.leading;
    const qsizetype trailing = expected.trailing, trailingHere = found.trailing;
    QStringList parts;
    if (leading != leadingHere)
        parts.append(QStringLiteral("leading: %1 expected, %2 found")
                         .arg(Blanks(leading), Blanks(leadingHere)));
    if (trailing != trailingHere)
        parts.append(QStringLiteral("trailing: %1 expected, %2 found")
                         .arg(Blanks(trailing), Blanks(trailingHere)));
    if (!parts.isEmpty())
        problems.append(Problem(TProblemKind::Blanks, parts.join(QStringLiteral("; "))));
}

// A control character other than a line break (LF or CR LF) or a tab.
bool IsStrayControl(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
        return false;
    if (c == QLatin1Char('\r'))
        return i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n');
    // The characters of category Other_Control: C0, DEL and C1.
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// True when the text may hold a stray control character: one pass the
// compiler can do many characters at a time, as most texts hold none.
bool MayHoldControls(QStringView text) {
    bool found = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        found |= (u < 0x20 && u != u'\n' && u != u'\t') | (u >= 0x7F && u < 0xA0);
    }
    return found;
}

void CheckControls(QStringView value, QList<mChecks::TProblem>& problems) {
    if (!MayHoldControls(value))
        return;
    qsizetype first = -1, count = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i].unicode() >= 0xA0 || !IsStrayControl(value, i))
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    if (count == 0)
        return;
    const QString code =
        QString::number(value[first].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    QString detail = QStringLiteral("U+%1 at character %2").arg(code).arg(first + 1);
    if (count > 1)
        detail += QStringLiteral(" (%1 in all)").arg(count);
    problems.append(Problem(TProblemKind::ControlCharacter, detail));
}

// An entry carries one string, or none when its value is empty (the form
// an empty value is saved in, so not a problem of its own: "empty" covers
// it). More than one string, or a negative count, is.
void CheckStringCount(qint32 count, QList<mChecks::TProblem>& problems) {
    if (count == 0 || count == 1)
        return;
    problems.append(Problem(TProblemKind::StringCount,
                            count < 0 ? QStringLiteral("string count %1").arg(count)
                                      : QStringLiteral("%1 strings, one expected").arg(count)));
}

// "also Object:Tank (entry 12)" for each other entry of the group.
// The other entries of a group of total entries, a few of them named from
// the first of the group on: "also FOO (entry 9), Foo (entry 12) and 9,995
// more". Naming them all would make the checks of a large group quadratic.
QString OthersOf(const TCSF& table, int position, const QList<int>& firstOnes, int total) {
    QStringList others;
    for (int other : firstOnes) {
        if (others.size() == mChecks::OthersNamed)
            break;
        if (other != position)
            others.append(QStringLiteral("%1 (entry %2)")
                              .arg(mGlobal::Shortened(table.NameView(other)))
                              .arg(other));
    }
    QString text = QStringLiteral("also ") + others.join(QStringLiteral(", "));
    const int more = total - 1 - int(others.size());
    if (more > 0)
        text += QStringLiteral(" and %1 more").arg(QLocale(QLocale::English).toString(more));
    return text;
}

QString Counted(qsizetype n) {
    return QLocale(QLocale::English).toString(n);
}

// What the text's own characters come to once formatted: a placeholder
// gives way to its argument, "%%" to one "%".
qsizetype OwnLength(QStringView text, const std::vector<TPlaceholder>& found) {
    qsizetype own = text.size();
    for (const TPlaceholder& placeholder : found)
        own -= placeholder.length;
    for (qsizetype i = text.indexOf(u"%%"); i >= 0; i = text.indexOf(u"%%", i + 2))
        --own;
    return own;
}

// The formatted text's greatest length, by the allowances, and its parts.
struct TFormatted {
    qsizetype own = 0;
    qsizetype added = 0;
};

TFormatted FormattedLength(QStringView text, const std::vector<TPlaceholder>& found) {
    TFormatted length{OwnLength(text, found), 0};
    for (const TPlaceholder& placeholder : found)
        length.added += mChecks::AllowanceOf(text, placeholder);
    return length;
}

// A label or a text past the game's buffers (GameText.cpp, parseCSF), a
// text the game cannot hold once stripped (UnicodeString), and a text whose
// formatted result can pass what the game formats (UnicodeString::format_va).
void CheckLength(QByteArrayView label, QByteArrayView speech, QStringView value,
                 std::vector<TPlaceholder>& found, QList<mChecks::TProblem>& problems) {
    if (label.size() >= mGameText::LabelBuffer)
        problems.append(
            Problem(TProblemKind::TooLong,
                    QStringLiteral("a label of %1 bytes: the game's buffer holds %2, it writes "
                                   "past it")
                        .arg(Counted(label.size()), Counted(mGameText::LabelBuffer - 1))));
    // The speech name of a "WRTS" string goes into the label's buffer.
    if (speech.size() >= mGameText::LabelBuffer)
        problems.append(
            Problem(TProblemKind::TooLong,
                    QStringLiteral("a speech name of %1 bytes: the game's buffer holds %2, it "
                                   "writes past it")
                        .arg(Counted(speech.size()), Counted(mGameText::LabelBuffer - 1))));
    if (value.size() >= mGameText::TextBuffer) {
        problems.append(
            Problem(TProblemKind::TooLong,
                    QStringLiteral("%1 characters: the game's buffer holds %2, it writes past it")
                        .arg(Counted(value.size()), Counted(mGameText::TextBuffer - 1))));
        return;
    }
    if (value.size() > mGameText::LongestText) {
        const qsizetype kept = mGameText::StrippedSpaces(value).size();
        if (kept > mGameText::LongestText) {
            problems.append(Problem(
                TProblemKind::TooLong,
                QStringLiteral("%1 characters once its spaces are stripped: the game holds %2 "
                               "at most and stops loading")
                    .arg(Counted(kept), Counted(mGameText::LongestText))));
            return;
        }
    }
    if (!value.contains(QLatin1Char('%')))
        return;
    mPlaceholders::Find(value, found);
    if (found.empty())
        return;
    TFormatted length = FormattedLength(value, found);
    if (length.own + length.added <= mGameText::LongestFormatted)
        return;
    // The game formats the text as it keeps it: without the spaces it strips.
    const QString kept = mGameText::StrippedSpaces(value);
    mPlaceholders::Find(kept, found);
    length = FormattedLength(kept, found);
    if (length.own + length.added <= mGameText::LongestFormatted)
        return;
    problems.append(Problem(
        TProblemKind::TooLong,
        QStringLiteral("formatted, it can reach %1 characters (%2 of its own, up to %3 from its "
                       "placeholders): the game formats %4 at most")
            .arg(Counted(length.own + length.added), Counted(length.own), Counted(length.added),
                 Counted(mGameText::LongestFormatted))));
}

// The problems of a value on its own, given its string count.
void CheckAlone(QByteArrayView label, QByteArrayView speech, QStringView value, qint32 stringCount,
                std::vector<TPlaceholder>& found, QList<mChecks::TProblem>& problems) {
    CheckStringCount(stringCount, problems);
    CheckControls(value, problems);
    CheckLength(label, speech, value, found, problems);
}

void CompareInto(QStringView value, QStringView reference, std::vector<TPlaceholder>& here,
                 std::vector<TPlaceholder>& expected, QList<mChecks::TProblem>& problems) {
    if (value.isEmpty()) {
        if (!reference.isEmpty())
            problems.append(Problem(TProblemKind::Empty, QStringLiteral("the reference has text")));
        return;
    }
    mPlaceholders::Find(value, here);
    mPlaceholders::Find(reference, expected);
    const QString placeholders = PlaceholderDifference(value, here, reference, expected);
    if (!placeholders.isEmpty())
        problems.append(Problem(TProblemKind::Placeholder, placeholders));
    const std::optional<unsigned char> key = mGameText::HotkeyOf(value);
    const std::optional<unsigned char> referenceKey = mGameText::HotkeyOf(reference);
    CompareHotkeys(value, key, reference, referenceKey, problems);
    CheckKey(value, key, referenceKey, problems);
    const qsizetype breaks = reference.count(QLatin1Char('\n'));
    const qsizetype breaksHere = value.count(QLatin1Char('\n'));
    if (breaks != breaksHere)
        problems.append(
            Problem(TProblemKind::LineBreaks,
                    QStringLiteral("%1 expected, %2 found").arg(breaks).arg(breaksHere)));
    CompareBlanks(value, reference, problems);
}

void Place(QList<mChecks::TProblem>& problems, qsizetype from, int position, QByteArrayView label) {
    for (qsizetype i = from; i < problems.size(); ++i) {
        problems[i].position = position;
        problems[i].label = label.toByteArray();
    }
}

// Bytes after the last label the header announces. The game reads labels
// until the file ends (GameText.cpp, parseCSF), into an array as long as the
// header says: a label record beyond it writes past that array; other bytes,
// four or more, are read as a label that is none, and the table is dropped.
mChecks::TProblem TrailingProblem(const TCSF& table) {
    const qsizetype bytes = table.TrailingBytes().size();
    const QString what = table.TrailingLabelCount() > 0
                             ? QStringLiteral("the game reads them too and writes past the array "
                                              "the header sized")
                         : bytes >= 4 ? QStringLiteral("the game reads them as a label and drops "
                                                       "the whole table")
                                      : QStringLiteral("the game does not read them");
    return Problem(TProblemKind::TrailingBytes,
                   QStringLiteral("the header announces %1 label(s); %2 byte(s) follow the last "
                                  "of them (%3 label record(s)): %4")
                       .arg(table.LabelCount())
                       .arg(bytes)
                       .arg(table.TrailingLabelCount())
                       .arg(what));
}

} // namespace

QString mChecks::KindName(TProblemKind kind) {
    return QString::fromLatin1(InfoOf(kind).name);
}

QString mChecks::SeverityName(TSeverity severity) {
    switch (severity) {
    case TSeverity::Error:
        return QStringLiteral("error");
    case TSeverity::Warning:
        return QStringLiteral("warning");
    case TSeverity::Info:
        break;
    }
    return QStringLiteral("info");
}

qsizetype mChecks::AllowanceOf(QStringView text, const TPlaceholder& placeholder) {
    const QStringView written = mPlaceholders::Written(text, placeholder);
    qsizetype i = 1;
    while (i < written.size() && QStringView(u"-0+").contains(written[i]))
        ++i;
    qsizetype width = 0, precision = -1;
    for (; i < written.size() && written[i].isDigit(); ++i)
        width = qMin<qsizetype>(width * 10 + written[i].digitValue(), 1 << 20);
    if (i < written.size() && written[i] == QLatin1Char('.'))
        for (precision = 0, ++i; i < written.size() && written[i].isDigit(); ++i)
            precision = qMin<qsizetype>(precision * 10 + written[i].digitValue(), 1 << 20);
    qsizetype longest = StringAllowance;
    switch (written.back().unicode()) {
    case 'd':
    case 'i':
        longest = 11; // -2147483648
        break;
    case 'u':
        longest = 10;
        break;
    case 'x':
    case 'X':
        longest = 8;
        break;
    case 'c':
    case 'C':
        longest = 1;
        break;
    case 'f':
        longest = 18 + (precision < 0 ? 6 : precision);
        break;
    default: // a text
        if (precision >= 0)
            longest = precision;
    }
    return qMax(width, longest);
}

std::optional<TProblemKind> mChecks::KindNamed(QStringView name) {
    for (const TKindInfo& info : Kinds) {
        if (name == QLatin1String(info.name))
            return info.kind;
    }
    return std::nullopt;
}

QList<mChecks::TProblem> mChecks::CompareWithReference(QStringView value, QStringView reference) {
    std::vector<TPlaceholder> here, expected;
    QList<TProblem> problems;
    CompareInto(value, reference, here, expected, problems);
    return problems;
}

QList<mChecks::TProblem> mChecks::CheckWithoutReference(QStringView value) {
    QList<TProblem> problems;
    CheckKey(value, mGameText::HotkeyOf(value), std::nullopt, problems);
    return problems;
}

namespace {

// firstOnes: the first entries sharing the name, of total.
QList<mChecks::TProblem> CheckOne(const TCSF& table, int position, const TCSF* reference,
                                  int referencePosition, const QList<int>& firstOnes, int total) {
    QList<mChecks::TProblem> problems;
    const QString value = table.Value(position);
    if (reference && referencePosition > 0)
        problems = mChecks::CompareWithReference(value, reference->Value(referencePosition));
    else
        problems = mChecks::CheckWithoutReference(value);
    if (total > 1)
        problems.append(
            Problem(TProblemKind::CaseDuplicate, OthersOf(table, position, firstOnes, total)));
    std::vector<TPlaceholder> found;
    CheckAlone(table.NameView(position), table.ExtraView(position), value,
               table.StringCountOf(position), found, problems);
    Place(problems, 0, position, table.NameView(position));
    return problems;
}

} // namespace

QList<mChecks::TProblem> mChecks::CheckEntry(const TCSF& table, int position, const TCSF* reference,
                                             int referencePosition) {
    const QByteArrayView name = table.NameView(position);
    const int sharing = table.CountLabel(name);
    return CheckOne(table, position, reference, referencePosition,
                    sharing > 1 ? table.FindLabels(name, OthersNamed + 1) : QList<int>(), sharing);
}

QList<mChecks::TProblem> mChecks::CheckEntry(const TCSF& table, int position, const TCSF* reference,
                                             int referencePosition, const QList<int>& sharing) {
    return CheckOne(table, position, reference, referencePosition,
                    sharing.first(qMin<qsizetype>(sharing.size(), OthersNamed + 1)),
                    int(sharing.size()));
}

QList<mChecks::TVariant> mChecks::VariantsOf(const TCSF& table, const QList<int>& positions) {
    QList<TVariant> variants;
    QHash<QString, qsizetype> seen;
    for (const int p : positions) {
        QString value = table.Value(p);
        const auto at = seen.constFind(value);
        if (at != seen.cend()) {
            ++variants[*at].count;
            continue;
        }
        seen.insert(value, variants.size());
        variants.append({std::move(value), p, 1});
    }
    return variants;
}

std::optional<mChecks::TProblem> mChecks::Inconsistency(const TCSF& table, QStringView value,
                                                        QStringView referenceText,
                                                        const QList<TVariant>& variants) {
    if (variants.size() < 2)
        return std::nullopt;
    QStringList named;
    for (const TVariant& variant : variants) {
        if (variant.text == value)
            continue;
        if (named.size() == OthersNamed)
            break;
        named.append(QStringLiteral("\"%1\" (%2, entry %3)")
                         .arg(mGlobal::Shortened(variant.text, 40),
                              mGlobal::Shortened(table.NameView(variant.first)))
                         .arg(variant.first));
    }
    QString detail =
        QStringLiteral("\"%1\" is also translated ").arg(mGlobal::Shortened(referenceText, 40)) +
        named.join(QStringLiteral(", "));
    const qsizetype more = variants.size() - 1 - named.size();
    if (more > 0)
        detail += QStringLiteral(" and %1 more way(s)").arg(more);
    return TProblem{0, QByteArray(), TProblemKind::Inconsistent, detail};
}

namespace {

// The inconsistent problems of the table's translated entries, given as
// (the hash of the reference text, position): entries of equal hashes are
// grouped by their reference texts, and every entry of a group whose
// translations differ gets one.
void CheckConsistency(const TCSF& table, const TCSF& reference, const TReferenceMatch& match,
                      std::vector<std::pair<size_t, int>>& translated,
                      QList<mChecks::TProblem>& problems) {
    std::sort(translated.begin(), translated.end());
    for (size_t from = 0; from < translated.size();) {
        size_t to = from + 1;
        while (to < translated.size() && translated[to].first == translated[from].first)
            ++to;
        if (to - from > 1) {
            QHash<QString, QList<int>> byText; // the same hash is almost always the same text
            for (size_t i = from; i < to; ++i)
                byText[reference.Value(match.ReferenceOf(translated[i].second))].append(
                    translated[i].second);
            for (auto group = byText.cbegin(); group != byText.cend(); ++group) {
                QList<int> positions = group.value();
                std::sort(positions.begin(), positions.end());
                const QList<mChecks::TVariant> variants = mChecks::VariantsOf(table, positions);
                if (variants.size() < 2)
                    continue;
                for (const int p : positions) {
                    std::optional<mChecks::TProblem> problem =
                        mChecks::Inconsistency(table, table.Value(p), group.key(), variants);
                    problem->position = p;
                    problem->label = table.GetName(p);
                    problems.append(std::move(*problem));
                }
            }
        }
        from = to;
    }
}

} // namespace

bool mChecks::AnyFault(const QList<TProblem>& problems) {
    return std::any_of(problems.cbegin(), problems.cend(), [](const TProblem& problem) {
        return SeverityOf(problem.kind) != TSeverity::Info;
    });
}

std::optional<mChecks::TProblem> mChecks::SpellingOf(QStringView value, const TSpeller& speller) {
    return SpellingOf(value, [&speller](const QString& word) { return speller.Knows(word); });
}

std::optional<mChecks::TProblem>
mChecks::SpellingOf(QStringView value, const std::function<bool(const QString&)>& knows) {
    QStringList unknown;
    int count = 0;
    for (const TWord& word : mSpelling::WordsOf(value)) {
        if (knows(word.text))
            continue;
        ++count;
        if (unknown.size() < WordsNamed && !unknown.contains(word.text))
            unknown.append(word.text);
    }
    if (count == 0)
        return std::nullopt;
    QString detail = QStringLiteral("not in the dictionary: ") + unknown.join(QStringLiteral(", "));
    if (count > unknown.size())
        detail += QStringLiteral(" (%1 words in all)").arg(count);
    return TProblem{0, QByteArray(), TProblemKind::Spelling, detail};
}

QList<mChecks::TProblem> mChecks::CheckSpelling(const TCSF& table, const TSpeller& speller) {
    QList<TProblem> problems;
    QString value;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        table.ValueInto(i, value);
        std::optional<TProblem> problem = SpellingOf(value, speller);
        if (!problem)
            continue;
        problem->position = i;
        problem->label = table.GetName(i);
        problems.append(std::move(*problem));
    }
    return problems;
}

bool mChecks::ProblemBefore(const TProblem& a, const TProblem& b) {
    if (a.label != b.label)
        return a.label < b.label;
    if (a.position != b.position)
        return a.position < b.position;
    return a.kind < b.kind;
}

void mChecks::SortProblems(QList<TProblem>& problems) {
    SortProblems(problems, mGlobal::ThreadsFor(problems.size(), ProblemsForThreads));
}

namespace {

// A problem's place in the order: the first sixteen bytes of its label as
// two numbers that order as the bytes do (a shorter label padded with
// zeros), then what tells the rest. Most comparisons end in the numbers,
// without a look at the label's own memory.
struct TSortKey {
    quint64 high = 0, low = 0;
    qint32 position = 0;
    quint8 kind = 0;
    qint32 index = 0; // in the list: problems alike keep their order
};

quint64 BigEndianPrefix(QByteArrayView bytes, qsizetype from) {
    quint64 word = 0;
    for (qsizetype k = 0; k < 8; ++k)
        word = word << 8 | (from + k < bytes.size() ? uchar(bytes[from + k]) : 0);
    return word;
}

} // namespace

// Keys sorted in runs on threads of their own, then merged in pairs; the
// problems are then put in the keys' order. Problems alike in label,
// position and kind keep their order, as one stable sort leaves them.
void mChecks::SortProblems(QList<TProblem>& problems, unsigned threads) {
    const qsizetype n = problems.size();
    threads = qBound<unsigned>(1, threads, unsigned(qMax<qsizetype>(n / 1024, 1)));
    if (threads == 1) {
        std::stable_sort(problems.begin(), problems.end(), ProblemBefore);
        return;
    }
    std::vector<TSortKey> keys(static_cast<size_t>(n));
    const QList<TProblem>& all = problems; // only read on the threads
    const auto before = [&](const TSortKey& a, const TSortKey& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const QByteArray& labelA = all[a.index].label;
        const QByteArray& labelB = all[b.index].label;
        if ((labelA.size() > 16 || labelA.size() != labelB.size()) && labelA != labelB)
            return labelA < labelB;
        if (a.position != b.position)
            return a.position < b.position;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.index < b.index;
    };
    std::vector<qsizetype> bounds(threads + 1);
    for (unsigned k = 0; k <= threads; ++k)
        bounds[k] = n * k / threads;
    mGlobal::RunOnThreads(threads, [&](unsigned k) {
        for (qsizetype i = bounds[k]; i < bounds[k + 1]; ++i) {
            const TProblem& problem = all[i];
            keys[size_t(i)] = {BigEndianPrefix(problem.label, 0), BigEndianPrefix(problem.label, 8),
                               problem.position, quint8(problem.kind), qint32(i)};
        }
        std::sort(keys.begin() + bounds[k], keys.begin() + bounds[k + 1], before);
    });
    std::vector<TSortKey> merged(keys.size());
    TSortKey* from = keys.data();
    TSortKey* into = merged.data();
    while (bounds.size() > 2) {
        const size_t last = bounds.size() - 1;
        mGlobal::RunOnThreads(unsigned((last + 1) / 2), [&](unsigned k) {
            const qsizetype a = bounds[2 * k], b = bounds[qMin<size_t>(2 * k + 1, last)],
                            c = bounds[qMin<size_t>(2 * k + 2, last)];
            std::merge(from + a, from + b, from + b, from + c, into + a, before);
        });
        std::vector<qsizetype> joined;
        for (size_t k = 0; k < bounds.size(); k += 2)
            joined.push_back(bounds[k]);
        if (joined.back() != n)
            joined.push_back(n);
        bounds = std::move(joined);
        std::swap(from, into);
    }
    QList<TProblem> sorted;
    sorted.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        sorted.append(std::move(problems[from[i].index]));
    problems = std::move(sorted);
}

namespace {

// The translated entries are grouped by the hashes of their reference
// texts in this many parts, each looked at on its own.
constexpr size_t HashParts = 16;
using THashed = std::vector<std::pair<size_t, int>>; // the hash of the reference text, position

// What a walk over a slice of the table's entries found.
struct TSliceFound {
    QList<mChecks::TProblem> problems;
    std::array<THashed, HashParts> translated; // by hash % HashParts
};

// The entries of shared names in table order, each with its group.
using TSharing = std::vector<std::pair<int, const QList<int>*>>;

// The checks of the entries from to to (1-based, to excluded), in table
// order: they meet the entries of shared names in turn.
void CheckSlice(const TCSF& table, const TCSF* reference, const TReferenceMatch* match,
                const TSharing& sharing, int from, int to, TSliceFound& found) {
    QList<mChecks::TProblem>& problems = found.problems;
    auto nextShared = std::lower_bound(sharing.cbegin(), sharing.cend(),
                                       std::pair<int, const QList<int>*>(from, nullptr));
    QString value, referenceText;
    std::vector<TPlaceholder> here, expected;
    for (int i = from; i < to; ++i) {
        const qsizetype first = problems.size();
        table.ValueInto(i, value);
        const int r = reference && match ? match->ReferenceOf(i) : 0;
        if (r > 0) {
            reference->PrefetchRecord(match->ReferenceOf(i + 2 * PrefetchDistance));
            reference->Prefetch(match->ReferenceOf(i + PrefetchDistance));
        }
        table.Prefetch(i + PrefetchDistance);
        if (r > 0) {
            reference->ValueInto(r, referenceText);
            CompareInto(value, referenceText, here, expected, problems);
            if (!referenceText.isEmpty() &&
                mStates::StateOf(value, referenceText, false) == TState::Translated) {
                const size_t hash = qHash(referenceText);
                found.translated[hash % HashParts].emplace_back(hash, i);
            }
        } else {
            CheckKey(value, mGameText::HotkeyOf(value), std::nullopt, problems);
        }
        const QByteArrayView name = table.NameView(i);
        if (nextShared != sharing.cend() && nextShared->first == i) {
            const QList<int>& group = *(nextShared++)->second;
            problems.append(Problem(
                TProblemKind::CaseDuplicate,
                OthersOf(table, i,
                         group.first(qMin<qsizetype>(group.size(), mChecks::OthersNamed + 1)),
                         int(group.size()))));
        }
        CheckAlone(name, table.ExtraView(i), value, table.StringCountOf(i), here, problems);
        Place(problems, first, i, name);
    }
}

// Entries a slice of the walk checks, and below how many entries it stays
// on one thread.
constexpr int EntriesPerSlice = 4096;
constexpr int EntriesForThreads = 2 * EntriesPerSlice;

} // namespace

QList<mChecks::TProblem> mChecks::CheckTable(const TCSF& table, const TCSF* reference,
                                             const TReferenceMatch* match) {
    return CheckTable(table, reference, match,
                      mGlobal::ThreadsFor(table.LabelCount(), EntriesForThreads), EntriesPerSlice);
}

QList<mChecks::TProblem> mChecks::CheckTable(const TCSF& table, const TCSF* reference,
                                             const TReferenceMatch* match, unsigned threads,
                                             int sliceSize) {
    const QHash<QByteArray, QList<int>> groups = TPairing::SharedNames(table);
    TSharing sharing;
    for (const QList<int>& group : groups)
        for (int p : group)
            sharing.emplace_back(p, &group);
    std::sort(sharing.begin(), sharing.end());
    // The table is only read meanwhile; the slices' findings are put
    // together in table order, as one walk would have found them.
    const int count = table.LabelCount();
    sliceSize = qMax(sliceSize, 1);
    std::vector<TSliceFound> slices(size_t(mGlobal::SliceCount(count, sliceSize)));
    mGlobal::ForEachSlice(count, sliceSize, threads,
                          [&](qsizetype from, qsizetype to, qsizetype s) {
                              CheckSlice(table, reference, match, sharing, int(from) + 1,
                                         int(to) + 1, slices[size_t(s)]);
                          });
    QList<TProblem> problems;
    qsizetype problemCount = 0;
    for (const TSliceFound& slice : slices)
        problemCount += slice.problems.size();
    problems.reserve(problemCount);
    for (TSliceFound& slice : slices) {
        std::move(slice.problems.begin(), slice.problems.end(), std::back_inserter(problems));
        slice.problems = QList<TProblem>();
    }
    // Entries of one reference text share its hash, so each part of the
    // hashes is looked at apart; the problems are sorted below.
    if (reference && match) {
        std::array<QList<TProblem>, HashParts> inconsistent;
        mGlobal::ForEachSlice(
            qsizetype(HashParts), 1, threads, [&](qsizetype part, qsizetype, qsizetype) {
                THashed translated;
                for (const TSliceFound& slice : slices)
                    translated.insert(translated.end(), slice.translated[size_t(part)].cbegin(),
                                      slice.translated[size_t(part)].cend());
                CheckConsistency(table, *reference, *match, translated, inconsistent[size_t(part)]);
            });
        for (QList<TProblem>& part : inconsistent)
            std::move(part.begin(), part.end(), std::back_inserter(problems));
    }
    problems.append(CheckWholeTable(table));
    SortProblems(problems, threads);
    return problems;
}

QList<mChecks::TProblem> mChecks::CheckWholeTable(const TCSF& table) {
    if (table.TrailingBytes().isEmpty())
        return {};
    return {TrailingProblem(table)};
}

/*
 * Tells where each label of a translation stands against its reference table, and counts those
 * states for a progress line. TMarks keeps the labels marked as rightly equal to the reference,
 * and those filled with a known text, keyed by a folded name so that letter case in a name does
 * not split a mark. StateOf decides one value's state, with the marks consulted only when value
 * and reference are equal. StateAt and CountStates apply it through a TReferenceMatch that must
 * already have paired the two tables.
 */
#include "mStates.h"

#include "mPlaceholders.h"

#include <QLocale>
#include <algorithm>

namespace {

QByteArray Folded(QByteArrayView label) {
    return mGlobal::LowerCaseASCII(label.toByteArray());
}

// How many entries ahead a walk asks for the reference's entry.
constexpr int PrefetchDistance = 8;

} // namespace

// When nothing is marked, the name is not folded at all, which spares a copy for every entry
// counted.
bool TMarks::Contains(QByteArrayView label) const {
    return !labels.isEmpty() && labels.contains(Folded(label));
}

// The first spelling marked is kept: marking "gui:ok" after "GUI:OK" returns false and leaves
// "GUI:OK" stored.
bool TMarks::Mark(const QByteArray& label) {
    const QByteArray key = Folded(label);
    if (labels.contains(key))
        return false;
    labels.insert(key, label);
    return true;
}

bool TMarks::Unmark(QByteArrayView label) {
    return labels.remove(Folded(label)) > 0;
}

// Sorted byte by byte on the names as they were marked, not on the folded keys.
QList<QByteArray> TMarks::Labels() const {
    QList<QByteArray> marked = labels.values();
    std::sort(marked.begin(), marked.end());
    return marked;
}

bool TMarks::operator==(const TMarks& other) const {
    return labels == other.labels && filled == other.filled;
}

// Since empty text is never stored, a stored entry always has text. Setting a label again replaces
// both its spelling and its text.
void TMarks::SetFilled(const QByteArray& label, const QString& text) {
    if (text.isEmpty())
        filled.remove(Folded(label));
    else
        filled.insert(Folded(label), {label, text});
}

QString TMarks::FilledText(QByteArrayView label) const {
    if (filled.isEmpty())
        return QString();
    const auto at = filled.constFind(Folded(label));
    // A null string means not filled; an empty one cannot come from a stored entry.
    return at == filled.cend() ? QString() : at->second;
}

// True only while the value still equals the filled text exactly; any edit ends it.
bool TMarks::IsFilled(QByteArrayView label, QStringView value) const {
    if (filled.isEmpty())
        return false;
    const auto at = filled.constFind(Folded(label));
    return at != filled.cend() && at->second == value;
}

QList<QPair<QByteArray, QString>> TMarks::Filled() const {
    QList<QPair<QByteArray, QString>> all = filled.values();
    // Pairs sort by name and then by text.
    std::sort(all.begin(), all.end());
    return all;
}

QString mStates::StateName(TState state) {
    switch (state) {
    case TState::Translated:
        return QStringLiteral("translated");
    case TState::Untranslated:
        return QStringLiteral("untranslated");
    case TState::Missing:
        return QStringLiteral("missing");
    case TState::OnlyHere:
        break;
    }
    // OnlyHere leaves the switch and lands here.
    return QStringLiteral("only here");
}

bool mStates::HasLetters(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is joined so that letters beyond the Basic Multilingual Plane count. A
        // lone surrogate is tested as it stands and is never a letter.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isLetter(c))
            return true;
    }
    return false;
}

// "OK" equal to the reference's "OK" is untranslated unless marked, and translated when marked. An
// empty value is untranslated even when marked.
TState mStates::StateOf(QStringView value, QStringView reference, bool marked) {
    if (value.isEmpty())
        return TState::Untranslated;
    // "%d" or "%s: %d" stays as it is in every language.
    if (value == reference && !marked && HasLetters(mPlaceholders::WithoutPlaceholders(reference)))
        return TState::Untranslated;
    return TState::Translated;
}

TState mStates::StateAt(const TCSF& table, int position, const TCSF& reference,
                        const TReferenceMatch& match, const TMarks& marks) {
    const int r = match.ReferenceOf(position);
    if (r == 0)
        return TState::OnlyHere;
    const QString value = table.Value(position), text = reference.Value(r);
    // The marks are looked at only where they can matter.
    const bool marked = value == text && marks.Contains(table.NameView(position));
    return StateOf(value, text, marked);
}

TStateCounts mStates::CountStates(const TCSF& table, const TCSF& reference,
                                  const TReferenceMatch& match, const TMarks& marks) {
    TStateCounts counts;
    counts.missing = int(match.Missing().size());
    QString value, referenceText;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        // Reference records are requested 16 entries ahead and their entries 8 ahead of the one
        // being read.
        reference.PrefetchRecord(match.ReferenceOf(i + 2 * PrefetchDistance));
        reference.Prefetch(match.ReferenceOf(i + PrefetchDistance));
        const int r = match.ReferenceOf(i);
        if (r == 0) {
            ++counts.onlyHere;
            continue;
        }
        // The two strings are reused across the loop instead of being built fresh for each entry.
        table.ValueInto(i, value);
        reference.ValueInto(r, referenceText);
        const bool marked = value == referenceText && marks.Contains(table.NameView(i));
        if (StateOf(value, referenceText, marked) == TState::Translated)
            ++counts.translated;
        else
            ++counts.untranslated;
    }
    return counts;
}

int mStates::ToTranslate(const TStateCounts& counts) {
    return counts.translated + counts.untranslated + counts.missing;
}

QString mStates::ProgressText(const TStateCounts& counts) {
    const int total = ToTranslate(counts);
    // The product is taken in 64 bits so translated*100 cannot overflow int. Rounding down, 999 of
    // 1000 shows 99%, not 100%.
    const int percent = total == 0 ? 100 : int(qint64(counts.translated) * 100 / total);
    // The English locale gives thousands separators, as in "5,421", whatever the system's locale.
    const QLocale english(QLocale::English);
    return QStringLiteral("%1 of %2 translated (%3%)")
        .arg(english.toString(counts.translated), english.toString(total))
        .arg(percent);
}

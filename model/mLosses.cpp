/*
 * Works out, for a table and a target format, which parts of the table the format would drop or
 * change, and turns the counts into lines the user reads. mLosses::Of checks the header-wide
 * properties once, at position 0. It then walks labels 1 to LabelCount and adds each entry that
 * hits a kind through TLosses::Add; HasCharactersLost judges values against the format's limits,
 * and two flags refine the wording of that kind. TLosses::Lines reads the same table again to fill
 * in its figures and names, so it must be given the table Of measured.
 */
#include "mLosses.h"

#include "mCSF.h"
#include "mGlobal.h"

#include <QHash>
#include <algorithm>

// Empty means no kind was ever added; the first positions are not consulted.
bool TLosses::IsEmpty() const {
    for (int count : counts) {
        if (count > 0)
            return false;
    }
    return true;
}

void TLosses::Add(TLoss kind, int position) {
    // The position is kept only on the first add of a kind. Since Of adds in ascending entry
    // order, it stays the lowest entry: adds at 4, 9 and 12 leave count 3 and first 4.
    if (counts[size_t(kind)]++ == 0)
        first[size_t(kind)] = position;
}

namespace {

// Indexed by TLoss, so the order must match the enum's and there must be exactly LossKinds texts;
// Lines fills each %1, and for the per-entry kinds it fills %1 with an entry count.
const char* const LossTexts[LossKinds] = {
    "%1 with a WRTS extra text: the extra text is left out",
    "%1 with more than one string: the strings after the first are left out",
    "%1 with an empty string: read back, the label has no string",
    "%1 with unusual record ids: read back, they have the usual ones",
    "%1 with stored bytes after the end of the name or the text: they are left out",
    "%1 with characters the format cannot carry: they are replaced",
    "%1 whose name an earlier entry has: they are left out",
    ("the language code %1%2, which the format does not keep: read back, the table has "
     "language 0 (English)"),
    "the table's version %1: read back, it is version 3",
    "the header's reserved word %1: read back, it is 0",
    "the header's string count %1: read back, it is %2, the number of labels",
    "%1 bytes after the last label the header announces (%2 label records): they are left out",
    "%1 whose name the format cannot give back: rename them first",
};

// Example: 1 gives "1 entry", 3 gives "3 entries".
QString Entries(int count) {
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// UTF-8 cannot carry a lone surrogate; gettext refuses its context
// separator; the INI layout writes line breaks as "|" and drops CR; one
// byte a character carries U+0000 to U+00FE.
bool HasCharactersLost(QStringView value, const TFormatLimits& limits) {
    // The one-byte check comes before the pair test, so each half of a surrogate pair counts as
    // beyond one byte.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (limits.oneByte && !mSTR::FitsOneByte(c))
            return true;
        // A valid high-low pair is stepped over as one character, so, with oneByte off, U+D83D
        // followed by U+DE00 passes.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Any surrogate unit not consumed as a pair is lone, e.g. U+D83D alone or a leading
        // U+DE00.
        if (c.isSurrogate() && !limits.carriesLoneSurrogates)
            return true;
        if (limits.replacedCharacters.contains(c))
            return true;
    }
    return false;
}

} // namespace

QStringList TLosses::Lines(const TCSF& table) const {
    QStringList lines;
    // Kinds are reported in enum order, one line each, and kinds never added are skipped.
    for (int kind = 0; kind < LossKinds; ++kind) {
        if (counts[size_t(kind)] == 0)
            continue;
        QString line = QString::fromLatin1(LossTexts[kind]);
        // Table-wide kinds take their figures from the table rather than from an entry. Example:
        // language 2 named German reads "the language code 2 (German)"; a code with no name drops
        // the parenthesis.
        if (TLoss(kind) == TLoss::Language) {
            const QString name = TCSF::LanguageName(table.Language());
            lines.append(line.arg(table.Language())
                             .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name)));
            continue;
        }
        if (TLoss(kind) == TLoss::Version) {
            lines.append(line.arg(table.version));
            continue;
        }
        if (TLoss(kind) == TLoss::Reserved) {
            // The reserved word is shown as eight zero-padded hex digits, 42 as 0x0000002a.
            lines.append(line.arg(QStringLiteral("0x%1").arg(table.reserved, 8, 16, QChar(u'0'))));
            continue;
        }
        if (TLoss(kind) == TLoss::StringTotal) {
            lines.append(line.arg(table.StringCount()).arg(table.LabelCount()));
            continue;
        }
        if (TLoss(kind) == TLoss::Trailing) {
            lines.append(line.arg(table.TrailingBytes().size()).arg(table.TrailingLabelCount()));
            continue;
        }
        // These additions carry no placeholder, so they can be appended before %1 is replaced.
        if (TLoss(kind) == TLoss::Characters && barsBecomeBreaks)
            line += QStringLiteral("; a literal \"|\" reads back as a line break");
        if (TLoss(kind) == TLoss::Characters && beyondOneByte)
            line += QStringLiteral("; each character from U+00FF on becomes \"?\"");
        // For per-entry kinds %1 becomes the count, and the first recorded entry is named by its
        // 1-based number and shortened name, e.g. "3 entries whose name ... (the first: entry 7,
        // ...)".
        const int at = first[size_t(kind)];
        const QByteArrayView name = table.NameView(at);
        lines.append(
            line.replace(QStringLiteral("%1"), Entries(counts[size_t(kind)])) +
            QStringLiteral(" (the first: entry %1, \"%2\")").arg(at).arg(mGlobal::Shortened(name)));
    }
    return lines;
}

namespace mLosses {

TLosses Of(const TCSF& table, const TTableFormat& format) {
    TLosses losses;
    const TFormatLimits& limits = format.Limits();
    // A format that keeps everything reports nothing, not even header differences.
    if (limits.holdsEverything)
        return losses;
    // Header-wide kinds use position 0, as First documents.
    if (table.Language() != 0 && !limits.keepsLanguage)
        losses.Add(TLoss::Language, 0);
    if (table.version != 3)
        losses.Add(TLoss::Version, 0);
    if (table.reserved != 0)
        losses.Add(TLoss::Reserved, 0);
    if (table.StringCount() != table.LabelCount())
        losses.Add(TLoss::StringTotal, 0);
    if (!table.TrailingBytes().isEmpty())
        losses.Add(TLoss::Trailing, 0);
    // The format's own test picks the names it cannot give back; any of them makes Refuses true.
    if (limits.unnamable) {
        for (int i : limits.unnamable(table))
            losses.Add(TLoss::Names, i);
    }
    QHash<QByteArray, bool> written; // names already written, when later ones are left out
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const t_csf_stringheader entry = table.Entry(i);
        // The checks on the string record apply only when the label has at least one.
        const bool hasString = entry.stringCount >= 1;
        // An extra text survives only when the format has a keepsExtraText test and that test
        // accepts it.
        if (hasString && entry.stringId == CsfId::ExtraString &&
            !(limits.keepsExtraText && limits.keepsExtraText(entry.extra)))
            losses.Add(TLoss::ExtraText, i);
        if (entry.stringCount > 1)
            losses.Add(TLoss::SeveralStrings, i);
        if (hasString && entry.value.isEmpty() && entry.valueTail.isEmpty() &&
            !limits.keepsEmptyStrings)
            losses.Add(TLoss::EmptyString, i);
        // A label id other than Label, or, with a string, a string id that is neither String nor
        // ExtraString, counts once for the entry.
        if (entry.labelId != CsfId::Label ||
            (hasString && entry.stringId != CsfId::String && entry.stringId != CsfId::ExtraString))
            losses.Add(TLoss::RecordIds, i);
        if (!entry.nameTail.isEmpty() || !entry.valueTail.isEmpty())
            losses.Add(TLoss::Tails, i);
        if (HasCharactersLost(entry.value, limits)) {
            losses.Add(TLoss::Characters, i);
            // The flags only change the wording of the single Characters line; the count is per
            // entry either way.
            if (limits.replacedCharacters.contains(u'|') && entry.value.contains(u'|'))
                losses.SetBarsBecomeBreaks();
            if (limits.oneByte && std::any_of(entry.value.cbegin(), entry.value.cend(),
                                              [](QChar c) { return !mSTR::FitsOneByte(c); }))
                losses.SetBeyondOneByte();
        }
        // Names match byte for byte. The first holder goes into written and each later one is
        // counted, so names A, B, A count entry 3 once.
        if (limits.dropsLaterDuplicates && written.contains(entry.name))
            losses.Add(TLoss::Duplicates, i);
        else if (limits.dropsLaterDuplicates)
            written.insert(entry.name, true);
    }
    return losses;
}

} // namespace mLosses

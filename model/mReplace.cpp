/*
 * Works out a replace-all over a whole table before anything in it changes. PlanReplaceAll runs
 * ReplaceAllIn over each entry's value, and over its name when the matcher's options ask. It
 * collects one TEntryReplace for each entry with a match and sums the counts into the plan. New
 * names are checked twice: NameBytes checks each name as it is built, then NameRefusal checks all
 * renamed entries against the whole table and sets the plan's refusal. ReplacementError checks a
 * replacement's group references on its own, and ReplacedText words the outcome.
 */
#include "mReplace.h"

#include "mCSF.h"
#include "mGlobal.h"

#include <QHash>
#include <QLocale>

namespace mReplace {

namespace {

QString Quoted(QByteArrayView name) {
    return u'"' + mGlobal::Shortened(name) + u'"';
}

} // namespace

QString ReplaceAllIn(const QString& text, const mSearch::TMatcher& matcher,
                     const QString& replacement, int& count) {
    count = 0;
    QString filled; // what replaces the match
    // The first match is looked for before any buffer is built, so text with no match comes back
    // unchanged with count 0.
    mSearch::TSpan span = matcher.NextReplacing(text, 0, replacement, filled);
    if (span.start < 0)
        return text;
    QString result;
    result.reserve(text.size() + replacement.size());
    qsizetype copied = 0; // text before copied is in result
    while (span.start >= 0) {
        ++count;
        result.append(QStringView(text).mid(copied, span.start - copied));
        result.append(filled);
        copied = span.start + span.length;
        qsizetype from = copied;
        // Stepping past an empty match keeps the next search from finding it again forever. For
        // example, a pattern matching empty in "ab" with filler F matches at 0, 1 and 2, giving
        // "FaFbF" and count 3; the match at the end stops the loop.
        if (span.length == 0) { // an empty match: the character after it stays
            if (from >= text.size())
                break;
            // A whole surrogate pair is stepped over so no search starts between its halves; a
            // high surrogate that ends the text steps by one.
            from += QChar::isHighSurrogate(text[from].unicode()) && from + 1 < text.size() ? 2 : 1;
        }
        span = matcher.NextReplacing(text, from, replacement, filled);
    }
    result.append(QStringView(text).mid(copied));
    return result;
}

QString ReplacementError(const mSearch::TMatcher& matcher, const QString& replacement) {
    // Without a regular expression there are no group references to check.
    if (!matcher.Options().regularExpression)
        return {};
    // A trailing backslash has nothing after it and is passed over. The ++i below skips the
    // escaped character, so a doubled backslash before a digit is not read as a group. Only one
    // digit is read: "\12" is checked as group 1.
    for (qsizetype i = 0; i + 1 < replacement.size(); ++i) {
        if (replacement[i] != u'\\')
            continue;
        const QChar next = replacement[++i];
        if (next >= u'0' && next <= u'9' && next.unicode() - u'0' > matcher.GroupCount())
            return QStringLiteral("The replacement uses group \\%1, but the regular expression "
                                  "has %2.")
                .arg(next)
                .arg(matcher.GroupCount() == 0 ? QStringLiteral("no groups")
                     : matcher.GroupCount() == 1
                         ? QStringLiteral("one group")
                         : QStringLiteral("%1 groups").arg(matcher.GroupCount()));
    }
    return {};
}

// The name is sized to the text, and each character must lie in 1 to 0xFF; a surrogate half fails
// too. On failure, name is left partly filled.
bool NameBytes(const QString& text, QByteArray& name, QChar& bad) {
    name.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0xFF) {
            bad = text[i];
            return false;
        }
        name[i] = char(c);
    }
    return true;
}

TReplacePlan PlanReplaceAll(const TCSF& table, const mSearch::TMatcher& matcher,
                            const QString& replacement) {
    TReplacePlan plan;
    // An invalid matcher or empty search text gives an empty plan with no refusal.
    if (!matcher.IsValid() || matcher.Options().text.isEmpty())
        return plan;
    const bool inNames = matcher.Options().inNames;
    QString value; // one buffer for every value looked at
    QString name;
    for (int p = 1; p <= table.LabelCount(); ++p) {
        TEntryReplace entry;
        entry.position = p;
        if (inNames) {
            const QByteArrayView stored = table.NameView(p);
            // Names are held as Latin-1 bytes, one character each, which NameBytes turns back into
            // bytes.
            name = QString::fromLatin1(stored.data(), stored.size());
            int count = 0;
            const QString renamed = ReplaceAllIn(name, matcher, replacement, count);
            if (count > 0) {
                QChar bad;
                // One unstorable character refuses the whole plan, and its entries are cleared.
                if (!NameBytes(renamed, entry.name, bad)) {
                    plan.refusal =
                        QStringLiteral("The label %1 would hold \"%2\" (U+%3), a character a "
                                       "label name cannot hold. Nothing was replaced.")
                            .arg(Quoted(stored), bad)
                            .arg(bad.unicode(), 4, 16, QChar(u'0'));
                    plan.entries.clear();
                    return plan;
                }
                // A match can leave the name as it was (replacing "a" with "a"); it still counts,
                // but renames stays false. The same holds for changesValue.
                entry.renames = entry.name != stored;
                entry.occurrences += count;
            }
        }
        table.ValueInto(p, value);
        int count = 0;
        QString replaced = ReplaceAllIn(value, matcher, replacement, count);
        if (count > 0) {
            entry.changesValue = replaced != value;
            entry.value = std::move(replaced);
            entry.occurrences += count;
        }
        // Only entries with matches join the plan, in rising position, so in table order.
        if (entry.occurrences > 0) {
            plan.occurrences += entry.occurrences;
            plan.entries.append(std::move(entry));
        }
    }
    // Clashes between names can be judged only once every rename is known.
    plan.refusal = NameRefusal(table, plan.entries);
    return plan;
}

QString NameRefusal(const TCSF& table, const QList<TEntryReplace>& entries) {
    QHash<int, const TEntryReplace*> renamed;
    for (const TEntryReplace& entry : entries) {
        if (!entry.renames)
            continue;
        if (entry.name.isEmpty())
            return QStringLiteral("Replacing would leave the label %1 without a name. Nothing "
                                  "was replaced.")
                .arg(Quoted(table.NameView(entry.position)));
        QByteArray name;
        QChar bad;
        // Each byte maps to a character of at most 0xFF, so only a NUL can fail here.
        if (!NameBytes(QString::fromLatin1(entry.name), name, bad))
            return QStringLiteral("A label name cannot hold a NUL character. Nothing was "
                                  "replaced.");
        renamed.insert(entry.position, &entry);
    }
    if (renamed.isEmpty())
        return {};
    // Each name the table would hold, folded, with the entry that first holds
    // it and that entry's name as it was, folded.
    struct TFirst {
        int position;
        QByteArray before;
    };
    QHash<QByteArray, TFirst> holders;
    holders.reserve(table.LabelCount());
    for (int p = 1; p <= table.LabelCount(); ++p) {
        const auto change = renamed.constFind(p);
        const QByteArray before = mGlobal::LowerCaseASCII(table.GetName(p));
        const QByteArray after =
            change == renamed.cend() ? before : mGlobal::LowerCaseASCII((*change)->name);
        const auto held = holders.constFind(after);
        if (held == holders.cend()) {
            holders.insert(after, {p, before});
            continue;
        }
        // Both held this folded name before, as "Ab" and "ab" do, so the clash is not new.
        if (held->before == before)
            continue; // the two shared a name before already
        const int other = held->position;
        // At least one of the two is renamed here, since two unrenamed labels with one folded name
        // end at the check above. Example: "Cat" at 1 and "dog" at 2 renamed to "CAT" gives moved
        // 2, kept 1.
        const int moved = change != renamed.cend() ? p : other;
        const int kept = moved == p ? other : p;
        const QByteArray newName = renamed.value(moved)->name;
        if (renamed.contains(kept))
            return QStringLiteral("Replacing would give the labels %1 and %2 one name, %3 "
                                  "(letter case aside). Nothing was replaced.")
                .arg(Quoted(table.NameView(qMin(p, other))), Quoted(table.NameView(qMax(p, other))),
                     Quoted(newName));
        return QStringLiteral("Replacing would rename %1 to %2, a name the label %3 already has "
                              "(letter case aside). Nothing was replaced.")
            .arg(Quoted(table.NameView(moved)), Quoted(newName), Quoted(table.NameView(kept)));
    }
    return {};
}

// The English locale groups digits the same on every system; only exactly 1 takes the singular.
QString ReplacedText(qint64 occurrences, int entries) {
    const QLocale english(QLocale::English);
    return QStringLiteral("Replaced %1 %2 in %3 %4.")
        .arg(english.toString(occurrences),
             occurrences == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"),
             english.toString(entries),
             entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
}

} // namespace mReplace

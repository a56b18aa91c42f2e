// A generated reference and its translation, as a mod's pair would look, for
// the benchmarks of the review and of verbatel-cli check. The reference is a
// generated table whose values carry placeholders (one in five), prose
// percents (one in ten) and hotkeys (one in ten), and a few labels twice in
// another letter case. The translation keeps most of its labels in another
// order: 3% are missing, 2% more are its own, 1% differ in letter case, 0.2%
// come twice in another letter case, and of the rest 10% are left as in the
// reference, 4% are empty and the others translated with their placeholders
// (a "%s" now and then written "%ls", which takes the same), line breaks and
// hotkeys, of which 2% lose a placeholder and one in twenty its hotkey; some
// have spaces the game strips, a few a no-break space it keeps.
#pragma once

#include "Generate.h"
#include "mCSF.h"

#include <QString>
#include <random>
#include <vector>

namespace Generate {

// The text in another script, as a translation would be: Latin letters
// become Cyrillic ones, other letters the next character of their script.
inline QString Translated(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(0x0430 + (c.unicode() - 'a'));
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(0x0410 + (c.unicode() - 'A'));
        else if (c.isLetter())
            c = QChar(c.unicode() + 1);
    }
    return out;
}

// A name with its ASCII letters in the other case: "object:tANK12".
inline QString CaseTwin(const QString& name) {
    QString twin = name;
    for (QChar& c : twin) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return twin;
}

// Spaces the game strips (doubled, at an end), or now and then a no-break
// space at the end, which it keeps.
inline QString WithBlanks(std::mt19937_64& random, const QString& value) {
    switch (Below(random, 100)) {
    case 0:
    case 1:
        return value + QLatin1Char(' ');
    case 2:
    case 3: {
        QString doubled = value;
        const qsizetype space = doubled.indexOf(QLatin1Char(' '));
        if (space >= 0)
            doubled.insert(space, QLatin1Char(' '));
        return doubled;
    }
    case 4:
        return value + QChar(0x00A0);
    default:
        return value;
    }
}

inline void GeneratePair(int entries, const QString& tablePath, const QString& referencePath) {
    std::mt19937_64 random(7);
    const TCSF source = GenerateTable(entries, 1);
    static const char* const placeholders[] = {" %d", " %s", ": %d / %d", " %ls", " (%-5.2f)"};
    TCsfBuilder referenceBuilder;
    referenceBuilder.Reserve(qsizetype(entries) * 260);
    QList<QString> inserted(entries), names(entries), values(entries);
    std::vector<bool> prose(size_t(entries) + 1), hotkey(size_t(entries) + 1);
    for (int i = 1; i <= entries; ++i) {
        if (Below(random, 5) == 0)
            inserted[i - 1] = QLatin1String(placeholders[Below(random, 5)]);
        prose[size_t(i)] = Below(random, 10) == 0;
        hotkey[size_t(i)] = Below(random, 10) == 0;
        names[i - 1] = QString::fromLatin1(source.NameView(i));
        values[i - 1] = (hotkey[size_t(i)] ? QStringLiteral("&") : QString()) + source.Value(i) +
                        inserted[i - 1] +
                        (prose[size_t(i)] ? QStringLiteral(" +25% damage") : QString());
        referenceBuilder.Add(names[i - 1], values[i - 1]);
        if (Below(random, 1000) == 0)
            referenceBuilder.Add(CaseTwin(names[i - 1]), values[i - 1]);
    }
    TCSF reference;
    referenceBuilder.MakeTable(0, reference);
    reference.SaveToFile(referencePath);
    TCsfBuilder builder;
    builder.Reserve(qsizetype(entries) * 260);
    for (int at : Shuffled(entries, random)) {
        const int i = at + 1;
        const quint64 roll = Below(random, 100);
        if (roll < 3)
            continue;
        QString name = names[i - 1];
        if (roll < 4)
            name = name.toUpper();
        QString value;
        const quint64 kind = Below(random, 100);
        if (kind < 10) {
            value = values[i - 1];
        } else if (kind >= 14) {
            const bool keepsHotkey = hotkey[size_t(i)] && Below(random, 20) != 0;
            QString placeholder = kind < 16 ? QString() : inserted[i - 1];
            if (placeholder == QLatin1String(" %s") && Below(random, 3) == 0)
                placeholder = QStringLiteral(" %ls");
            value = WithBlanks(
                random, (keepsHotkey ? QStringLiteral("&") : QString()) +
                            Translated(source.Value(i)) + placeholder +
                            (prose[size_t(i)] ? QString::fromUtf8(" +25% урона") : QString()));
        }
        builder.Add(name, value);
        if (Below(random, 500) == 0)
            builder.Add(CaseTwin(name), value);
        if (Below(random, 50) == 0)
            builder.Add(QStringLiteral("NEW:") + name, ValueFor(random, i));
    }
    TCSF table;
    builder.MakeTable(0, table);
    table.SaveToFile(tablePath);
}

} // namespace Generate

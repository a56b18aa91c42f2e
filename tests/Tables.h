// Tables for the format tests, built from .csf bytes, and their entries in a
// form that compares entry by entry.
#pragma once

#include "Builders.h"
#include "mCSF.h"

#include <QStringList>
#include <QtTest>

// Each entry as "name | string count | value", in table order.
inline QStringList Entries(const TCSF& table) {
    QStringList entries;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const t_csf_stringheader entry = table.Entry(i);
        entries.append(QStringLiteral("%1 | %2 | %3")
                           .arg(QString::fromLatin1(entry.name))
                           .arg(entry.stringCount)
                           .arg(entry.value));
    }
    return entries;
}

// A new table of the language with these entries, added in turn.
inline TCSF TableOf(qint32 language, const QList<QPair<QByteArray, QString>>& entries) {
    TCSF table;
    table.NewTable(language);
    for (const auto& entry : entries)
        table.AddEntry(entry.first, entry.second);
    return table;
}

inline TCSF TableFrom(const CsfBuilder& built) {
    TCSF table;
    if (!table.LoadFromBytes(built.bytes))
        qFatal("the fixture is not a table");
    return table;
}

// What every text format holds: names in no order with Latin-1 letters and
// inner blanks, values in several scripts with line breaks, tabs, quotes,
// backslashes, commas, blanks at either end and characters beyond U+FFFF,
// names differing in letter case, and labels without a string.
inline CsfBuilder TextTableBytes() {
    CsfBuilder built;
    built.Header(9, 9)
        .Entry("GUI:Zebra", QStringLiteral("Plain text"))
        .Entry("GUI:Abc", QStringLiteral("two\nlines\n"))
        .Entry("MAP:Caf\xE9 au lait", QStringLiteral("Caf\u00E9, \"quoted\" \\ back\tslash"))
        .Entry("gui:abc", QStringLiteral("  blanks at both ends  "))
        .Entry("RU:Text", QStringLiteral("Привет, мир"))
        .Entry("KO:Text", QStringLiteral("보병을 훈련시키려면"))
        .Entry("ZH:Text", QStringLiteral("中文 \U0001F600 \U00020000"))
        .Label("GUI:NoString", 0)
        .Entry("GUI:Last", QStringLiteral("\n"));
    return built;
}

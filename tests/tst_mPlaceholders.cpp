/*
 * Runs data-driven Qt tests over mPlaceholders. Each _data method fills a table of rows, and its
 * partner fetches one row at a time and compares one result against that row. The rows decide
 * which printf-style sequences count as placeholders: flags, width, precision, one l or h modifier
 * and a set of conversion letters. They also decide which stray percent signs stay plain text. The
 * remaining tests check that cutting placeholders out leaves the rest of the text, that one found
 * placeholder yields its written form and its kind, and that Find leaves only its new findings in
 * a vector it is given again.
 */
#include "mPlaceholders.h"

#include <QtTest>

class TestPlaceholders : public QObject {
    Q_OBJECT

private slots:
    void placeholders_data();
    void placeholders();
    void withoutPlaceholders_data();
    void withoutPlaceholders();
    void kindIsModifierAndConversion_data();
    void kindIsModifierAndConversion();
    void findReusesAndEmpties();
};

// Each row pairs a text with the placeholders expected in it, in the order they appear; an empty
// list means every percent sign in that text is literal. A percent sign followed by a blank, a
// full stop, a line break, the end of the text or a letter outside the conversion set (o, D)
// starts no placeholder.
void TestPlaceholders::placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("plain") << "%d units" << QStringList{"%d"};
    QTest::newRow("each kind") << "%d %i %u %x %X %c %C %s %ls %hs %S %f"
                               << QStringList{"%d", "%i", "%u",  "%x",  "%X", "%c",
                                              "%C", "%s", "%ls", "%hs", "%S", "%f"};
    QTest::newRow("flags, width, precision")
        << "%-5.2f %05d %+d %.3s %10ls" << QStringList{"%-5.2f", "%05d", "%+d", "%.3s", "%10ls"};
    QTest::newRow("percent sign written twice") << "100%%" << QStringList();
    QTest::newRow("percent sign written twice before d") << "%%d" << QStringList();
    // Percent signs pair up from the left, so the first two here make one literal percent and the
    // third starts "%d"; in "%%d" the pair uses up both signs and the d is plain text.
    QTest::newRow("three percent signs") << "%%%d" << QStringList{"%d"};
    QTest::newRow("adjacent") << "%d%s" << QStringList{"%d", "%s"};
    QTest::newRow("percent before a blank") << "+25% damage" << QStringList();
    QTest::newRow("percent before a blank, then one")
        << "5% enemy value, %d left" << QStringList{"%d"};
    QTest::newRow("percent at the end") << "100%" << QStringList();
    QTest::newRow("percent before a full stop") << "Armor up by 100%." << QStringList();
    QTest::newRow("only a percent sign") << "%" << QStringList();
    QTest::newRow("percent, width, blank") << "%5 of them" << QStringList();
    QTest::newRow("percent before a letter that is no conversion") << "50%off" << QStringList();
    QTest::newRow("percent before a line break") << "50%\nmore" << QStringList();
    QTest::newRow("flag without conversion") << "%-" << QStringList();
    QTest::newRow("percent after digits, then text") << "%+25 damage" << QStringList();
    QTest::newRow("Cyrillic around")
        << QString::fromUtf8("Осталось %d из %d") << QStringList{"%d", "%d"};
    QTest::newRow("empty") << "" << QStringList();
    // Only one length modifier may stand before the conversion: "%l" ends before any conversion
    // and "%lld" has two modifiers, so neither counts.
    QTest::newRow("long modifier without conversion") << "%l" << QStringList();
    QTest::newRow("two modifiers") << "%lld" << QStringList();
    QTest::newRow("precision without digits") << "%.f" << QStringList{"%.f"};
    QTest::newRow("capital D is no conversion") << "%D" << QStringList();
}

// The whole list is compared, so order and repeats both matter; the Cyrillic row expects "%d"
// twice.
void TestPlaceholders::placeholders() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(mPlaceholders::Placeholders(text), found);
}

// The rest is the text with each placeholder cut out and nothing put in its place. Literal percent
// signs, doubled or single, are kept as written, so "100%%" stays "100%%".
void TestPlaceholders::withoutPlaceholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rest");
    QTest::newRow("none") << "Ready"
                          << "Ready";
    QTest::newRow("leading") << "%d left"
                             << " left";
    QTest::newRow("only placeholders") << "%s: %d"
                                       << ": ";
    QTest::newRow("percent signs stay") << "100%% of %d, 5% more"
                                        << "100%% of , 5% more";
    QTest::newRow("adjacent") << "a%d%sb"
                              << "ab";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlaceholders::withoutPlaceholders() {
    QFETCH(QString, text);
    QFETCH(QString, rest);
    QCOMPARE(mPlaceholders::WithoutPlaceholders(text), rest);
}

// Written runs from the percent sign through the conversion letter, and the kind keeps only
// modifier and conversion: "%10ls!" gives "%10ls" and "ls", and the trailing "!" belongs to
// neither.
void TestPlaceholders::kindIsModifierAndConversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain") << "x %d"
                           << "%d"
                           << "d";
    QTest::newRow("flags, width, precision") << "%-05.2f"
                                             << "%-05.2f"
                                             << "f";
    QTest::newRow("wide string") << "%10ls!"
                                 << "%10ls"
                                 << "ls";
    QTest::newRow("short") << "%hs"
                           << "%hs"
                           << "hs";
    QTest::newRow("capital S") << "%S"
                               << "%S"
                               << "S";
}

// Flags, width and precision change the look; the kind is what the game
// takes from its arguments.
void TestPlaceholders::kindIsModifierAndConversion() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    std::vector<TPlaceholder> found;
    mPlaceholders::Find(text, found);
    QCOMPARE(found.size(), size_t(1));
    // Both are read from the text the record was found in, so the same text is passed with the
    // record.
    QCOMPARE(mPlaceholders::Written(text, found[0]).toString(), written);
    QCOMPARE(mPlaceholders::Kind(text, found[0]).toString(), kind);
}

// The at field is the offset of the percent sign, so the "%s" in "%d %s" starts at 3, after "%d"
// and the blank. The same vector is then used for a text with no placeholders and must come back
// empty rather than keep the two earlier findings.
void TestPlaceholders::findReusesAndEmpties() {
    std::vector<TPlaceholder> found;
    mPlaceholders::Find(u"%d %s", found);
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[1].at, qsizetype(3));
    mPlaceholders::Find(u"none", found);
    QVERIFY(found.empty());
}

// No application object is made, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestPlaceholders)
#include "tst_mPlaceholders.moc"

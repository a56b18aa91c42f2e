#include "mChecks.h"

#include "Builders.h"

#include <QtTest>

namespace {

// "kind: detail" for each problem, in order.
QStringList Described(const QList<mChecks::TProblem>& problems) {
    QStringList lines;
    for (const mChecks::TProblem& problem : problems)
        lines.append(mChecks::KindName(problem.kind) + QStringLiteral(": ") + problem.detail);
    return lines;
}

TCSF Loaded(const QByteArray& bytes) {
    TCSF table;
    if (!table.LoadFromBytes(bytes))
        qFatal("the fixture is not a table");
    return table;
}

TCSF TableOf(const QList<QPair<QByteArray, QString>>& entries) {
    CsfBuilder csf;
    csf.Header(qint32(entries.size()), qint32(entries.size()));
    for (const auto& entry : entries)
        csf.Entry(entry.first, entry.second);
    return Loaded(csf.bytes);
}

} // namespace

class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void kindTableRoundTrips();
    void compareWithReference_data();
    void compareWithReference();
    void checksOnTheTableAlone_data();
    void checksOnTheTableAlone();
    void checkEntryFillsPositionAndLabel();
    void checkTableSortsAndAgreesWithCheckEntry();
    void manyLabelsOfOneNameStayShort();
    void bytesBeyondTheHeaderCountAreReported();
    void inconsistentTranslations_data();
    void inconsistentTranslations();
};

// Every kind has one line in the table, at its own place, and its name
// leads back to it; the names stand in the order of the kinds, so that a
// sort by kind is a sort by the names printed.
void TestChecks::kindTableRoundTrips() {
    QSet<QString> names;
    for (size_t i = 0; i < mChecks::Kinds.size(); ++i) {
        const mChecks::TKindInfo& info = mChecks::Kinds[i];
        QCOMPARE(size_t(info.kind), i);
        QCOMPARE(&mChecks::InfoOf(info.kind), &info);
        const QString name = mChecks::KindName(info.kind);
        QVERIFY(!name.isEmpty());
        QCOMPARE(mChecks::KindNamed(name), std::optional<TProblemKind>(info.kind));
        names.insert(name);
        if (i > 0)
            QVERIFY2(QLatin1String(mChecks::Kinds[i - 1].name) < name, info.name);
    }
    QCOMPARE(names.size(), qsizetype(mChecks::Kinds.size()));
    QCOMPARE(mChecks::KindNamed(u"Placeholder"), std::nullopt);
    QCOMPARE(mChecks::KindNamed(u""), std::nullopt);
    QCOMPARE(mChecks::KindNamed(u"trailing-bytes "), std::nullopt);
    QVERIFY(mChecks::InfoOf(TProblemKind::Hotkey).againstReference);
    QVERIFY(!mChecks::InfoOf(TProblemKind::CaseDuplicate).againstReference);
}

void TestChecks::compareWithReference_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("agrees") << "%d units, %s"
                            << "%d Einheiten, %s" << QStringList();
    QTest::newRow("kind differs") << "%d units"
                                  << "%s Einheiten"
                                  << QStringList{"placeholder: %d expected, %s found"};
    // UnicodeString::format, Microsoft's wide vswprintf: %s and %ls take a
    // wide text, %S and %hs a narrow one; %c and %lc a wide character, %C
    // and %hc a narrow one.
    QTest::newRow("wide text written two ways") << "Player %ls"
                                                << "Spieler %s" << QStringList();
    QTest::newRow("narrow text written two ways") << "Map %hs"
                                                  << "Karte %S" << QStringList();
    QTest::newRow("wide against narrow text")
        << "Player %s"
        << "Spieler %hs" << QStringList{"placeholder: %s expected, %hs found"};
    QTest::newRow("narrow text with l is wide")
        << "Player %lS"
        << "Spieler %S" << QStringList{"placeholder: %lS expected, %S found"};
    QTest::newRow("characters written two ways") << "Key %c, %C"
                                                 << "Taste %lc, %hc" << QStringList();
    QTest::newRow("missing") << "%s has %d"
                             << "%s hat" << QStringList{"placeholder: missing %d"};
    QTest::newRow("extra") << "Ready"
                           << "Bereit %d" << QStringList{"placeholder: extra %d"};
    QTest::newRow("missing and extra")
        << "%d %d"
        << "%s" << QStringList{"placeholder: missing %d %d; extra %s"};
    QTest::newRow("order swapped")
        << "%s has %d"
        << "%d hat %s" << QStringList{"placeholder: order: %s %d expected, %d %s found"};
    QTest::newRow("flags, width and precision may differ") << "%-5.2f"
                                                           << "%.1f" << QStringList();
    QTest::newRow("percent written twice is text") << "%%d"
                                                   << "%d" << QStringList{"placeholder: extra %d"};
    QTest::newRow("prose percents") << "+25% damage"
                                    << "+25 % Schaden" << QStringList();
    QTest::newRow("prose percent against none") << "5% enemy value"
                                                << "5 Prozent" << QStringList();
    QTest::newRow("percent written twice, spaced") << "%d%%"
                                                   << "%d %%" << QStringList();
    QTest::newRow("hotkeys in both") << "&Build"
                                     << "&Bauen" << QStringList();
    QTest::newRow("hotkey letter may differ") << "R&D"
                                              << "F&E" << QStringList();
    QTest::newRow("hotkey dropped")
        << "&Build"
        << "Bauen" << QStringList{"hotkey: &B in the reference, none here"};
    QTest::newRow("hotkey added") << "Build"
                                  << "&Bauen"
                                  << QStringList{"hotkey: &B here, none in the reference"};
    QTest::newRow("doubled ampersand is text")
        << "&&Build"
        << "&Bauen" << QStringList{"hotkey: &B here, none in the reference"};
    QTest::newRow("ampersands as text on both sides") << "Search && Destroy"
                                                      << "Suchen & Zerstören" << QStringList();
    QTest::newRow("ampersand at the end is text") << "Rock &"
                                                  << "Fels" << QStringList();
    QTest::newRow("ampersand before a line break is text") << "A&\nB"
                                                           << "C\nD" << QStringList();
    QTest::newRow("line breaks") << "one\ntwo"
                                 << "eins zwei" << QStringList{"line-breaks: 1 expected, 0 found"};
    QTest::newRow("line breaks added") << "one"
                                       << "\neins\n"
                                       << QStringList{"line-breaks: 0 expected, 2 found"};
    // GameText.cpp, stripSpaces: of the spaces (U+0020) at the ends, after
    // another one and beside a line break or a tab, the game shows none.
    QTest::newRow("spaces the game strips at both ends") << " x"
                                                         << "x " << QStringList();
    QTest::newRow("a space after a tab is stripped")
        << "Text"
        << "Text\t " << QStringList{"blanks: trailing: 0 blanks expected, 1 blank found"};
    QTest::newRow("a tab the game keeps")
        << "\tText"
        << "Text" << QStringList{"blanks: leading: 1 blank expected, 0 blanks found"};
    QTest::newRow("blanks inside do not count") << "a b"
                                                << "a  b" << QStringList();
    QTest::newRow("ideographic and no-break spaces are shown")
        << QString::fromUtf8(" x ") << QString::fromUtf8("\u3000x\u00A0")
        << QStringList{"blanks: leading: 0 blanks expected, 1 blank found; trailing: 0 blanks "
                       "expected, 1 blank found"};
    QTest::newRow("spaces beside a line break") << "a\nb"
                                                << "a \n b" << QStringList();
    QTest::newRow("empty") << "Text"
                           << "" << QStringList{"empty: the reference has text"};
    QTest::newRow("empty hides the other checks")
        << "&Go %d\n"
        << "" << QStringList{"empty: the reference has text"};
    QTest::newRow("both empty") << ""
                                << "" << QStringList();
    QTest::newRow("text where the reference is empty") << ""
                                                       << "Text" << QStringList();
    QTest::newRow("several at once")
        << "%d\n&Go"
        << "Los\u00A0"
        << QStringList{"placeholder: missing %d", "hotkey: &G in the reference, none here",
                       "line-breaks: 1 expected, 0 found",
                       "blanks: trailing: 0 blanks expected, 1 blank found"};
}

void TestChecks::compareWithReference() {
    QFETCH(QString, reference);
    QFETCH(QString, value);
    QFETCH(QStringList, problems);
    QCOMPARE(Described(mChecks::CompareWithReference(value, reference)), problems);
}

void TestChecks::checksOnTheTableAlone_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("problems");
    const auto one = [](const QString& value) {
        return CsfBuilder().Header(1, 1).Entry("A", value).bytes;
    };
    QTest::newRow("clean") << one("a\tb\nc") << 1 << QStringList();
    QTest::newRow("control character") << one(QStringLiteral("a\x01z")) << 1
                                       << QStringList{"control-character: U+0001 at character 2"};
    QTest::newRow("several control characters")
        << one(QStringLiteral("\x07x\x1b")) << 1
        << QStringList{"control-character: U+0007 at character 1 (2 in all)"};
    QTest::newRow("line break as CR LF") << one(QStringLiteral("a\r\nb")) << 1 << QStringList();
    QTest::newRow("lone CR") << one(QStringLiteral("a\rb")) << 1
                             << QStringList{"control-character: U+000D at character 2"};
    QTest::newRow("delete") << one(QStringLiteral("a\x7f")) << 1
                            << QStringList{"control-character: U+007F at character 2"};
    QTest::newRow("C1 control") << one(QString(QChar(0x85))) << 1
                                << QStringList{"control-character: U+0085 at character 1"};
    QTest::newRow("no-break space is no control")
        << one(QString(QChar(0xA0))) << 1 << QStringList();
    QTest::newRow("no string: an empty value")
        << CsfBuilder().Header(1, 0).Label("A", 0).bytes << 1 << QStringList();
    QTest::newRow("two strings")
        << CsfBuilder().Header(1, 2).Label("A", 2).String("x").String("y").bytes << 1
        << QStringList{"string-count: 2 strings, one expected"};
    const QByteArray cased = CsfBuilder()
                                 .Header(4, 4)
                                 .Entry("GUI:OK", "a")
                                 .Entry("GUI:Yes", "b")
                                 .Entry("gui:ok", "c")
                                 .Entry("Gui:Ok", "d")
                                 .bytes;
    QTest::newRow("case duplicate, first")
        << cased << 1 << QStringList{"case-duplicate: also gui:ok (entry 3), Gui:Ok (entry 4)"};
    QTest::newRow("case duplicate, later")
        << cased << 4 << QStringList{"case-duplicate: also GUI:OK (entry 1), gui:ok (entry 3)"};
    QTest::newRow("no duplicate") << cased << 2 << QStringList();
    QTest::newRow("same spelling twice")
        << CsfBuilder().Header(2, 2).Entry("A", "x").Entry("A", "y").bytes << 2
        << QStringList{"case-duplicate: also A (entry 1)"};
    CsfBuilder six;
    six.Header(6, 6);
    for (const char* name : {"A", "a", "A", "a", "A", "a"})
        six.Entry(name, "x");
    QTest::newRow("large group, first: a few named")
        << six.bytes << 1
        << QStringList{"case-duplicate: also a (entry 2), A (entry 3), a (entry 4) and 2 more"};
    QTest::newRow("large group, later")
        << six.bytes << 5
        << QStringList{"case-duplicate: also A (entry 1), a (entry 2), A (entry 3) and 2 more"};
    const QByteArray longName(5 << 20, 'N');
    QTest::newRow("long names are cut")
        << CsfBuilder().Header(2, 2).Entry(longName, "x").Entry(longName, "y").bytes << 1
        << QStringList{"case-duplicate: also " + QString(80, u'N') + "... (entry 2)"};
}

void TestChecks::checksOnTheTableAlone() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, position);
    QFETCH(QStringList, problems);
    const TCSF table = Loaded(bytes);
    QCOMPARE(Described(mChecks::CheckEntry(table, position, nullptr, 0)), problems);
    const QList<mChecks::TProblem> all = mChecks::CheckTable(table, nullptr, nullptr);
    QStringList atPosition;
    for (const mChecks::TProblem& problem : all)
        if (problem.position == position)
            atPosition.append(mChecks::KindName(problem.kind) + QStringLiteral(": ") +
                              problem.detail);
    QCOMPARE(atPosition, problems);
}

void TestChecks::checkEntryFillsPositionAndLabel() {
    const TCSF reference = TableOf({{"GUI:Score", "Score: %d"}});
    TCSF table = TableOf({{"Gui:Other", "x"}, {"gui:SCORE", "Punkte:\x01"}});
    const QList<mChecks::TProblem> problems = mChecks::CheckEntry(table, 2, &reference, 1);
    QCOMPARE(Described(problems),
             (QStringList{"placeholder: missing %d", "control-character: U+0001 at character 8"}));
    for (const mChecks::TProblem& problem : problems) {
        QCOMPARE(problem.position, 2);
        QCOMPARE(problem.label, QByteArray("gui:SCORE"));
    }
    // An edited entry is checked as it now is.
    table.SetValue(2, QStringLiteral("Punkte: %d"));
    QVERIFY(mChecks::CheckEntry(table, 2, &reference, 1).isEmpty());
}

void TestChecks::checkTableSortsAndAgreesWithCheckEntry() {
    // Names shared in the table: the nth of a name is checked against the
    // reference's nth.
    const TCSF reference =
        TableOf({{"B", "%d &Go"}, {"a", "Text"}, {"C", "x"}, {"b", "%d &Go"}, {"A", "y"}});
    const TCSF table =
        TableOf({{"b", "Los"}, {"a", ""}, {"Only", "\x02"}, {"B", "%s"}, {"C", "x"}, {"A", "y\t"}});
    TReferenceMatch match;
    match.Match(table, reference);
    const QList<mChecks::TProblem> problems = mChecks::CheckTable(table, &reference, &match);
    QStringList lines;
    for (const mChecks::TProblem& problem : problems)
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(QString::fromLatin1(problem.label))
                         .arg(problem.position)
                         .arg(mChecks::KindName(problem.kind)));
    // By stored bytes: capitals before small letters; then position, then kind.
    QCOMPARE(lines,
             (QStringList{"A 6 blanks", "A 6 case-duplicate", "B 4 case-duplicate", "B 4 hotkey",
                          "B 4 inconsistent", "B 4 placeholder", "Only 3 control-character",
                          "a 2 case-duplicate", "a 2 empty", "b 1 case-duplicate", "b 1 hotkey",
                          "b 1 inconsistent", "b 1 placeholder"}));
    // An entry alone cannot know the other translations of its reference text.
    for (int i = 1; i <= table.LabelCount(); ++i) {
        QStringList fromEntry, fromTable;
        for (const mChecks::TProblem& problem :
             mChecks::CheckEntry(table, i, &reference, match.ReferenceOf(i)))
            fromEntry.append(mChecks::KindName(problem.kind) + problem.detail);
        for (const mChecks::TProblem& problem : problems)
            if (problem.position == i && problem.kind != TProblemKind::Inconsistent)
                fromTable.append(mChecks::KindName(problem.kind) + problem.detail);
        fromEntry.sort();
        QCOMPARE(fromTable, fromEntry);
    }
}

// Ten thousand labels of one name: each is reported once, with a few of the
// others named, by the table's walk and by the window's call alike.
void TestChecks::manyLabelsOfOneNameStayShort() {
    constexpr int count = 10000;
    TCsfBuilder built;
    for (int i = 0; i < count; ++i)
        built.Add(i % 2 ? u"GUI:Same" : u"gui:same", u"x");
    TCSF table;
    built.MakeTable(0, table);
    const QList<mChecks::TProblem> problems = mChecks::CheckTable(table, nullptr, nullptr);
    QCOMPARE(problems.size(), qsizetype(count));
    for (const mChecks::TProblem& problem : problems) {
        QVERIFY(problem.detail.endsWith(QStringLiteral(" and 9,996 more")));
        QVERIFY(problem.detail.size() < 200);
    }
    QCOMPARE(Described(mChecks::CheckEntry(table, count, nullptr, 0)),
             QStringList{"case-duplicate: also gui:same (entry 1), GUI:Same (entry 2), gui:same "
                         "(entry 3) and 9,996 more"});
}

void TestChecks::bytesBeyondTheHeaderCountAreReported() {
    const TCSF table = Loaded(CsfBuilder().Header(1, 2).Entry("A", "a").Entry("B", "b").bytes);
    const QList<mChecks::TProblem> problems = mChecks::CheckTable(table, nullptr, nullptr);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].position, 0);
    QCOMPARE(mChecks::KindName(problems[0].kind), QStringLiteral("trailing-bytes"));
    QVERIFY(mChecks::InfoOf(problems[0].kind).ofTable);
    QCOMPARE(problems[0].detail,
             QStringLiteral("the header announces 1 label(s); 23 byte(s) follow "
                            "the last of them (1 label record(s)), which the "
                            "game does not read"));
}

void TestChecks::inconsistentTranslations_data() {
    using TEntries = QList<QPair<QByteArray, QString>>;
    QTest::addColumn<TEntries>("reference");
    QTest::addColumn<TEntries>("table");
    QTest::addColumn<QStringList>("found"); // "LABEL: detail" of the inconsistent problems
    const TEntries mediums{{"A", "Medium"}, {"B", "Medium"}, {"C", "Medium"}, {"D", "Hard"}};
    QTest::newRow("agree") << mediums << TEntries{{"A", "Mittel"}, {"B", "Mittel"}, {"D", "Mittel"}}
                           << QStringList();
    QTest::newRow("two ways") << mediums
                              << TEntries{{"A", "Mittel"}, {"B", "Mittel"}, {"C", "Normal"}}
                              << QStringList{
                                     "A: \"Medium\" is also translated \"Normal\" (C, entry 3)",
                                     "B: \"Medium\" is also translated \"Normal\" (C, entry 3)",
                                     "C: \"Medium\" is also translated \"Mittel\" (A, entry 1)"};
    // Untranslated labels (empty, or the reference's text) are not translations.
    QTest::newRow("untranslated ones do not count")
        << mediums << TEntries{{"A", "Mittel"}, {"B", ""}, {"C", "Medium"}} << QStringList();
    QTest::newRow("same translation, other reference texts")
        << mediums << TEntries{{"C", "Mittel"}, {"D", "Mittel"}} << QStringList();
    QTest::newRow("empty reference text")
        << TEntries{{"A", ""}, {"B", ""}} << TEntries{{"A", "x"}, {"B", "y"}} << QStringList();
    QTest::newRow("paired by name, in any order")
        << mediums << TEntries{{"c", "Normal"}, {"a", "Mittel"}}
        << QStringList{"a: \"Medium\" is also translated \"Normal\" (c, entry 1)",
                       "c: \"Medium\" is also translated \"Mittel\" (a, entry 2)"};
    TEntries many, manyHere;
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "L" + QByteArray::number(i);
        many.append({name, "OK"});
        manyHere.append({name, QStringLiteral("v%1").arg(i % 5)});
    }
    QTest::newRow("a few named")
        << many << manyHere
        << QStringList{"L0: \"OK\" is also translated \"v1\" (L1, entry 2), \"v2\" (L2, entry "
                       "3), \"v3\" (L3, entry 4) and 1 more way(s)",
                       "L1: \"OK\" is also translated \"v0\" (L0, entry 1), \"v2\" (L2, entry "
                       "3), \"v3\" (L3, entry 4) and 1 more way(s)",
                       "L2: \"OK\" is also translated \"v0\" (L0, entry 1), \"v1\" (L1, entry "
                       "2), \"v3\" (L3, entry 4) and 1 more way(s)",
                       "L3: \"OK\" is also translated \"v0\" (L0, entry 1), \"v1\" (L1, entry "
                       "2), \"v2\" (L2, entry 3) and 1 more way(s)",
                       "L4: \"OK\" is also translated \"v0\" (L0, entry 1), \"v1\" (L1, entry "
                       "2), \"v2\" (L2, entry 3) and 1 more way(s)",
                       "L5: \"OK\" is also translated \"v1\" (L1, entry 2), \"v2\" (L2, entry "
                       "3), \"v3\" (L3, entry 4) and 1 more way(s)"};
}

void TestChecks::inconsistentTranslations() {
    using TEntries = QList<QPair<QByteArray, QString>>;
    QFETCH(TEntries, reference);
    QFETCH(TEntries, table);
    QFETCH(QStringList, found);
    const TCSF referenceTable = TableOf(reference), translation = TableOf(table);
    TReferenceMatch match;
    match.Match(translation, referenceTable);
    QStringList lines;
    for (const mChecks::TProblem& problem :
         mChecks::CheckTable(translation, &referenceTable, &match)) {
        if (problem.kind == TProblemKind::Inconsistent)
            lines.append(QString::fromLatin1(problem.label) + QStringLiteral(": ") +
                         problem.detail);
    }
    QCOMPARE(lines, found);
    QVERIFY(mChecks::InfoOf(TProblemKind::Inconsistent).againstReference);
}

QTEST_GUILESS_MAIN(TestChecks)
#include "tst_mChecks.moc"

/*
 * Checks how TLatin1Lines words its note about lines that were not UTF-8, and how TReadReport
 * gathers notes and writes them out with a file name in front. Lines are added by line and byte
 * number. The note names up to three of them and counts the rest. AddTo appends that note after
 * any notes the report already holds, and adds nothing when there is no note.
 */
#include "mReadReport.h"

#include <QtTest>

class TestReadReport : public QObject {
    Q_OBJECT

private slots:
    void namesLatin1Lines_data();
    void namesLatin1Lines();
    void linesNameTheFile();
};

void TestReadReport::namesLatin1Lines_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("note");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "Line 2, byte 5 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("two") << 2
                         << "Line 2, byte 5 and line 4, byte 6 are not UTF-8: they were read as "
                            "Latin-1.";
    QTest::newRow("three") << 3
                           << "Line 2, byte 5; line 4, byte 6 and line 6, byte 7 are not UTF-8: "
                              "they were read as Latin-1.";
    QTest::newRow("four") << 4
                          << "Line 2, byte 5; line 4, byte 6; line 6, byte 7 and 1 more line are "
                             "not UTF-8: they were read as Latin-1.";
    QTest::newRow("many") << 1000
                          << "Line 2, byte 5; line 4, byte 6; line 6, byte 7 and 997 more lines "
                             "are not UTF-8: they were read as Latin-1.";
}

void TestReadReport::namesLatin1Lines() {
    QFETCH(int, lines);
    QFETCH(QString, note);
    TLatin1Lines latin1;
    for (int i = 1; i <= lines; ++i)
        latin1.Add(2 * i, 4 + i);
    QCOMPARE(latin1.Count(), lines);
    QCOMPARE(latin1.Note(), note);
    TReadReport report;
    report.Add(QStringLiteral("an earlier note"));
    latin1.AddTo(&report);
    // A null report must be accepted; the comparison below shows the note reached the real report
    // once.
    latin1.AddTo(nullptr);
    QCOMPARE(report.Notes(),
             QStringList{"an earlier note"} + (note.isEmpty() ? QStringList() : QStringList{note}));
}

void TestReadReport::linesNameTheFile() {
    TReadReport report;
    QVERIFY(report.IsEmpty());
    // An empty report gives no lines at all; otherwise each note becomes "file: note", in the
    // order added.
    QCOMPARE(report.Lines(QStringLiteral("a.str")), QStringList());
    report.Add(QStringLiteral("one"));
    report.Add(QStringLiteral("two"));
    QVERIFY(!report.IsEmpty());
    QCOMPARE(report.Lines(QStringLiteral("a.str")), (QStringList{"a.str: one", "a.str: two"}));
}

QTEST_GUILESS_MAIN(TestReadReport)
#include "tst_mReadReport.moc"

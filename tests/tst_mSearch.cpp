/*
 * Checks mSearch::SearchEntries. It takes a count of values, a current line, a skip offset within
 * that line, the search options and a callback that returns the value at an index, and it reports
 * the line, start and length of the next match, or line -1. The data rows pin down direction, how
 * skip applies, case folding across several scripts and the empty cases. findsEveryMatchInTurn
 * feeds each match back in as the next starting point, the way a repeated find does.
 */
#include "mSearch.h"

#include <QtTest>

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void searchEntries_data();
    void searchEntries();
    void findsEveryMatchInTurn();
};

void TestSearch::searchEntries_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upwards");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("start");
    // "bc" sits at offset 1 in both values, so in the rows that share them the expected line alone
    // shows which value the search settled on.
    const QStringList two = {"abc", "xbcx"};
    QTest::newRow("down, current line") << two << 0 << 0 << "bc" << false << false << 0 << 1;
    QTest::newRow("down, after the match") << two << 0 << 3 << "bc" << false << false << 1 << 1;
    QTest::newRow("down from the last line") << two << 1 << 3 << "bc" << false << false << -1 << 0;
    QTest::newRow("up from line 0 looks at line 0 only")
        << QStringList{"abc", "zz"} << 0 << 0 << "zz" << true << false << -1 << 0;
    QTest::newRow("up, lines above")
        << QStringList{"zz", "a", "b"} << 2 << 0 << "zz" << true << false << 0 << 0;
    // "ab" occurs at 0 and 3 in "ab ab". With skip 2 the expected start is 3, so on the current
    // line an upward search here takes the match at or after skip, not the earlier one at 0.
    QTest::newRow("up, right of the last match first")
        << QStringList{"x", "ab ab"} << 1 << 2 << "ab" << true << false << 1 << 3;
    QTest::newRow("skip only on the current line")
        << QStringList{"ab", "ab"} << 0 << 2 << "ab" << false << false << 1 << 0;
    QTest::newRow("capitals find lower case")
        << QStringList{"one Two"} << 0 << 0 << "TWO" << false << false << 0 << 4;
    QTest::newRow("case-sensitive")
        << QStringList{"one Two", "TWO"} << 0 << 0 << "TWO" << false << true << 1 << 0;
    // Offsets count UTF-16 units: "Да. " is four of them, so "Всегда" begins at 4.
    QTest::newRow("Cyrillic capitals fold")
        << QStringList{QString::fromUtf8("Да. Всегда")} << 0 << 0 << QString::fromUtf8("всегда")
        << false << false << 0 << 4;
    QTest::newRow("Cyrillic kept when case counts")
        << QStringList{QString::fromUtf8("Всегда")} << 0 << 0 << QString::fromUtf8("всегда")
        << false << true << -1 << 0;
    QTest::newRow("Greek final sigma folds with sigma")
        << QStringList{QString::fromUtf8("ΛΟΓΟΣ")} << 0 << 0 << QString::fromUtf8("λογος") << false
        << false << 0 << 0;
    QTest::newRow("Latin-1 capitals fold") << QStringList{QString::fromUtf8("x ÉTÉ")} << 0 << 0
                                           << QString::fromUtf8("été") << false << false << 0 << 2;
    // Each of these letters takes two UTF-16 units, so start 2 falls just after "a ", and the
    // expected length is text.size(), which is 4.
    QTest::newRow("letters beyond the basic plane")
        << QStringList{QString::fromUtf8("a 𐐀𐐁")} << 0 << 0 << QString::fromUtf8("𐐨𐐩") << false
        << false << 0 << 2;
    QTest::newRow("Korean") << QStringList{QString::fromUtf8("안녕하세요")} << 0 << 0
                            << QString::fromUtf8("하세") << false << true << 0 << 2;
    // Start 13 is "first" (5) plus the newline (1) plus "second " (7). Offsets run through the
    // whole value, not per line within it.
    QTest::newRow("multi-line value")
        << QStringList{"first\nsecond line"} << 0 << 0 << "line" << false << false << 0 << 13;
    // A match that starts exactly at the skip offset counts: skip 1 in "AAA" gives start 1.
    QTest::newRow("adjacent matches")
        << QStringList{"AAA"} << 0 << 1 << "A" << false << true << 0 << 1;
    QTest::newRow("no match") << two << 0 << 0 << "q" << false << false << -1 << 0;
    // With no values the current line is -1, and the search must still report no match.
    QTest::newRow("empty table") << QStringList() << -1 << 0 << "a" << false << false << -1 << 0;
    QTest::newRow("empty text") << two << 0 << 0 << "" << false << false << -1 << 0;
    QTest::newRow("skip beyond the value") << two << 0 << 10 << "bc" << false << false << 1 << 1;
}

void TestSearch::searchEntries() {
    QFETCH(QStringList, values);
    QFETCH(int, current);
    QFETCH(int, skip);
    QFETCH(QString, text);
    QFETCH(bool, upwards);
    QFETCH(bool, caseSensitive);
    QFETCH(int, line);
    QFETCH(int, start);
    const mSearch::TSearchMatch match =
        mSearch::SearchEntries(int(values.size()), current, skip, {text, upwards, caseSensitive},
                               [&](int q) { return values[q]; });
    QCOMPARE(match.line, line);
    // Start and length mean nothing without a match, so they are compared only for a found line.
    // The length must equal the searched text's length in UTF-16 units, even where case folding
    // matched other letters.
    if (line >= 0) {
        QCOMPARE(match.start, start);
        QCOMPARE(match.length, text.size());
    }
}

// Resuming right after each match finds every match once, adjacent ones too.
void TestSearch::findsEveryMatchInTurn() {
    const QStringList values = {"aaXaa", "", "aaa"};
    const mSearch::TSearchOptions options{"aa", false, true};
    QList<QPair<int, int>> found;
    int current = 0;
    int skip = 0;
    for (;;) {
        const auto match = mSearch::SearchEntries(int(values.size()), current, skip, options,
                                                  [&](int q) { return values[q]; });
        if (match.line < 0)
            break;
        found.append({match.line, match.start});
        current = match.line;
        skip = match.start + match.length;
    }
    QCOMPARE(found, (QList<QPair<int, int>>{{0, 0}, {0, 3}, {2, 0}}));
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_mSearch.moc"

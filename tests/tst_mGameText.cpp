#include "mGameText.h"

#include <QtTest>

class TestGameText : public QObject {
    Q_OBJECT

private slots:
    void strippedSpaces_data();
    void strippedSpaces();
};

// GameText.cpp, stripSpaces: what the game keeps of a text's spaces.
void TestGameText::strippedSpaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends and runs") << "  a  b  "
                                   << "a b";
    QTest::newRow("beside a line break") << "a \n b"
                                         << "a\nb";
    QTest::newRow("beside tabs, which stay") << "a\t \tb"
                                             << "a\t\tb";
    QTest::newRow("between line breaks") << "\n \n"
                                         << "\n\n";
    QTest::newRow("spaces only") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no-break and ideographic spaces stay")
        << QStringLiteral("\u00A0a\u3000") << QStringLiteral("\u00A0a\u3000");
    QTest::newRow("CR stays") << "a\r\nb"
                              << "a\r\nb";
    QTest::newRow("a space after a no-break space stays")
        << QStringLiteral("a\u00A0 b") << QStringLiteral("a\u00A0 b");
}

void TestGameText::strippedSpaces() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(mGameText::StrippedSpaces(text), shown);
}

QTEST_GUILESS_MAIN(TestGameText)
#include "tst_mGameText.moc"

/*
 * Checks mGameText's text helpers: StrippedSpaces, which keeps only the spaces a text shows once
 * read; HotkeyOf, which finds the byte a marked text binds as its key; IsUsableKey, which says
 * whether a key press can give that byte; and KeyName, which names a key byte for display.
 * hotkeyOf chains the two key helpers and asks IsUsableKey only when HotkeyOf found a key.
 */
#include "mGameText.h"

#include <QtTest>

class TestGameText : public QObject {
    Q_OBJECT

private slots:
    void strippedSpaces_data();
    void strippedSpaces();
    void hotkeyOf_data();
    void hotkeyOf();
    void keyName_data();
    void keyName();
};

// GameText.cpp, stripSpaces: what the game keeps of a text's spaces.
void TestGameText::strippedSpaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends and runs") << "  a  b  "
                                   << "a b";
    QTest::newRow("beside a line break") << "a \n b"
                                         << "a\nb";
    // Only the space U+0020 is stripped: the space between the tabs goes, and the tabs stay.
    QTest::newRow("beside tabs, which stay") << "a\t \tb"
                                             << "a\t\tb";
    QTest::newRow("between line breaks") << "\n \n"
                                         << "\n\n";
    QTest::newRow("spaces only") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // Neither of these counts as a space to strip, at the ends or anywhere else.
    QTest::newRow("no-break and ideographic spaces stay")
        << QStringLiteral("\u00A0a\u3000") << QStringLiteral("\u00A0a\u3000");
    QTest::newRow("CR stays") << "a\r\nb"
                              << "a\r\nb";
    // A single space is kept: a no-break space beside it does not turn it into a run.
    QTest::newRow("a space after a no-break space stays")
        << QStringLiteral("a\u00A0 b") << QStringLiteral("a\u00A0 b");
}

void TestGameText::strippedSpaces() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(mGameText::StrippedSpaces(text), shown);
}

// HotKey.cpp, searchHotKey and addHotKey; Keyboard.cpp, initKeyNames (the
// US table): the key a text binds, and whether a key press can give it.
void TestGameText::hotkeyOf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key"); // empty: no key
    QTest::addColumn<bool>("usable");
    QTest::newRow("first letter") << "&Build"
                                  << "b" << true;
    QTest::newRow("inside a word") << "Bu&ild"
                                   << "i" << true;
    QTest::newRow("only the first marker counts") << "&Go &Stop"
                                                  << "g" << true;
    // The ampersand needs Shift on the US table, so it is bound but not usable.
    QTest::newRow("double marker binds the ampersand") << "&&Go"
                                                       << "&" << false;
    // The marker binds whatever unit follows it, even a space.
    QTest::newRow("marker before a blank binds the space bar") << "Save & Load"
                                                               << " " << true;
    // A marker with nothing after it binds nothing.
    QTest::newRow("marker at the end") << "End&"
                                       << "" << false;
    QTest::newRow("none") << "Build"
                          << "" << false;
    QTest::newRow("bracketed form of Asian tables") << QStringLiteral("建造(&T)") << "t" << true;
    // Ä, U+00C4, keeps its byte 0xC4, which no key gives.
    QTest::newRow("Latin-1 letter keeps its byte, no key gives it")
        << QStringLiteral("&Ärger") << QStringLiteral("Ä") << false;
    // с is U+0441; its low byte 0x41 is 'A', which is then lower-cased to 'a'.
    QTest::newRow("Cyrillic small es cuts to A, lower-cased")
        << QStringLiteral("&строить") << "a" << true;
    // б is U+0431, cut to 0x31, which is '1'.
    QTest::newRow("Cyrillic small be cuts to 1") << QStringLiteral("&б") << "1" << true;
    // С is U+0421, cut to 0x21, which is '!' and needs Shift.
    QTest::newRow("Cyrillic capital es cuts to a shifted key")
        << QStringLiteral("&Ст") << "!" << false;
    // 가, U+AC00, has the low byte 0, which counts as no key.
    QTest::newRow("low byte zero gives no key") << QStringLiteral("&가") << "" << false;
    QTest::newRow("digit") << "&1 Player"
                           << "1" << true;
    QTest::newRow("slash is an unshifted key") << "&/"
                                               << "/" << true;
    // Ы is U+042B, cut to 0x2B, which is '+' and counts as usable through the keypad.
    QTest::newRow("Cyrillic capital yery cuts to the keypad's plus")
        << QStringLiteral("&Ыы") << "+" << true;
    QTest::newRow("marker before a line break binds Enter") << "A&\nB"
                                                            << "\n"
                                                            << true;
    QTest::newRow("marker before a tab binds Tab") << "A&\tB"
                                                   << "\t" << true;
}

void TestGameText::hotkeyOf() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, usable);
    const std::optional<unsigned char> found = mGameText::HotkeyOf(text);
    // A key is expected exactly when the row's key column is non-empty.
    QCOMPARE(found.has_value(), !key.isEmpty());
    if (!found)
        return;
    // QChar widens the byte as Latin-1, so 0xC4 compares equal to "Ä".
    QCOMPARE(QString(QChar(*found)), key);
    QCOMPARE(mGameText::IsUsableKey(*found), usable);
}

void TestGameText::keyName_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    // Letters are named in upper case, as printed on the key.
    QTest::newRow("letter, as on the key") << int('a') << "A";
    QTest::newRow("digit") << int('1') << "1";
    QTest::newRow("punctuation") << int('&') << "&";
    QTest::newRow("space") << int(' ') << "space";
    QTest::newRow("Enter") << int('\n') << "Enter";
    QTest::newRow("Tab") << int('\t') << "Tab";
    // A byte without a name shows as 0x and two upper-case hex digits.
    QTest::newRow("a byte past ASCII") << 0xC4 << "0xC4";
    QTest::newRow("a control byte") << 0x01 << "0x01";
}

void TestGameText::keyName() {
    QFETCH(int, key);
    QFETCH(QString, name);
    QCOMPARE(mGameText::KeyName(static_cast<unsigned char>(key)), name);
}

QTEST_GUILESS_MAIN(TestGameText)
#include "tst_mGameText.moc"

/*
 * Checks mGamePreview, which turns a text into a preview: a list of runs, each a piece of text
 * with marks saying whether it is drawn as the key, hidden, a placeholder or a control character,
 * plus a missing flag. Notation flattens a preview into one string so each table row compares a
 * single value. ofText feeds OfText and expects missing to stay false, and ofMissing feeds
 * OfMissing a raw byte label and expects it set. charactersAreTheRunsInOrder checks that
 * Characters joins the runs' text with the marks dropped.
 */
#include "mGamePreview.h"

#include <QtTest>

// The runs in a short notation: [key drawn], <hidden>, {placeholder},
// ^(control, escaped); plain text as it is.
static QString Notation(const mGamePreview::TPreview& preview) {
    QString notation;
    for (const mGamePreview::TRun& run : preview.runs) {
        QString text = run.text;
        // Control is wrapped first, and the tab and CR inside it are spelled as \t and \r so the
        // expected strings stay printable; the later wraps nest outward in a fixed order, so a run
        // that is both hidden and the key would read [<x>].
        if (run.marks & mGamePreview::Control)
            text = QStringLiteral("^(%1)").arg(
                text.replace(u'\t', QStringLiteral("\\t")).replace(u'\r', QStringLiteral("\\r")));
        if (run.marks & mGamePreview::Placeholder)
            text = u'{' + text + u'}';
        if (run.marks & mGamePreview::Hidden)
            text = u'<' + text + u'>';
        if (run.marks & mGamePreview::Hotkey)
            text = u'[' + text + u']';
        // Each run is wrapped on its own, so two adjacent runs with the same marks would show two
        // pairs of brackets.
        notation += text;
    }
    return notation;
}

class TestGamePreview : public QObject {
    Q_OBJECT

private slots:
    void ofText_data();
    void ofText();
    void ofMissing_data();
    void ofMissing();
    void charactersAreTheRunsInOrder();
};

// The drawing of a button's text: render2dsentence.cpp,
// Build_Sentence_Not_Centered (which '&' and which letter are not drawn);
// W3DDisplayString.cpp, draw (the key drawn over the last hidden place);
// HotKey.cpp, searchHotKey (the key: the unit after the first '&');
// UnicodeString.cpp, translate (the byte widened back with its sign);
// GameText.cpp, stripSpaces and parseCSF (the text as read).
void TestGamePreview::ofText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("plain") << "Build a barracks"
                           << "Build a barracks";
    QTest::newRow("empty: the game shows nothing") << ""
                                                   << "";
    QTest::newRow("key at the start") << "&Build"
                                      << "[B]uild";
    QTest::newRow("key inside a word") << "Bu&ild"
                                       << "Bu[i]ld";
    QTest::newRow("the key is drawn as written, not lower-cased") << "&build"
                                                                  << "[b]uild";
    QTest::newRow("double marker: one bold ampersand") << "&&Go"
                                                       << "[&]Go";
    QTest::newRow("double marker at the end") << "Rock &&"
                                              << "Rock [&]";
    QTest::newRow("marker before a blank is drawn") << "Save & Load"
                                                    << "Save & Load";
    QTest::newRow("marker at the end is drawn") << "End&"
                                                << "End&";
    QTest::newRow("lone marker") << "&"
                                 << "&";
    // S and L are both hidden, and L's place, the last hidden one, shows the key S, which gives
    // Soad.
    QTest::newRow("every marked letter hidden, the first key drawn in the last place")
        << "&Save &Load"
        << "<S>ave [S]oad";
    // a and b are hidden, and c's place shows the key a, the unit after the first marker; the
    // single <ab> shows that the two hidden letters come out as one run, since Notation wraps each
    // run apart.
    QTest::newRow("three marks") << "&a&b&c"
                                 << "<ab>[a]";
    // The first marker stands before a blank, so it is drawn as text, yet it still makes the space
    // the key, which is then drawn in L's hidden place.
    QTest::newRow("space key drawn over a marked letter: nothing to see") << "Save & &Load"
                                                                          << "Save & [ ]oad";
    QTest::newRow("marker before a tab: drawn, the key has no place") << "A&\tB"
                                                                      << "A&^(\\t)B";
    // The first pair marks the second ampersand, which is hidden; the last marker marks b, whose
    // place shows the key, the ampersand after the first marker.
    QTest::newRow("marked ampersand, then a marked letter") << "a&&&b"
                                                            << "a<&>[&]";
    // С is U+0421, whose low byte 0x21 is '!'; the small с, U+0441, gives 0x41, 'A', drawn as it
    // is.
    QTest::newRow("Cyrillic capital: its low byte drawn")
        << QStringLiteral("&Строить") << QStringLiteral("[!]троить");
    QTest::newRow("Cyrillic small: its low byte drawn, not lower-cased")
        << QStringLiteral("&строить") << QStringLiteral("[A]троить");
    // Ä is U+00C4; its byte 0xC4, read as signed and widened, becomes the unit 0xFFC4.
    QTest::newRow("Latin-1 letter: its byte widened with the sign")
        << QStringLiteral("&Ärger") << QStringLiteral("[\uFFC4]rger");
    // 가 is U+AC00, whose low byte is 0, so the letter is hidden and no key is drawn.
    QTest::newRow("low byte zero: the letter hidden, no key drawn")
        << QStringLiteral("&가방") << QStringLiteral("<가>방");
    QTest::newRow("bracketed key of Asian tables")
        << QStringLiteral("建造(&T)") << QStringLiteral("建造([T])");
    QTest::newRow("spaces stripped") << "  Fire  at  will  "
                                     << "Fire at will";
    QTest::newRow("spaces beside a line break") << "Line one \n  line two"
                                                << "Line one\nline two";
    QTest::newRow("spaces only") << "   "
                                 << "";
    QTest::newRow("no-break space kept")
        << QStringLiteral("100\u00A0%") << QStringLiteral("100\u00A0%");
    QTest::newRow("placeholder") << "%d units left"
                                 << "{%d} units left";
    // %% stays as text, and so does a lone % at the end with nothing after it.
    QTest::newRow("placeholders with flags and width, percent signs as text")
        << "%-5.2f of %ls, +25%% and 100%"
        << "{%-5.2f} of {%ls}, +25%% and 100%";
    QTest::newRow("placeholder and key") << "&Sell for $%d"
                                         << "[S]ell for ${%d}";
    QTest::newRow("tab and CR are drawn as the font's glyphs") << "a\tb\r\nc"
                                                               << "a^(\\t)b^(\\r)\nc";
    // Everything from the stored zero or the U+FFFF on is dropped.
    QTest::newRow("cut at a stored zero") << QStringLiteral("cut\u0000after") << "cut";
    QTest::newRow("cut at U+FFFF") << QStringLiteral("cut\uFFFFafter") << "cut";
}

void TestGamePreview::ofText() {
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    const mGamePreview::TPreview preview = mGamePreview::OfText(text);
    QCOMPARE(Notation(preview), drawn);
    // OfText leaves missing unset for every row, whatever the text.
    QVERIFY(!preview.missing);
}

// GameText.cpp, fetch: a label the tables lack.
void TestGamePreview::ofMissing_data() {
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("plain label") << QByteArray("GUI:Nope") << "MISSING: 'GUI:Nope'";
    QTest::newRow("a marker in the label marks a key")
        << QByteArray("CONTROLBAR:A&B") << "MISSING: 'CONTROLBAR:A[B]'";
    QTest::newRow("not stripped") << QByteArray("X:  Y ") << "MISSING: 'X:  Y '";
    QTest::newRow("bytes widened one by one")
        << QByteArray("GUI:Caf\xE9") << QStringLiteral("MISSING: 'GUI:Caf\u00E9'");
}

void TestGamePreview::ofMissing() {
    QFETCH(QByteArray, label);
    QFETCH(QString, drawn);
    const mGamePreview::TPreview preview = mGamePreview::OfMissing(label);
    QCOMPARE(Notation(preview), drawn);
    QVERIFY(preview.missing);
}

void TestGamePreview::charactersAreTheRunsInOrder() {
    // The two spaces collapse to one, both markers go, L's place holds the key S, and the
    // placeholder counts as plain characters.
    QCOMPARE(mGamePreview::Characters(mGamePreview::OfText(u"&Save %d  &Load")),
             QStringLiteral("Save %d Soad"));
}

// Runs the slots without a GUI application, since none is needed.
QTEST_GUILESS_MAIN(TestGamePreview)
#include "tst_mGamePreview.moc"

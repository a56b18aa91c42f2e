/*
 * Tests the problem checks of a string table: the table of kinds and their names,
 * CompareWithReference on one value against its reference text, CheckEntry on one entry,
 * CheckTable on a whole table alone or with a reference and a TReferenceMatch pairing, the length
 * limits, the allowance of each placeholder, and SortProblems. Fixtures are written as bytes with
 * CsfBuilder or TCsfBuilder and then loaded into a TCSF, so the checks see tables as they come
 * from a file. Several tests run one check two ways, entry by entry against the whole table or on
 * one thread against several, and require the same problems in the same order.
 */
#include "mChecks.h"

#include "Builders.h"

#include <QtTest>
#include <algorithm>
#include <random>

namespace {

// "kind: detail" for each problem, in order.
QStringList Described(const QList<mChecks::TProblem>& problems) {
    QStringList lines;
    for (const mChecks::TProblem& problem : problems)
        lines.append(mChecks::KindName(problem.kind) + QStringLiteral(": ") + problem.detail);
    return lines;
}

// Stops the whole run when the bytes do not load, so a broken fixture is never mistaken for a
// check result.
TCSF Loaded(const QByteArray& bytes) {
    TCSF table;
    if (!table.LoadFromBytes(bytes))
        qFatal("the fixture is not a table");
    return table;
}

TCSF TableOf(const QList<QPair<QByteArray, QString>>& entries) {
    CsfBuilder csf;
    // Both header counts are the number of entries, so the header matches what follows and no
    // trailing-bytes problem joins the results.
    csf.Header(qint32(entries.size()), qint32(entries.size()));
    for (const auto& entry : entries)
        csf.Entry(entry.first, entry.second);
    return Loaded(csf.bytes);
}

// Every field of each problem, one line each, in order.
QStringList Whole(const QList<mChecks::TProblem>& problems) {
    QStringList lines;
    for (const mChecks::TProblem& problem : problems)
        lines.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(problem.position)
                         .arg(QString::fromLatin1(problem.label.toHex()),
                              mChecks::KindName(problem.kind), problem.detail));
    return lines;
}

// A text of random pieces: words in two scripts, placeholders, prose
// percents, hotkey markers, blanks the game strips and keeps, line breaks,
// control characters, and now and then one too long for the game.
QString RandomText(std::mt19937& random) {
    // The empty piece lets a drawn piece add nothing, so shorter texts turn up too.
    static const char16_t* const pieces[] = {
        u"Text", u"Текст", u"%d",     u"%s",      u"%ls",     u"%hs",    u"%-5.2f", u"100%",
        u"%%",   u"&",     u"&&",     u"& ",      u" ",       u"  ",     u"\n",     u"\t",
        u"\x01", u"\r",    u"\u00a0", u"&\u0441", u"&\u00c4", u"25%ige", u"",
    };
    constexpr int count = int(sizeof pieces / sizeof *pieces);
    QString text;
    // Zero to five pieces, so empty texts are drawn as well.
    const int length = int(random() % 6);
    for (int k = 0; k < length; ++k)
        text += QString::fromUtf16(pieces[random() % count]);
    // About one text in 500 gets 20,480 extra characters, a length the too-long check reports as
    // past the game's buffer.
    if (random() % 500 == 0)
        text += QString(20480, QLatin1Char('x'));
    return text;
}

// A table of entries named from a few stems in either letter case, so that
// names repeat; texts from a few, so that translations of one reference text
// differ or agree.
TCSF RandomTable(std::mt19937& random, int entries, const QStringList& texts) {
    TCsfBuilder built;
    for (int i = 0; i < entries; ++i) {
        // Stems are drawn from twice as many numbers as entries, so some names repeat and others
        // never appear.
        QString name = QStringLiteral("GUI:Name%1").arg(random() % (2 * entries));
        // One name in twenty is upper-cased, giving names that differ only in letter case.
        if (random() % 20 == 0)
            name = name.toUpper();
        // One value in three is freshly random; the rest come from the shared list, so one
        // reference text may be translated alike or differently under several names.
        built.Add(name, random() % 3 == 0 ? RandomText(random) : texts[random() % texts.size()]);
    }
    TCSF table;
    built.MakeTable(0, table);
    return table;
}

} // namespace

// Each private slot runs as a test; a slot ending in _data supplies the rows that QFETCH reads in
// its partner.
class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void kindTableRoundTrips();
    void compareWithReference_data();
    void compareWithReference();
    void checksOnTheTableAlone_data();
    void checksOnTheTableAlone();
    void tooLong_data();
    void tooLong();
    void allowanceOfAPlaceholder_data();
    void allowanceOfAPlaceholder();
    void checkEntryFillsPositionAndLabel();
    void checkTableSortsAndAgreesWithCheckEntry();
    void manyLabelsOfOneNameStayShort();
    void bytesBeyondTheHeaderCountAreReported_data();
    void bytesBeyondTheHeaderCountAreReported();
    void inconsistentTranslations_data();
    void inconsistentTranslations();
    void checkTableOnThreadsAgreesWithOneThread_data();
    void checkTableOnThreadsAgreesWithOneThread();
    void samplesCheckedOnThreadsAgreeWithOneThread();
    void sortOnThreadsKeepsTheOrderOfAlikeProblems();
};

// Every kind has one line in the table, at its own place, and its name
// leads back to it; the names stand in the order of the kinds, so that a
// sort by kind is a sort by the names printed.
void TestChecks::kindTableRoundTrips() {
    // Gathers every name to confirm afterwards that no two kinds share one.
    QSet<QString> names;
    for (size_t i = 0; i < mChecks::Kinds.size(); ++i) {
        const mChecks::TKindInfo& info = mChecks::Kinds[i];
        // A kind's value is its index in Kinds, which is what lets InfoOf reach the row by kind.
        QCOMPARE(size_t(info.kind), i);
        // InfoOf must give the very row in Kinds, as the address comparison shows.
        QCOMPARE(&mChecks::InfoOf(info.kind), &info);
        const QString name = mChecks::KindName(info.kind);
        QVERIFY(!name.isEmpty());
        // KindNamed turns each printed name back into its kind.
        QCOMPARE(mChecks::KindNamed(name), std::optional<TProblemKind>(info.kind));
        names.insert(name);
        if (i > 0)
            QVERIFY2(QLatin1String(mChecks::Kinds[i - 1].name) < name, info.name);
    }
    QCOMPARE(names.size(), qsizetype(mChecks::Kinds.size()));
    // Lookup is exact: a capital letter, an empty name or a trailing space finds no kind.
    QCOMPARE(mChecks::KindNamed(u"Placeholder"), std::nullopt);
    QCOMPARE(mChecks::KindNamed(u""), std::nullopt);
    QCOMPARE(mChecks::KindNamed(u"trailing-bytes "), std::nullopt);
    // The flag separates checks that need a reference text, such as the hotkey comparison, from
    // ones that read the table alone, such as case duplicates.
    QVERIFY(mChecks::InfoOf(TProblemKind::Hotkey).againstReference);
    QVERIFY(!mChecks::InfoOf(TProblemKind::CaseDuplicate).againstReference);
}

void TestChecks::compareWithReference_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("problems");
    // Each row gives a reference text, a value and the problems as kind: detail, in the order
    // CompareWithReference returns them.
    QTest::newRow("agrees") << "%d units, %s"
                            << "%d Einheiten, %s" << QStringList();
    // Placeholders are paired by place, so a different conversion at the same place is one problem
    // naming both.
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
    // Placeholders are compared by the kind of argument they take, not by their spelling, so only
    // a wide text against a narrow one is reported.
    QTest::newRow("wide against narrow text")
        << "Player %s"
        << "Spieler %hs" << QStringList{"placeholder: %s expected, %hs found"};
    // An l before S makes it wide, so it no longer matches the narrow %S.
    QTest::newRow("narrow text with l is wide")
        << "Player %lS"
        << "Spieler %S" << QStringList{"placeholder: %lS expected, %S found"};
    QTest::newRow("characters written two ways") << "Key %c, %C"
                                                 << "Taste %lc, %hc" << QStringList();
    // A placeholder with no partner in the value is listed as missing.
    QTest::newRow("missing") << "%s has %d"
                             << "%s hat" << QStringList{"placeholder: missing %d"};
    QTest::newRow("extra") << "Ready"
                           << "Bereit %d" << QStringList{"placeholder: extra %d"};
    // Missing and extra placeholders go into one problem, the two parts joined by a semicolon.
    QTest::newRow("missing and extra")
        << "%d %d"
        << "%s" << QStringList{"placeholder: missing %d %d; extra %s"};
    // With the same placeholders in another order, one order problem lists both sequences.
    QTest::newRow("order swapped")
        << "%s has %d"
        << "%d hat %s" << QStringList{"placeholder: order: %s %d expected, %d %s found"};
    // Only the conversion is compared, so flags, width and precision may differ.
    QTest::newRow("flags, width and precision may differ") << "%-5.2f"
                                                           << "%.1f" << QStringList();
    // A doubled percent is literal text, so %%d holds no placeholder and the value's %d is extra.
    QTest::newRow("percent written twice is text") << "%%d"
                                                   << "%d" << QStringList{"placeholder: extra %d"};
    // A percent that forms no conversion is prose, and neither side has to keep it.
    QTest::newRow("prose percents") << "+25% damage"
                                    << "+25 % Schaden" << QStringList();
    QTest::newRow("prose percent against none") << "5% enemy value"
                                                << "5 Prozent" << QStringList();
    // A doubled percent is text on both sides, even with a space before it.
    QTest::newRow("percent written twice, spaced") << "%d%%"
                                                   << "%d %%" << QStringList();
    // HotKey.cpp, searchHotKey and addHotKey: the key is the unit after the
    // first '&', cut to its low byte and lower-cased; Keyboard.cpp,
    // initKeyNames: the keys a key press gives on the US table.
    QTest::newRow("hotkeys in both") << "&Build"
                                     << "&Bauen" << QStringList();
    // The letters bound may differ; what is compared is whether each side binds a key and, for a
    // space, tab or line break, which one.
    QTest::newRow("hotkey letter may differ") << "R&D"
                                              << "F&E" << QStringList();
    QTest::newRow("hotkey dropped")
        << "&Build"
        << "Bauen" << QStringList{"hotkey: &B in the reference binds the B key, none here"};
    // The detail says which side binds which key while the other binds none.
    QTest::newRow("hotkey added") << "Build"
                                  << "&Bauen"
                                  << QStringList{
                                         "hotkey: &B here binds the B key, none in the reference"};
    // Only the first & counts, so a later marker that differs from the reference is not told.
    QTest::newRow("only the first marker binds") << "&Go &Stop"
                                                 << "Los &Halt" << QStringList();
    // && binds the & key itself, so losing it in the value is a dropped hotkey.
    QTest::newRow("doubled ampersand binds the ampersand")
        << "&&Build"
        << "Bauen" << QStringList{"hotkey: && in the reference binds the & key, none here"};
    // Here && in the value binds the & key, which no plain key press gives, and that is reported
    // as unusable instead of as a difference from the reference's B.
    QTest::newRow("doubled ampersand for a letter: a key no press gives")
        << "&Build"
        << "&&Bauen" << QStringList{"unusable-key: the game cannot use this key: & (&&)"};
    // A single & before a space binds the space bar, so it does not stand for the reference's &&
    // although both show one ampersand.
    QTest::newRow("ampersands written two ways")
        << "Search && Destroy" << QString::fromUtf8("Suchen & Zerstören")
        << QStringList{"hotkey: & before a space here binds the space bar, && in the reference "
                       "the & key"};
    QTest::newRow("doubled ampersand as the reference has it")
        << "Search && Destroy"
        << "Suchen && Zerstören" << QStringList();
    QTest::newRow("marker before a space binds the space bar")
        << "&Save"
        << "Speichern & Laden"
        << QStringList{"hotkey: & before a space here binds the space bar, &S in the reference "
                       "the S key"};
    // Both sides binding the space bar agree.
    QTest::newRow("space bar in both") << "Rock & Roll"
                                       << "Fels & Rolle" << QStringList();
    QTest::newRow("space bar where the reference binds none")
        << "Rock"
        << "Fels & Rolle"
        << QStringList{"hotkey: & before a space here binds the space bar, none in the reference"};
    // A & that ends the text binds nothing, so the reference has no hotkey to keep.
    QTest::newRow("marker at the end binds none") << "Rock &"
                                                  << "Fels" << QStringList();
    // A space bar binding in the reference that the value lacks is not reported, unlike a dropped
    // letter.
    QTest::newRow("marker before a space in the reference is its text") << "Rock & Roll"
                                                                        << "Fels" << QStringList();
    // A & before a line break or a tab binds that key, which the detail names.
    QTest::newRow("marker before a line break binds Enter")
        << "C\nD"
        << "A&\nB"
        << QStringList{"hotkey: & before a line break here binds the Enter key, none in the "
                       "reference"};
    QTest::newRow("marker before a tab where the reference binds a letter")
        << "&Go"
        << "Los&\tjetzt"
        << QStringList{"hotkey: & before a tab here binds the Tab key, &G in the reference the G "
                       "key"};
    // That low byte is a key only a shifted press reaches, so it is reported as unusable rather
    // than compared with the reference's A.
    QTest::newRow("Cyrillic capital es cuts to a shifted key")
        << "&Attack" << QString::fromUtf8("&Сила") // U+0421: low byte 0x21, '!'
        << QStringList{"unusable-key: the game cannot use this key: ! (&С)"};
    // The small letter's low byte lower-cases to the A key; this binding is reported even though
    // the reference also binds A, since the marker's letter and the key it binds differ.
    QTest::newRow("Cyrillic small es binds the A key")
        << "&Attack" << QString::fromUtf8("&сила")
        << QStringList{QString::fromUtf8("hotkey: &с binds the A key")};
    // The low byte of Ä, 0xC4, is no key a press gives, so the detail prints it in hex.
    QTest::newRow("Latin-1 letter: a byte no key press gives")
        << "&Anger" << QString::fromUtf8("&Ärger")
        << QStringList{QString::fromUtf8("unusable-key: the game cannot use this key: 0xC4 (&Ä)")};
    // A unit whose low byte is zero binds nothing, so the reference's &B counts as dropped.
    QTest::newRow("low byte zero binds none")
        << "&Build" << QString::fromUtf8("&가")
        << QStringList{"hotkey: &B in the reference binds the B key, none here"};
    // The &B in brackets binds B, as the reference does.
    QTest::newRow("bracketed letter of Asian tables")
        << "&Build" << QString::fromUtf8("건설(&B)") << QStringList();
    // A shifted key that the reference binds too is not reported as unusable.
    QTest::newRow("shifted key, as the reference has it") << "Next &]"
                                                          << "Weiter &]" << QStringList();
    // Line breaks are counted on each side and the counts compared.
    QTest::newRow("line breaks") << "one\ntwo"
                                 << "eins zwei" << QStringList{"line-breaks: 1 expected, 0 found"};
    QTest::newRow("line breaks added") << "one"
                                       << "\neins\n"
                                       << QStringList{"line-breaks: 0 expected, 2 found"};
    // GameText.cpp, stripSpaces: of the spaces (U+0020) at the ends, after
    // another one and beside a line break or a tab, the game shows none.
    QTest::newRow("spaces the game strips at both ends") << " x"
                                                         << "x " << QStringList();
    // The space after the tab is stripped and the tab stays, so the value shows one trailing blank
    // the reference lacks.
    QTest::newRow("a space after a tab is stripped")
        << "Text"
        << "Text\t " << QStringList{"blanks: trailing: 0 blanks expected, 1 blank found"};
    // A tab is a blank the game keeps, so losing it is reported.
    QTest::newRow("a tab the game keeps")
        << "\tText"
        << "Text" << QStringList{"blanks: leading: 1 blank expected, 0 blanks found"};
    // Only blanks at the ends are compared.
    QTest::newRow("blanks inside do not count") << "a b"
                                                << "a  b" << QStringList();
    // Ideographic and no-break spaces are not U+0020, so they are not stripped and count as
    // blanks, while the reference's plain spaces strip to none.
    QTest::newRow("ideographic and no-break spaces are shown")
        << QString::fromUtf8(" x ") << QString::fromUtf8("\u3000x\u00A0")
        << QStringList{"blanks: leading: 0 blanks expected, 1 blank found; trailing: 0 blanks "
                       "expected, 1 blank found"};
    // Spaces beside a line break are stripped, so the value may add them.
    QTest::newRow("spaces beside a line break") << "a\nb"
                                                << "a \n b" << QStringList();
    QTest::newRow("empty") << "Text"
                           << "" << QStringList{"empty: the reference has text"};
    // An empty value draws only the empty problem; its missing placeholder, hotkey and line break
    // are not reported.
    QTest::newRow("empty hides the other checks")
        << "&Go %d\n"
        << "" << QStringList{"empty: the reference has text"};
    QTest::newRow("both empty") << ""
                                << "" << QStringList();
    // An empty reference asks for nothing, whatever the value holds.
    QTest::newRow("text where the reference is empty") << ""
                                                       << "Text" << QStringList();
    // One value's problems come in the order of the checks, placeholder, hotkey, line breaks,
    // blanks, not in the order of the kind names.
    QTest::newRow("several at once")
        << "%d\n&Go"
        << "Los\u00A0"
        << QStringList{"placeholder: missing %d",
                       "hotkey: &G in the reference binds the G key, none here",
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
    // Builds a table whose single entry A holds the given value.
    const auto one = [](const QString& value) {
        return CsfBuilder().Header(1, 1).Entry("A", value).bytes;
    };
    // Tab and line feed are allowed characters.
    QTest::newRow("clean") << one("a\tb\nc") << 1 << QStringList();
    // Characters are counted from 1, so the U+0001 after a is the second.
    QTest::newRow("control character") << one(QStringLiteral("a\x01z")) << 1
                                       << QStringList{"control-character: U+0001 at character 2"};
    // Only the first control character is named; the count in brackets covers all of them.
    QTest::newRow("several control characters")
        << one(QStringLiteral("\x07x\x1b")) << 1
        << QStringList{"control-character: U+0007 at character 1 (2 in all)"};
    // A CR directly before an LF is part of a line break, while a CR alone is a control character.
    QTest::newRow("line break as CR LF") << one(QStringLiteral("a\r\nb")) << 1 << QStringList();
    QTest::newRow("lone CR") << one(QStringLiteral("a\rb")) << 1
                             << QStringList{"control-character: U+000D at character 2"};
    QTest::newRow("delete") << one(QStringLiteral("a\x7f")) << 1
                            << QStringList{"control-character: U+007F at character 2"};
    // C1 controls count as control characters too.
    QTest::newRow("C1 control") << one(QString(QChar(0x85))) << 1
                                << QStringList{"control-character: U+0085 at character 1"};
    // Without a reference only a key no press gives is told: a '&' before a
    // space is text in most of the game's windows.
    QTest::newRow("a key no press gives")
        << one(QString::fromUtf8("&Ärger")) << 1
        << QStringList{QString::fromUtf8("unusable-key: the game cannot use this key: 0xC4 (&Ä)")};
    // GameText.cpp, parseCSF: a "WRTS" string's speech name goes into m_buffer too.
    QTest::newRow("speech name that fits") << CsfBuilder()
                                                  .Header(1, 1)
                                                  .Label("A")
                                                  .String("x", CsfId::ExtraString)
                                                  .Extra(QByteArray(10239, 's'))
                                                  .bytes
                                           << 1 << QStringList();
    // 10,239 bytes of speech name fit and 10,240 do not, the same limit a label has.
    QTest::newRow("speech name too long")
        << CsfBuilder()
               .Header(1, 1)
               .Label("A")
               .String("x", CsfId::ExtraString)
               .Extra(QByteArray(10240, 's'))
               .bytes
        << 1
        << QStringList{"too-long: a speech name of 10,240 bytes: the game's buffer holds 10,239, "
                       "it writes past it"};
    QTest::newRow("space bar is not told alone") << one("Tom & Jerry") << 1 << QStringList();
    // U+00A0 lies above the C1 range, so it is no control character.
    QTest::newRow("no-break space is no control")
        << one(QString(QChar(0xA0))) << 1 << QStringList();
    // Header(1, 0) with Label("A", 0) writes a label with no string, read as an empty value and
    // not reported.
    QTest::newRow("no string: an empty value")
        << CsfBuilder().Header(1, 0).Label("A", 0).bytes << 1 << QStringList();
    // More than one string under one label is reported with its count.
    QTest::newRow("two strings")
        << CsfBuilder().Header(1, 2).Label("A", 2).String("x").String("y").bytes << 1
        << QStringList{"string-count: 2 strings, one expected"};
    // Four entries, three of them GUI:OK in different cases, shared by the rows that check
    // different positions.
    const QByteArray cased = CsfBuilder()
                                 .Header(4, 4)
                                 .Entry("GUI:OK", "a")
                                 .Entry("GUI:Yes", "b")
                                 .Entry("gui:ok", "c")
                                 .Entry("Gui:Ok", "d")
                                 .bytes;
    // The first of a group names the others with their positions.
    QTest::newRow("case duplicate, first")
        << cased << 1 << QStringList{"case-duplicate: also gui:ok (entry 3), Gui:Ok (entry 4)"};
    // A later member names every other one, the first included, in table order.
    QTest::newRow("case duplicate, later")
        << cased << 4 << QStringList{"case-duplicate: also GUI:OK (entry 1), gui:ok (entry 3)"};
    // GUI:Yes has no case partner, so nothing is reported at position 2.
    QTest::newRow("no duplicate") << cased << 2 << QStringList();
    // The same spelling twice is a case duplicate too.
    QTest::newRow("same spelling twice")
        << CsfBuilder().Header(2, 2).Entry("A", "x").Entry("A", "y").bytes << 2
        << QStringList{"case-duplicate: also A (entry 1)"};
    CsfBuilder six;
    six.Header(6, 6);
    for (const char* name : {"A", "a", "A", "a", "A", "a"})
        six.Entry(name, "x");
    // A group names three others and counts the rest: entry 1 names entries 2 to 4, and entries 5
    // and 6 are the 2 more.
    QTest::newRow("large group, first: a few named")
        << six.bytes << 1
        << QStringList{"case-duplicate: also a (entry 2), A (entry 3), a (entry 4) and 2 more"};
    // Entry 5 names entries 1 to 3; entries 4 and 6 make up the 2 more.
    QTest::newRow("large group, later")
        << six.bytes << 5
        << QStringList{"case-duplicate: also A (entry 1), a (entry 2), A (entry 3) and 2 more"};
    // 5 << 20 is 5,242,880 bytes; in a detail the name is cut to 80 characters and three dots, and
    // the same label is also too long.
    const QByteArray longName(5 << 20, 'N');
    QTest::newRow("long names are cut")
        << CsfBuilder().Header(2, 2).Entry(longName, "x").Entry(longName, "y").bytes << 1
        << QStringList{"case-duplicate: also " + QString(80, u'N') + "... (entry 2)",
                       "too-long: a label of 5,242,880 bytes: the game's buffer holds 10,239, it "
                       "writes past it"};
}

void TestChecks::checksOnTheTableAlone() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, position);
    QFETCH(QStringList, problems);
    const TCSF table = Loaded(bytes);
    // CheckEntry with no reference and reference position 0 must give the same problems, in the
    // same order, as CheckTable gives at that position.
    QCOMPARE(Described(mChecks::CheckEntry(table, position, nullptr, 0)), problems);
    const QList<mChecks::TProblem> all = mChecks::CheckTable(table, nullptr, nullptr);
    QStringList atPosition;
    for (const mChecks::TProblem& problem : all)
        if (problem.position == position)
            atPosition.append(mChecks::KindName(problem.kind) + QStringLiteral(": ") +
                              problem.detail);
    QCOMPARE(atPosition, problems);
}

void TestChecks::tooLong_data() {
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("detail"); // empty: not too long
    const QString x = QStringLiteral("x");
    // GameText.cpp, parseCSF: m_buffer[10240] takes the label and a NUL after it.
    QTest::newRow("label that fits") << QByteArray(10239, 'L') << x << QString();
    // With its NUL a label of 10,240 bytes needs 10,241, one more than the buffer.
    QTest::newRow("label one byte too long")
        << QByteArray(10240, 'L') << x
        << "a label of 10,240 bytes: the game's buffer holds 10,239, it writes past it";
    // UnicodeString.cpp, ensureUniqueBufferOfSize: 4 + (units + 1) * 2 bytes
    // may not pass MAX_LEN, 32,767.
    QTest::newRow("text that fits") << QByteArray("A") << x.repeated(16380) << QString();
    // 16,380 units need 4 + 16,381 * 2 = 32,766 bytes, within 32,767; 16,381 units need 32,768,
    // one too many.
    QTest::newRow("text the game cannot hold")
        << QByteArray("A") << x.repeated(16381)
        << "16,381 characters once its spaces are stripped: the game holds 16,380 at most and "
           "stops loading";
    // The ten leading spaces are stripped first, leaving the 16,380 that fit.
    QTest::newRow("spaces the game strips bring it under")
        << QByteArray("A") << QString(10, u' ') + x.repeated(16380) << QString();
    // parseCSF: m_tbuffer[20480] takes the text and a NUL after it.
    QTest::newRow("text past the buffer")
        << QByteArray("A") << x.repeated(20480)
        << "20,480 characters: the game's buffer holds 20,479, it writes past it";
    // UnicodeString.cpp, format_va: _vsnwprintf into 2,048 units, count 2,047.
    QTest::newRow("formatted result that fits")
        << QByteArray("A") << "%d" + x.repeated(2035) << QString();
    // The estimate adds the text's own characters, placeholders left out, to each placeholder's
    // allowance: 2,035 and 11 for %d make 2,046, which fits, while 2,036 and 11 make 2,047.
    QTest::newRow("formatted result one past")
        << QByteArray("A") << "%d" + x.repeated(2036)
        << "formatted, it can reach 2,047 characters (2,036 of its own, up to 11 from its "
           "placeholders): the game formats 2,046 at most";
    // A text argument with no precision is allowed 64, so 1,983 own characters reach 2,047.
    QTest::newRow("a text argument counts its allowance")
        << QByteArray("A") << "%s" + x.repeated(1983)
        << "formatted, it can reach 2,047 characters (1,983 of its own, up to 64 from its "
           "placeholders): the game formats 2,046 at most";
    // With precision 10 the text adds at most 10, so 2,036 own characters reach only 2,046.
    QTest::newRow("a precision bounds a text argument")
        << QByteArray("A") << "%.10s" + x.repeated(2036) << QString();
    // A width of 3,000 raises the allowance of %d to 3,000, past the limit on its own.
    QTest::newRow("a width counts")
        << QByteArray("A") << QStringLiteral("%3000d")
        << "formatted, it can reach 3,000 characters (0 of its own, up to 3,000 from its "
           "placeholders): the game formats 2,046 at most";
    // The doubled percent counts as one own character: 2,034 + 1 + 11 = 2,046.
    QTest::newRow("percent written twice gives one")
        << QByteArray("A") << "%d%%" + x.repeated(2034) << QString();
    // Trailing spaces are stripped before the estimate, so 2,035 + 11 still fits.
    QTest::newRow("spaces the game strips are not formatted")
        << QByteArray("A") << "%d" + x.repeated(2035) + "    " << QString();
    // Only texts with placeholders are formatted, so 3,000 plain characters pass, being also under
    // 16,380.
    QTest::newRow("a text without placeholders is not formatted")
        << QByteArray("A") << x.repeated(3000) << QString();
}

void TestChecks::tooLong() {
    QFETCH(QByteArray, label);
    QFETCH(QString, value);
    QFETCH(QString, detail);
    const TCSF table = Loaded(CsfBuilder().Header(1, 1).Entry(label, value).bytes);
    QStringList found;
    for (const mChecks::TProblem& problem : mChecks::CheckTable(table, nullptr, nullptr))
        if (problem.kind == TProblemKind::TooLong)
            found.append(problem.detail);
    QCOMPARE(found, detail.isEmpty() ? QStringList() : QStringList{detail});
    // CheckEntry must give that same problem and nothing else for these values.
    QCOMPARE(Described(mChecks::CheckEntry(table, 1, nullptr, 0)),
             detail.isEmpty() ? QStringList() : QStringList{"too-long: " + detail});
}

// The estimate of what a placeholder may add to a formatted text.
void TestChecks::allowanceOfAPlaceholder_data() {
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<int>("allowance");
    QTest::newRow("int") << "%d" << 11;
    // A width below the usual 11 leaves the allowance, a wider one raises it to the width.
    QTest::newRow("int, narrower width") << "%5d" << 11;
    QTest::newRow("int, wider width") << "%-20i" << 20;
    // Unsigned and hex conversions get less room than %d: 10 and 8.
    QTest::newRow("unsigned") << "%u" << 10;
    QTest::newRow("hex") << "%X" << 8;
    QTest::newRow("character") << "%lc" << 1;
    QTest::newRow("floating") << "%f" << 24;
    // Precision 10 adds four to the 24 of a default %f, whose precision is 6, making 28.
    QTest::newRow("floating, precision") << "%.10f" << 28;
    QTest::newRow("text") << "%ls" << int(mChecks::StringAllowance);
    // A text's precision bounds its allowance and a width raises it; with neither it gets
    // StringAllowance.
    QTest::newRow("text, precision") << "%.5hs" << 5;
    QTest::newRow("text, width") << "%80S" << 80;
}

void TestChecks::allowanceOfAPlaceholder() {
    QFETCH(QString, placeholder);
    QFETCH(int, allowance);
    std::vector<TPlaceholder> found;
    // Each row must hold exactly one placeholder for Find to report.
    mPlaceholders::Find(placeholder, found);
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(mChecks::AllowanceOf(placeholder, found[0]), qsizetype(allowance));
}

void TestChecks::checkEntryFillsPositionAndLabel() {
    // The reference's only entry, at position 1, has a %d the translation drops.
    const TCSF reference = TableOf({{"GUI:Score", "Score: %d"}});
    TCSF table = TableOf({{"Gui:Other", "x"}, {"gui:SCORE", "Punkte:\x01"}});
    // The caller pairs table entry 2 with reference entry 1; the names, which differ in case, are
    // not compared here.
    const QList<mChecks::TProblem> problems = mChecks::CheckEntry(table, 2, &reference, 1);
    QCOMPARE(Described(problems),
             (QStringList{"placeholder: missing %d", "control-character: U+0001 at character 8"}));
    for (const mChecks::TProblem& problem : problems) {
        QCOMPARE(problem.position, 2);
        // Every problem carries the position asked for and the label bytes as stored in the table.
        QCOMPARE(problem.label, QByteArray("gui:SCORE"));
    }
    // An edited entry is checked as it now is.
    table.SetValue(2, QStringLiteral("Punkte: %d"));
    // With the %d restored and the control character gone, no problem remains.
    QVERIFY(mChecks::CheckEntry(table, 2, &reference, 1).isEmpty());
}

void TestChecks::checkTableSortsAndAgreesWithCheckEntry() {
    // Names shared in the table: the nth of a name is checked against the
    // reference's nth.
    const TCSF reference =
        TableOf({{"B", "%d &Go"}, {"a", "Text"}, {"C", "x"}, {"b", "%d &Go"}, {"A", "y"}});
    // Names pair case-blind by order of occurrence: table b, first of its name, meets reference B;
    // table B meets reference b; a meets a, A meets A, and Only meets nothing.
    const TCSF table =
        TableOf({{"b", "Los"}, {"a", ""}, {"Only", "\x02"}, {"B", "%s"}, {"C", "x"}, {"A", "y\t"}});
    // Match makes the pairing that CheckTable and ReferenceOf then read.
    TReferenceMatch match;
    match.Match(table, reference);
    // b and B translate the same reference text as Los and %s, which adds an inconsistent problem
    // to each.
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
        // ReferenceOf gives the reference position paired with entry i, which CheckEntry takes in
        // place of the match.
        for (const mChecks::TProblem& problem :
             mChecks::CheckEntry(table, i, &reference, match.ReferenceOf(i)))
            fromEntry.append(mChecks::KindName(problem.kind) + problem.detail);
        for (const mChecks::TProblem& problem : problems)
            if (problem.position == i && problem.kind != TProblemKind::Inconsistent)
                fromTable.append(mChecks::KindName(problem.kind) + problem.detail);
        // CheckEntry returns problems in the order of its checks, while CheckTable sorts by kind,
        // so the entry's list is sorted before the comparison.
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
    // Each of the 10,000 entries gets exactly one problem.
    QCOMPARE(problems.size(), qsizetype(count));
    for (const mChecks::TProblem& problem : problems) {
        // Three of the 9,999 others are named and 9,996 counted, keeping each detail under 200
        // characters.
        QVERIFY(problem.detail.endsWith(QStringLiteral(" and 9,996 more")));
        QVERIFY(problem.detail.size() < 200);
    }
    // The last entry names the first three of its group, in table order.
    QCOMPARE(Described(mChecks::CheckEntry(table, count, nullptr, 0)),
             QStringList{"case-duplicate: also gui:same (entry 1), GUI:Same (entry 2), gui:same "
                         "(entry 3) and 9,996 more"});
}

// GameText.cpp, parseCSF reads labels while the file has four bytes for an
// id, into the array the header's count sized.
void TestChecks::bytesBeyondTheHeaderCountAreReported_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("detail");
    // The header announces one label but two entries are written, so the second one's bytes are
    // one label record past the count.
    QTest::newRow("a label record")
        << CsfBuilder().Header(1, 2).Entry("A", "a").Entry("B", "b").bytes
        << "the header announces 1 label(s); 23 byte(s) follow the last of them (1 label "
           "record(s)): the game reads them too and writes past the array the header sized";
    // Two bytes are too few for an id, so they are counted but no record is.
    QTest::newRow("fewer bytes than an id")
        << CsfBuilder().Header(1, 1).Entry("A", "a").bytes + "ab"
        << "the header announces 1 label(s); 2 byte(s) follow the last of them (0 label "
           "record(s)): the game does not read them";
    // Six bytes hold an id's four but form no label record, a case the detail tells apart from the
    // other two.
    QTest::newRow("bytes that are no label")
        << CsfBuilder().Header(1, 1).Entry("A", "a").bytes + "abcdef"
        << "the header announces 1 label(s); 6 byte(s) follow the last of them (0 label "
           "record(s)): the game reads them as a label and drops the whole table";
}

void TestChecks::bytesBeyondTheHeaderCountAreReported() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, detail);
    const TCSF table = Loaded(bytes);
    const QList<mChecks::TProblem> problems = mChecks::CheckTable(table, nullptr, nullptr);
    QCOMPARE(problems.size(), 1);
    // A problem of the whole table has position 0, below every entry's position, and a kind marked
    // ofTable.
    QCOMPARE(problems[0].position, 0);
    QCOMPARE(mChecks::KindName(problems[0].kind), QStringLiteral("trailing-bytes"));
    QVERIFY(mChecks::InfoOf(problems[0].kind).ofTable);
    QCOMPARE(problems[0].detail, detail);
}

void TestChecks::inconsistentTranslations_data() {
    using TEntries = QList<QPair<QByteArray, QString>>;
    QTest::addColumn<TEntries>("reference");
    QTest::addColumn<TEntries>("table");
    QTest::addColumn<QStringList>("found"); // "LABEL: detail" of the inconsistent problems
    // A, B and C share the reference text Medium; D has Hard.
    const TEntries mediums{{"A", "Medium"}, {"B", "Medium"}, {"C", "Medium"}, {"D", "Hard"}};
    // D's Mittel translates another reference text, so nothing disagrees.
    QTest::newRow("agree") << mediums << TEntries{{"A", "Mittel"}, {"B", "Mittel"}, {"D", "Mittel"}}
                           << QStringList();
    // Each translation lists the other ways its reference text was translated, each way with its
    // first holder: A and B both name C, and C names A, the first Mittel.
    QTest::newRow("two ways") << mediums
                              << TEntries{{"A", "Mittel"}, {"B", "Mittel"}, {"C", "Normal"}}
                              << QStringList{
                                     "A: \"Medium\" is also translated \"Normal\" (C, entry 3)",
                                     "B: \"Medium\" is also translated \"Normal\" (C, entry 3)",
                                     "C: \"Medium\" is also translated \"Mittel\" (A, entry 1)"};
    // Untranslated labels (empty, or the reference's text) are not translations.
    QTest::newRow("untranslated ones do not count")
        << mediums << TEntries{{"A", "Mittel"}, {"B", ""}, {"C", "Medium"}} << QStringList();
    // One translation given for two reference texts is not inconsistent.
    QTest::newRow("same translation, other reference texts")
        << mediums << TEntries{{"C", "Mittel"}, {"D", "Mittel"}} << QStringList();
    // Entries whose reference text is empty are not grouped.
    QTest::newRow("empty reference text")
        << TEntries{{"A", ""}, {"B", ""}} << TEntries{{"A", "x"}, {"B", "y"}} << QStringList();
    // Names pair with the reference case-blind and in any order; the entry numbers are the
    // table's.
    QTest::newRow("paired by name, in any order")
        << mediums << TEntries{{"c", "Normal"}, {"a", "Mittel"}}
        << QStringList{"a: \"Medium\" is also translated \"Normal\" (c, entry 1)",
                       "c: \"Medium\" is also translated \"Mittel\" (a, entry 2)"};
    // Six labels translate OK as v0 to v4, v0 twice, at L0 and L5.
    TEntries many, manyHere;
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "L" + QByteArray::number(i);
        many.append({name, "OK"});
        manyHere.append({name, QStringLiteral("v%1").arg(i % 5)});
    }
    // Each entry names the first three ways other than its own and counts the rest: L0 skips its
    // v0, lists v1 to v3 and counts v4; L5 also holds v0, so it lists the same.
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
        // Only inconsistent problems are compared, since these tables may raise others.
        if (problem.kind == TProblemKind::Inconsistent)
            lines.append(QString::fromLatin1(problem.label) + QStringLiteral(": ") +
                         problem.detail);
    }
    QCOMPARE(lines, found);
    QVERIFY(mChecks::InfoOf(TProblemKind::Inconsistent).againstReference);
}

// The checks of a large table run in slices on several threads: the
// problems, their order and every word of them are those of one walk in
// table order, for random tables against random references and alone.
void TestChecks::checkTableOnThreadsAgreesWithOneThread_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("withReference");
    for (unsigned seed = 1; seed <= 6; ++seed) {
        QTest::addRow("seed %u against a reference", seed) << seed << true;
        QTest::addRow("seed %u alone", seed) << seed << false;
    }
}

void TestChecks::checkTableOnThreadsAgreesWithOneThread() {
    QFETCH(unsigned, seed);
    QFETCH(bool, withReference);
    std::mt19937 random(seed);
    QStringList texts;
    // Forty shared texts make repeated reference texts likely across both tables.
    for (int k = 0; k < 40; ++k)
        texts.append(RandomText(random));
    // Both tables come from the same generator, so their names overlap and many pair.
    const TCSF reference = RandomTable(random, 1500, texts);
    const TCSF table = RandomTable(random, 1500, texts);
    TReferenceMatch match;
    match.Match(table, reference);
    const TCSF* against = withReference ? &reference : nullptr;
    const TReferenceMatch* matched = withReference ? &match : nullptr;
    // One thread with a slice of 1 << 20, larger than the table, is the single walk in table order
    // the other runs must match.
    const QStringList alone = Whole(mChecks::CheckTable(table, against, matched, 1, 1 << 20));
    // Ensures the random tables raise enough problems for the comparison to mean something.
    QVERIFY(alone.size() > 500);
    // Slices of 1, 37 and 256 entries put the seams between threads at many different places.
    for (const auto& [threads, slice] : {std::pair(2u, 1), std::pair(4u, 37), std::pair(8u, 256)})
        QCOMPARE(Whole(mChecks::CheckTable(table, against, matched, threads, slice)), alone);
}

// Each shared sample against each as its reference, and alone.
void TestChecks::samplesCheckedOnThreadsAgreeWithOneThread() {
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList names = samples.entryList({QStringLiteral("*.csf")}, QDir::Files);
    // Without sample tables there is nothing to compare, so the test is skipped instead of passed.
    if (names.isEmpty())
        QSKIP("the shared samples are not beside this checkout");
    std::vector<TCSF> tables(size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k)
        QVERIFY(tables[size_t(k)].LoadFromFile(samples.filePath(names[k]), 0));
    for (const TCSF& table : tables) {
        // Four threads on slices of 97 entries against one thread on one slice, alone here and
        // below against every sample, itself included.
        QCOMPARE(Whole(mChecks::CheckTable(table, nullptr, nullptr, 4, 97)),
                 Whole(mChecks::CheckTable(table, nullptr, nullptr, 1, 1 << 20)));
        for (const TCSF& reference : tables) {
            TReferenceMatch match;
            match.Match(table, reference);
            QCOMPARE(Whole(mChecks::CheckTable(table, &reference, &match, 4, 97)),
                     Whole(mChecks::CheckTable(table, &reference, &match, 1, 1 << 20)));
        }
    }
}

// Runs sorted apart and merged give the order of one stable sort, problems
// alike in label, position and kind in the order they came in.
void TestChecks::sortOnThreadsKeepsTheOrderOfAlikeProblems() {
    // A fixed seed gives the same 20,000 problems on every run.
    std::mt19937 random(3);
    // Labels alike in their first sixteen bytes, one a zero byte longer.
    const QList<QByteArray> labels = {"a",
                                      "b",
                                      QByteArray("b\0", 2),
                                      "TOOLTIP:Ranger261",
                                      "TOOLTIP:Ranger26",
                                      "TOOLTIP:Ranger2612",
                                      "\xFFhigh",
                                      ""};
    QList<mChecks::TProblem> problems;
    for (int k = 0; k < 20000; ++k)
        problems.append({int(random() % 5), labels[random() % labels.size()],
                         TProblemKind(random() % mChecks::Kinds.size()), QString::number(k)});
    QList<mChecks::TProblem> once = problems;
    // One stable sort with ProblemBefore gives the expected order.
    std::stable_sort(once.begin(), once.end(), mChecks::ProblemBefore);
    for (unsigned threads : {2u, 3u, 8u}) {
        QList<mChecks::TProblem> sorted = problems;
        // SortProblems on 2, 3 and 8 threads must match it field for field.
        mChecks::SortProblems(sorted, threads);
        QCOMPARE(Whole(sorted), Whole(once));
    }
}

QTEST_GUILESS_MAIN(TestChecks)
#include "tst_mChecks.moc"

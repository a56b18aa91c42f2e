/*
 * Checks mSidecar, which keeps a table's marks (marked labels, plus filled labels with their
 * texts, optionally per language) in a multi-line JSON file beside a table or beside an archive.
 * Save writes the marks to a path, or removes the file when there are none. Load and LoadLanguages
 * read the marks back and throw an EError naming the path when the content is damaged. PathFor and
 * PathForArchiveEntry give the file's name. The tests pair Save with Load, then cover damaged,
 * oversized, non-regular and linked files.
 */
#include "mSidecar.h"

#include "Builders.h"
#include "SystemLimits.h"
#include "mGlobal.h"

#include <QtTest>

class TestSidecar : public QObject {
    Q_OBJECT

private slots:
    void pathBesideTheTable();
    void pathBesideTheArchive_data();
    void pathBesideTheArchive();
    void roundTrip();
    void readableLayout();
    void filledLabelsRoundTrip();
    void eachLanguagesMarksRoundTrip();
    void olderFileGivesEveryLanguageItsMarks();
    void missingFileHasNoMarks();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void onlyRegularFiles();
    void tooLargeIsRefused();
    void noMarksRemovesTheFile();
    void linkAtThePathIsLeftAlone();
};

void TestSidecar::pathBesideTheTable() {
    // The marks file's name is the table's full path with a fixed suffix appended after the
    // table's own extension.
    QCOMPARE(mSidecar::PathFor(QStringLiteral("mods/Data/generals.csf")),
             QStringLiteral("mods/Data/generals.csf.verbatel.json"));
}

// Only the entry's last component is used, split at either separator, and it follows the archive's
// path and a dot.
void TestSidecar::pathBesideTheArchive_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("path");
    QTest::newRow("Windows separators") << "Data\\English\\generals.csf"
                                        << "mods/English.big.generals.csf.verbatel.json";
    QTest::newRow("forward slashes") << "data/english/Generals.csf"
                                     << "mods/English.big.Generals.csf.verbatel.json";
    QTest::newRow("no folder") << "game.csf"
                               << "mods/English.big.game.csf.verbatel.json";
    // Each character a file name cannot hold becomes one underscore, and so does a control
    // character in the next row: "a:b*c?.csf" gives "a_b_c_.csf".
    QTest::newRow("characters a file name cannot hold")
        << "Data\\a:b*c?.csf"
        << "mods/English.big.a_b_c_.csf.verbatel.json";
    QTest::newRow("control character")
        << QStringLiteral("x\x01y.csf") << "mods/English.big.x_y.csf.verbatel.json";
    // An entry that ends in a separator leaves no name, so the fixed word "entry" is used instead.
    QTest::newRow("ends in a separator") << "Data\\"
                                         << "mods/English.big.entry.verbatel.json";
}

void TestSidecar::pathBesideTheArchive() {
    QFETCH(QString, entry);
    QFETCH(QString, path);
    QCOMPARE(mSidecar::PathForArchiveEntry(QStringLiteral("mods/English.big"), entry), path);
}

void TestSidecar::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf.verbatel.json");
    TMarks marks;
    marks.Mark("GUI:OK");
    marks.Mark("lan:Ping");
    // A label made of non-ASCII and control bytes, quotes and a backslash must come back unchanged
    // through JSON escaping.
    marks.Mark(QByteArray("N\xe9\xff\x01:\"quoted\"\\"));
    mSidecar::Save(path, marks);
    QCOMPARE(mSidecar::Load(path), marks);
    // Saving again over the file replaces it.
    marks.Unmark("gui:ok");
    mSidecar::Save(path, marks);
    QCOMPARE(mSidecar::Load(path), marks);
    QCOMPARE(mSidecar::Load(path).Count(), 2);
}

void TestSidecar::readableLayout() {
    TMarks marks;
    marks.Mark("GUI:Yes");
    marks.Mark("GUI:OK");
    // Labels are written sorted, not in the order they were marked: "GUI:OK" was marked second but
    // must come first.
    const QByteArray json = mSidecar::ToJson(marks);
    QVERIFY(json.contains("\"format\": \"verbatel-marks\""));
    QVERIFY(json.contains("\"version\": 1"));
    QVERIFY(json.indexOf("\"GUI:OK\"") < json.indexOf("\"GUI:Yes\""));
    QVERIFY(json.count('\n') >= 6); // one label a line
}

// Filled labels keep their texts; a file without any has no "filled" key,
// as files were before.
void TestSidecar::filledLabelsRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf.verbatel.json");
    TMarks marks;
    marks.Mark("GUI:OK");
    // Checked before any SetFilled, so the key's absence here depends only on there being no
    // filled labels.
    QVERIFY(!mSidecar::ToJson(marks).contains("filled"));
    marks.SetFilled("GUI:Load", QString::fromUtf8("Загрузить \"игру\"\n"));
    marks.SetFilled(QByteArray("N\xe9"), QStringLiteral("x"));
    mSidecar::Save(path, marks);
    const TMarks loaded = mSidecar::Load(path);
    QCOMPARE(loaded, marks);
    // FilledText and IsFilled look the label up ignoring case. IsFilled also requires the stored
    // text to match, so an edited value no longer counts as filled, and an unfilled label gives a
    // null string.
    QCOMPARE(loaded.FilledText("gui:load"), QString::fromUtf8("Загрузить \"игру\"\n"));
    QVERIFY(loaded.IsFilled("GUI:LOAD", QString::fromUtf8("Загрузить \"игру\"\n")));
    QVERIFY(!loaded.IsFilled("GUI:Load", QStringLiteral("edited")));
    QVERIFY(loaded.FilledText("GUI:OK").isNull());
    // Filled labels alone keep the file.
    TMarks onlyFilled;
    onlyFilled.SetFilled("GUI:Load", QStringLiteral("Laden"));
    QVERIFY(!onlyFilled.IsEmpty());
    mSidecar::Save(path, onlyFilled);
    QCOMPARE(mSidecar::Load(path), onlyFilled);
    // Setting a null text removes the filled label, which leaves the marks empty again.
    onlyFilled.SetFilled("GUI:Load", QString());
    QVERIFY(onlyFilled.IsEmpty());
}

// A file of several languages keeps each language's marks under its code;
// read as a table's marks, it has none of its own.
void TestSidecar::eachLanguagesMarksRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("multi.str.verbatel.json");
    TLanguageMarks marks;
    // With perLanguage set, Save writes each language's marks under its code instead of one
    // top-level list.
    marks.perLanguage = true;
    marks.languages["DE"].Mark("GUI:OK");
    marks.languages["DE"].SetFilled("GUI:Load", QStringLiteral("Laden"));
    marks.languages["UK"].Mark(QByteArray("N\xe9"));
    marks.languages["FR"]; // none: left out
    mSidecar::Save(path, marks);
    const TLanguageMarks loaded = mSidecar::LoadLanguages(path);
    QVERIFY(loaded.perLanguage);
    // FR had no marks and is dropped on saving, so only DE and UK come back.
    QCOMPARE(loaded.languages.keys(), (QList<QByteArray>{"DE", "UK"}));
    for (const QByteArray code : {"DE", "UK", "FR", "RU"})
        QCOMPARE(loaded.Of(code), marks.Of(code));
    QVERIFY(loaded.Of("RU").IsEmpty());
    // Load reads only the top-level marks, and a per-language file leaves those empty.
    QVERIFY(mSidecar::Load(path).IsEmpty());
    marks.languages["DE"] = TMarks();
    marks.languages["UK"] = TMarks();
    QVERIFY(marks.IsEmpty());
    // Once every language is emptied, Save removes the file, just as it does for empty table
    // marks.
    mSidecar::Save(path, marks);
    QVERIFY(!QFile::exists(path));
}

void TestSidecar::olderFileGivesEveryLanguageItsMarks() {
    QTemporaryDir dir;
    // The file holds a top-level "translated" list and no languages.
    const QString path =
        WriteFixture(dir, "multi.str.verbatel.json",
                     R"({"format": "verbatel-marks", "version": 1, "translated": ["GUI:OK"]})");
    const TLanguageMarks loaded = mSidecar::LoadLanguages(path);
    // Such a file reads with perLanguage false, and Of returns the same top-level marks for any
    // code.
    QVERIFY(!loaded.perLanguage);
    QCOMPARE(loaded.Of("DE").Labels(), QList<QByteArray>{"GUI:OK"});
    QCOMPARE(loaded.Of("FR"), loaded.Of("DE"));
}

void TestSidecar::missingFileHasNoMarks() {
    QTemporaryDir dir;
    // A missing file means no marks yet, so Load returns empty marks instead of throwing.
    QVERIFY(mSidecar::Load(dir.filePath("none.json")).IsEmpty());
    // A folder where the file would be holds no marks either.
    QVERIFY(mSidecar::Load(dir.path()).IsEmpty());
}

// Each row pairs damaged content with a phrase the error must contain. The first two rows fail
// JSON parsing, whose message gives a byte position. The rest parse but break a rule of the
// format.
void TestSidecar::damagedFileIsRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "at byte";
    QTest::newRow("empty file") << QByteArray() << "at byte";
    QTest::newRow("a list") << QByteArray("[]") << "not a JSON object";
    QTest::newRow("another format")
        << QByteArray(R"({"format": "other", "version": 1, "translated": []})") << "the format";
    QTest::newRow("no version") << QByteArray(R"({"format": "verbatel-marks", "translated": []})")
                                << "version";
    // A version above 1 is refused, and the message names that version.
    QTest::newRow("newer version")
        << QByteArray(R"({"format": "verbatel-marks", "version": 2, "translated": []})")
        << "version 2";
    QTest::newRow("labels not a list")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": "OK"})")
        << "not a list";
    QTest::newRow("a label not a string")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [1]})")
        << "not a name";
    // Labels must be non-empty strings of Latin-1 characters. An empty one, or one outside
    // Latin-1, is refused just like a number.
    QTest::newRow("an empty label")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [""]})")
        << "not a name";
    QTest::newRow("a label beyond Latin-1")
        << QByteArray("{\"format\": \"verbatel-marks\", \"version\": 1, \"translated\": "
                      "[\"\xd0\x94\"]}")
        << "not a name";
    QTest::newRow("filled not an object")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [], )"
                      R"("filled": ["GUI:OK"]})")
        << "not an object";
    QTest::newRow("a filled label without text")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [], )"
                      R"("filled": {"GUI:OK": 1}})")
        << "a filled label";
    QTest::newRow("languages not an object")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [], )"
                      R"("languages": ["DE"]})")
        << "\"languages\" is not an object";
    // Each language's value must be an object holding its own lists, not a bare list.
    QTest::newRow("a language without its marks")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [], )"
                      R"("languages": {"DE": ["GUI:OK"]}})")
        << "a language is not a code";
    QTest::newRow("a language's label not a name")
        << QByteArray(R"({"format": "verbatel-marks", "version": 1, "translated": [], )"
                      R"("languages": {"DE": {"translated": [2]}}})")
        << "not a name";
}

void TestSidecar::damagedFileIsRefused() {
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "t.csf.verbatel.json", json);
    try {
        mSidecar::Load(path);
        QFAIL("a damaged file was read");
    } catch (const EError& error) {
        // Every refusal must start with the path and the same lead-in, then name the reason, so
        // the message shows which file failed and why.
        QVERIFY2(error.Message().startsWith(path + QStringLiteral(": Not a marks file")),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(reason), qPrintable(error.Message()));
    }
}

void TestSidecar::onlyRegularFiles() {
    QTemporaryDir dir;
    // TPipe gives an empty path where the system has no named pipes, and the test is then skipped
    // rather than failed.
    const SystemLimits::TPipe pipe(dir.filePath("pipe"));
    if (pipe.Path().isEmpty())
        QSKIP("no named pipes on this system");
    // Load must refuse a path that is not a regular file with an EInOutError instead of reading
    // from it.
    QVERIFY_THROWS_EXCEPTION(EInOutError, mSidecar::Load(pipe.Path()));
}

void TestSidecar::tooLargeIsRefused() {
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "big.json", "{}");
    QFile file(path);
    // The resize appends zero bytes, so the contents are no longer valid JSON. The test expects
    // the size refusal, not a parse error.
    QVERIFY(file.resize(mSidecar::MaximumSize + 1)); // sparse: no time spent writing
    try {
        mSidecar::Load(path);
        QFAIL("a file too large was read");
    } catch (const EError& error) {
        QVERIFY2(error.Message().contains(QStringLiteral("too large")),
                 qPrintable(error.Message()));
    }
}

void TestSidecar::noMarksRemovesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf.verbatel.json");
    // Saving no marks where no file exists must not create one.
    mSidecar::Save(path, TMarks());
    QVERIFY(!QFile::exists(path));
    TMarks marks;
    marks.Mark("GUI:OK");
    mSidecar::Save(path, marks);
    QVERIFY(QFile::exists(path));
    // Saving no marks over an existing file removes it.
    mSidecar::Save(path, TMarks());
    QVERIFY(!QFile::exists(path));
}

// A link at the marks file's path, to a file or to nowhere: saving marks
// or none refuses, names the path, and changes nothing it points to.
void TestSidecar::linkAtThePathIsLeftAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf.verbatel.json");
    const QString theirs = WriteFixture(dir, "theirs.txt", "not ours");
    TMarks marks;
    marks.Mark("GUI:OK");
    // Covers a link to an existing file and a dangling link. Saving marks would write through the
    // link and saving none would remove it, so both saves must throw.
    for (const QString& target : {theirs, dir.filePath("nowhere")}) {
        QFile::remove(path);
        MAKE_SYMBOLIC_LINK(target, path);
        for (const TMarks& saved : {marks, TMarks()}) {
            try {
                mSidecar::Save(path, saved);
                QFAIL("a link was written through or removed");
            } catch (const EInOutError& error) {
                QVERIFY2(error.Message().startsWith(path), qPrintable(error.Message()));
            }
            // After each refusal the link itself must still be in place.
            QVERIFY(QFileInfo(path).isSymLink());
        }
    }
    QFile file(theirs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The linked file keeps its contents, and the dangling link's target is never created.
    QCOMPARE(file.readAll(), QByteArray("not ours"));
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

QTEST_GUILESS_MAIN(TestSidecar)
#include "tst_mSidecar.moc"

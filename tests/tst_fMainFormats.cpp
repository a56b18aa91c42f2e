// The window's table formats: Open and Save As by file-type filter, Save in
// the format read, the losses question, and PO and CSV export and import.
#include "EditorHarness.h"
#include "Tables.h"
#include "mPO.h"
#include "mReview.h"

#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the main window through a harness whose fake desktop hands each file dialog a queued name
// and filter and each question a queued answer, and records what the window showed: filter lists,
// errors, losses questions, yes/no questions and information boxes. Each test builds an Editor on
// a fixture written into its own temporary directory, triggers menu commands by object name, then
// checks the files on disk, the document's format and file name, the title, the status strip and
// the undo stack. Plain, a two-entry table, doubles as the expected bytes whenever a save or an
// undo must come back to the .csf it was read from.
const QByteArray Plain = CsfBuilder()
                             .Header(2, 2)
                             .Entry("GUI:A", QStringLiteral("Attack"))
                             .Entry("GUI:B", QStringLiteral("Back"))
                             .bytes;
// A German table with a WRTS string, which neither .str nor CSV can hold whole.
const QByteArray Spoken = CsfBuilder()
                              .Header(2, 2, 2)
                              .Entry("GUI:A", QStringLiteral("Angriff"))
                              .Label("GUI:Say")
                              .String(QStringLiteral("Hallo"), CsfId::ExtraString)
                              .Extra("hallo.wav")
                              .bytes;
// Plain in the .str layout as Save As writes it: LF line ends, a blank line between entries and
// END in capitals; both .str types are compared against it in saveAsWritesTheFilterFormat.
const QByteArray PlainStr = "GUI:A\n\"Attack\"\nEND\n\nGUI:B\n\"Back\"\nEND\n";

// The filter pairs of the table dialogs, as the window offers them.
const QString CsfFilter = "Generals .CSF Files (*.csf)|*.csf";
// StrFilter and GameStrFilter share the *.str pattern, so on Save As only the chosen filter tells
// the two .str formats apart.
const QString StrFilter = "Generals .STR Text Files (*.str)|*.str";
const QString GameStrFilter =
    "Generals .STR Files for the Game, One Byte a Character (*.str)|*.str";
// AllFiles leaves the format to the name's extension, as the all-files rows of
// saveAsWritesTheFilterFormat_data show.
const QString AllFiles = "All Files (*.*)|*.*";

} // namespace

// Each slot with a _data twin runs once for every row that twin adds.
class TestMainFormats : public QObject {
    Q_OBJECT

private slots:
    void init();
    void tableDialogsOfferTheDocumentFormats();
    void saveAsWritesTheFilterFormat_data();
    void saveAsWritesTheFilterFormat();
    void openReadsStrAndSaveWritesItBack();
    void saveKeepsEveryLanguage();
    void openTellsTheReadersMessage_data();
    void openTellsTheReadersMessage();
    void lossesQuestion_data();
    void lossesQuestion();
    void savesAStrFileForTheGame();
    void exportsPoAndCsv();
    void exportAddsTheExtensionAndSaysWhatItWrote_data();
    void exportAddsTheExtensionAndSaysWhatItWrote();
    void extensionAddedAsksBeforeReplacingAFile();
    void iniExportListsLiteralBars();
    void importsSayWhatTheyRead();
    void importPoIsOneStepAndTellsLabelsNotFound();
    void importPoAsksAboutFuzzy_data();
    void importPoAsksAboutFuzzy();
    void importPoTellsWhatItLeftOut();
    void importCsvSetsValues();
    void tellsLinesReadAsLatin1_data();
    void tellsLinesReadAsLatin1();

private:
    // Replaced in init before every test, so each test writes into an empty directory of its own
    // and the previous one is removed along with it.
    std::unique_ptr<QTemporaryDir> dir;
    // Writes the bytes under the given name in the test's directory; the path it returns is passed
    // to Editor or queued as a dialog's answer.
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(*dir, name, bytes);
    }
};

void TestMainFormats::init() {
    dir = std::make_unique<QTemporaryDir>();
}

// Open and Save As offer the formats a table opens in, then any file; the
// export dialogs their own format; Open and Open Reference list every table
// first.
void TestMainFormats::tableDialogsOfferTheDocumentFormats() {
    // No names are queued here; only the filter lists each dialog was given are checked, in the
    // order the four commands ran.
    Editor editor({Write("t.csf", Plain)});
    editor.Action("mnuFileSaveAs")->trigger();
    editor.Action("mnuFileOpen")->trigger();
    editor.Action("mnuFileExportToINI")->trigger();
    editor.Action("mnuViewOpenReference")->trigger();
    // Save As offers exactly these four; Open puts one entry covering both table extensions in
    // front, and Open Reference one that also covers .big archives, plus the .big filter itself
    // before All Files.
    const QString tables = CsfFilter + '|' + StrFilter + '|' + GameStrFilter + '|' + AllFiles;
    QCOMPARE(editor.desktop.filters,
             (QStringList{tables, "Generals Tables (*.csf *.str)|*.csf;*.str|" + tables,
                          "INI Files (*.ini)|*.ini",
                          "Generals Tables (*.csf *.str *.big)|*.csf;*.str;*.big|" + CsfFilter +
                              '|' + StrFilter + '|' + GameStrFilter +
                              "|Generals .BIG Files (*.big)|*.big|" + AllFiles}));
}

// Each row gives the filter chosen, the name typed, the file expected on disk and the format the
// document takes. The filter's extension is added when the name lacks it, compared without case,
// so "OUT.CSF" stays. Under All Files or no filter the name's extension picks the format, and a
// name with no table extension, .po included, is saved unchanged as .csf.
void TestMainFormats::saveAsWritesTheFilterFormat_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved"); // the chosen type's extension added
    QTest::addColumn<QString>("format");
    QTest::newRow(".str filter, other name") << StrFilter << "out.txt"
                                             << "out.txt.str"
                                             << "str";
    QTest::newRow(".str filter, no extension") << StrFilter << "out"
                                               << "out.str"
                                               << "str";
    QTest::newRow(".str for the game filter, no extension") << GameStrFilter << "out"
                                                            << "out.str"
                                                            << "gamestr";
    QTest::newRow(".csf filter, .str name") << CsfFilter << "out.str"
                                            << "out.str.csf"
                                            << "csf";
    QTest::newRow(".csf filter, .CSF name") << CsfFilter << "OUT.CSF"
                                            << "OUT.CSF"
                                            << "csf";
    QTest::newRow("all files, .str name") << AllFiles << "out.STR"
                                          << "out.STR"
                                          << "str";
    QTest::newRow("all files, other name") << AllFiles << "out"
                                           << "out"
                                           << "csf";
    QTest::newRow("all files, .po name: not a document format") << AllFiles << "out.po"
                                                                << "out.po"
                                                                << "csf";
    QTest::newRow("no filter told, .str name") << QString() << "out.str"
                                               << "out.str"
                                               << "str";
}

void TestMainFormats::saveAsWritesTheFilterFormat() {
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(QString, format);
    // For this ASCII-only text the one-byte .str type writes the same bytes as the other, so both
    // .str rows expect PlainStr and the .csf rows expect Plain.
    Editor editor({Write("t.csf", Plain)});
    editor.desktop.saveNames = {dir->filePath(name)};
    editor.desktop.chosenFilters = {filter};
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.window.Document().Format().Name(), format);
    QCOMPARE(editor.window.Document().FileName(), dir->filePath(saved));
    QCOMPARE(ReadFile(dir->filePath(saved)), format == "csf" ? Plain : PlainStr);
    // The title shows the name actually saved, not the one typed; "[*]" is the placeholder Qt
    // fills in when the window is marked modified.
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [" + saved + "][*]");
    // Plain holds nothing these formats drop, so no losses question comes up.
    QCOMPARE(editor.desktop.losses, QStringList());
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(), "Saved 2 labels to " + saved);
}

void TestMainFormats::openReadsStrAndSaveWritesItBack() {
    Editor editor;
    // The fixture mixes a leading comment, CRLF line ends and a lowercase "end" terminator, so the
    // later byte comparison shows what Save leaves untouched.
    editor.desktop.openNames = {Write("map.str", "// map\r\nGUI:A\r\n\"Attack\"\r\nend\r\n\r\n"
                                                 "GUI:B\r\n\"Back\"\r\nEND\r\n")};
    editor.desktop.chosenFilters = {StrFilter};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(editor.Lines(), (QStringList{"GUI:A", "GUI:B"}));
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [map.str][*]");
    // Row 0 of the list is GUI:A.
    editor.ClickLine(0);
    editor.TypeValue("Angriff");
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    // Only the edited line is new; the comment, the line ends and "end" stay.
    QCOMPARE(
        ReadFile(dir->filePath("map.str")),
        QByteArray("// map\r\nGUI:A\r\n\"Angriff\"\r\nend\r\n\r\nGUI:B\r\n\"Back\"\r\nEND\r\n"));
    // A faulty .str file: its line is named, the table stays as it was.
    editor.desktop.openNames = {Write("bad.str", "GUI:A\n\"open\nEND\n")};
    editor.desktop.chosenFilters = {StrFilter};
    editor.Action("mnuFileOpen")->trigger();
    // The reader's message is prefixed with the file's name, and the open fails as a whole, so the
    // earlier table is still listed.
    QCOMPARE(editor.desktop.errors,
             QStringList{"bad.str: Line 2: the quoted text has no closing quote before the end "
                         "of the file."});
    QCOMPARE(editor.Lines(), (QStringList{"GUI:A", "GUI:B"}));
}

// A file of several languages opens in its first; Save rewrites the edited
// line only, asking nothing, the other languages and the comment kept.
void TestMainFormats::saveKeepsEveryLanguage() {
    // Only the US line carries the value shown; the unprefixed "Attack" line after the language
    // lines keeps its text.
    const QByteArray text =
        "// context: the attack button\nGUI:A\nUS: \"Attack\"\nDE: \"Angriff\"\n\"Attack\"\nEND\n";
    const QString path = Write("multi.str", text);
    Editor editor({path});
    QCOMPARE(editor.Lines(), QStringList{"GUI:A"});
    editor.ClickLine(0);
    editor.TypeValue("Attack!");
    editor.Action("mnuFileSave")->trigger();
    // No yes/no question was asked on the way.
    QCOMPARE(editor.desktop.asked.size(), 0);
    QCOMPARE(ReadFile(path), QByteArray(text).replace("US: \"Attack\"", "US: \"Attack!\""));
    // Saving clears the document's modified flag.
    QVERIFY(!editor.window.Document().IsModified());
}

// Each row names the command, the file, its bytes and the type chosen in the dialog. The two
// crossed rows show that the file's extension, not the chosen type, picks the reader: a .str under
// the .csf type still gets the .str reader's line message, and a .csf under the .str type gets the
// CSF message. Errors from Open Reference come without the file-name prefix.
void TestMainFormats::openTellsTheReadersMessage_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // none: no file there
    QTest::addColumn<QString>("filter");   // the type chosen in the dialog
    QTest::addColumn<QString>("error");
    const QByteArray broken = "GUI:A\n\"open\nEND\n";
    const QString unclosed =
        "Line 2: the quoted text has no closing quote before the end of the file.";
    // The bytes are no CSF table, so the CSF reader rejects them.
    QTest::newRow("a .csf that is not a table")
        << "mnuFileOpen"
        << "bad.csf" << QByteArray("not a table, though long enough for a header") << CsfFilter
        << "bad.csf: Invalid CSF File Format!";
    QTest::newRow("no .str file") << "mnuFileOpen"
                                  << "gone.str" << QByteArray() << StrFilter
                                  << "gone.str: File not found";
    QTest::newRow("a broken .str") << "mnuFileOpen"
                                   << "bad.str" << broken << StrFilter << "bad.str: " + unclosed;
    QTest::newRow("a broken .str under the .csf type")
        << "mnuFileOpen"
        << "bad.str" << broken << CsfFilter << "bad.str: " + unclosed;
    QTest::newRow("a .csf under the .str type")
        << "mnuFileOpen"
        << "bad.csf" << QByteArray("not a table, though long enough for a header") << StrFilter
        << "bad.csf: Invalid CSF File Format!";
    QTest::newRow("a broken .str reference") << "mnuViewOpenReference"
                                             << "ref.str" << broken << QString() << unclosed;
    QTest::newRow("a reference neither table nor archive")
        << "mnuViewOpenReference"
        << "ref.csf" << QByteArray("not a table, though long enough for a header") << QString()
        << "Invalid CSF File Format!";
}

void TestMainFormats::openTellsTheReadersMessage() {
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, filter);
    QFETCH(QString, error);
    Editor editor({Write("t.csf", Plain)});
    // An empty bytes column queues the path without writing a file there.
    editor.desktop.openNames = {bytes.isEmpty() ? dir->filePath(file) : Write(file, bytes)};
    editor.desktop.chosenFilters = {filter};
    // The command is looked up by the object name taken from the row.
    editor.Action(qPrintable(action))->trigger();
    QCOMPARE(editor.desktop.errors, QStringList{error});
    // The table shown stays.
    QCOMPARE(editor.Lines(), (QStringList{"GUI:A", "GUI:B"}));
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    // A failed reference leaves none loaded in the review.
    QVERIFY(!editor.window.Review().HasReference());
}

// Whether the queued answer accepts the losses question.
void TestMainFormats::lossesQuestion_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << false;
    QTest::newRow("accepted") << true;
}

void TestMainFormats::lossesQuestion() {
    QFETCH(bool, accept);
    // Spoken carries a WRTS extra and language 2, the two things .str drops, so one question lists
    // both.
    Editor editor({Write("t.csf", Spoken)});
    const QString path = dir->filePath("t.str");
    editor.desktop.saveNames = {path};
    editor.desktop.chosenFilters = {StrFilter};
    editor.desktop.acceptLosses = {accept};
    editor.Action("mnuFileSaveAs")->trigger();
    // One question covers every loss: the format's name on the first line, then each loss with its
    // count and the first entry it hits, numbered from 1 in file order, so GUI:Say is entry 2.
    QCOMPARE(editor.desktop.losses,
             QStringList{".str\n1 entry with a WRTS extra text: the extra text is left out (the "
                         "first: entry 2, \"GUI:Say\")\nthe language code 2 (German), which the "
                         "format does not keep: read back, the table has language 0 (English)"});
    // Refusing writes nothing and keeps the document's file and title; accepting moves both to
    // t.str.
    QCOMPARE(QFile::exists(path), accept);
    QCOMPARE(editor.window.Document().FileName().endsWith("t.str"), accept);
    QCOMPARE(editor.window.windowTitle(),
             accept ? "Verbatel - [t.str][*]" : "Verbatel - [t.csf][*]");
    if (!accept)
        return;
    // The extra "hallo.wav" is gone from the written text, while the string "Hallo" is kept as a
    // plain entry.
    QCOMPARE(ReadFile(path), QByteArray("GUI:A\n\"Angriff\"\nEND\n\nGUI:Say\n\"Hallo\"\nEND\n"));
    // Asked once: the same losses again are taken as accepted.
    editor.Action("mnuFileSave")->trigger();
    // losses still holds one item, so the repeat Save asked nothing, yet it wrote the file, as the
    // status message shows.
    QCOMPARE(editor.desktop.losses.size(), 1);
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(), "Saved 2 labels to t.str");
    // Other losses are asked about again.
    editor.ClickLine(1);
    // Row 1 is GUI:Say; deleting it removes the WRTS extra, so the remaining losses differ from
    // the set accepted and the question comes back.
    editor.Action("mnuActionDelete")->trigger();
    editor.desktop.acceptLosses = {true};
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.losses.size(), 2);
    QVERIFY(!editor.desktop.losses[1].contains("WRTS"));
    // So is a table read anew.
    editor.desktop.answers = {IDesktop::Answer::Discard};
    editor.desktop.openNames = {Write("again.csf", Spoken)};
    editor.Action("mnuFileOpen")->trigger();
    editor.desktop.saveNames = {dir->filePath("again.str")};
    editor.desktop.chosenFilters = {StrFilter};
    editor.Action("mnuFileSaveAs")->trigger();
    // The freshly read table is asked about again, even though its losses match the ones accepted
    // before.
    QCOMPARE(editor.desktop.losses.size(), 3);
}

// The second .str type writes one byte a character, as the game reads the
// file: Save As asks about what it cannot carry, Save keeps writing it, and
// a .str file of one byte a character opens in it and is saved so.
void TestMainFormats::savesAStrFileForTheGame() {
    // GUI:A's text fits one byte a character; both characters of GUI:B lie above U+00FF.
    Editor editor({Write("t.csf", CsfBuilder()
                                      .Header(2, 2)
                                      .Entry("GUI:A", QStringLiteral("Caf\u00E9"))
                                      .Entry("GUI:B", QStringLiteral("\u041F\u0443"))
                                      .bytes)});
    const QString path = dir->filePath("game.str");
    editor.desktop.saveNames = {path};
    editor.desktop.chosenFilters = {GameStrFilter};
    editor.desktop.acceptLosses = {true};
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    // Only GUI:B is reported: the U+00E9 in GUI:A is below U+00FF and is written as the single
    // byte 0xE9.
    QCOMPARE(editor.desktop.losses,
             QStringList{"one-byte .str\n1 entry with characters the format cannot carry: they "
                         "are replaced; each character from U+00FF on becomes \"?\" (the first: "
                         "entry 2, \"GUI:B\")"});
    QCOMPARE(editor.window.Document().Format().Name(), "gamestr");
    // Each of GUI:B's two characters became one "?".
    QCOMPARE(ReadFile(path), QByteArray("GUI:A\n\"Caf\xE9\"\nEND\n\nGUI:B\n\"??\"\nEND\n"));
    editor.ClickLine(0);
    editor.TypeValue(QStringLiteral("Gr\u00FC\u00DFe"));
    // Save keeps the one-byte format and asks nothing here, since "Grüße" fits; the final count of
    // 2 questions below proves no question was added.
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(ReadFile(path), QByteArray("GUI:A\n\"Gr\xFC\xDF"
                                        "e\"\nEND\n\nGUI:B\n\"??\"\nEND\n"));
    // Opened by its name, a file of one byte a character is in the game's type.
    editor.desktop.openNames = {Write("latin1.str", "A\r\n\"caf\xE9\"\r\nEND\r\n")};
    // With All Files chosen, the file alone decides its format.
    editor.desktop.chosenFilters = {AllFiles};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(editor.window.Document().Format().Name(), "gamestr");
    editor.ClickLine(0);
    editor.TypeValue(QStringLiteral("\u041F"));
    // U+041F is above U+00FF, so Save asks; refusing leaves the file on disk exactly as it was,
    // CRLF line ends included.
    editor.desktop.acceptLosses = {false};
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.losses.size(), 2);
    QVERIFY(editor.desktop.losses[1].startsWith("one-byte .str\n"));
    QCOMPARE(ReadFile(dir->filePath("latin1.str")), QByteArray("A\r\n\"caf\xE9\"\r\nEND\r\n"));
}

// Two names and two answers are queued: the PO export takes the first of each and accepts its
// losses, the CSV export takes the second and refuses them.
void TestMainFormats::exportsPoAndCsv() {
    Editor editor({Write("t.csf", Spoken)});
    editor.desktop.saveNames = {dir->filePath("t.po"), dir->filePath("t.csv")};
    editor.desktop.acceptLosses = {true, false};
    editor.Action("mnuFileExportToPO")->trigger();
    editor.Action("mnuFileExportToCSV")->trigger();
    // The export dialogs offer their own format and All Files, with no combined table entry.
    QCOMPARE(editor.desktop.filters,
             (QStringList{"gettext PO Files (*.po)|*.po|All Files (*.*)|*.*",
                          "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"}));
    QCOMPARE(editor.desktop.losses.size(), 2);
    QVERIFY(editor.desktop.losses[0].startsWith(".po\n1 entry with a WRTS extra text"));
    QVERIFY(!QFile::exists(dir->filePath("t.csv"))); // cancelled
    // Read back with mPO::LoadTable, the PO holds both entries, the WRTS one as plain text, and
    // keeps the language code 2.
    TCSF back;
    QVERIFY(mPO::LoadTable(dir->filePath("t.po"), back));
    QCOMPARE(Entries(back), (QStringList{"GUI:A | 1 | Angriff", "GUI:Say | 1 | Hallo"}));
    QCOMPARE(back.Language(), 2);
    // Exports leave the document's file and format alone.
    QVERIFY(editor.window.Document().FileName().endsWith("t.csf"));
    QCOMPARE(editor.window.Document().Format().Name(), "csf");
}

// As in Save As, the export's extension is added when the name lacks it, compared without case, so
// "out.INI" stays and "out.txt" becomes "out.txt.po".
void TestMainFormats::exportAddsTheExtensionAndSaysWhatItWrote_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("INI, no extension") << "mnuFileExportToINI"
                                       << "out"
                                       << "out.ini";
    QTest::newRow("INI, .INI") << "mnuFileExportToINI"
                               << "out.INI"
                               << "out.INI";
    QTest::newRow("PO, other extension") << "mnuFileExportToPO"
                                         << "out.txt"
                                         << "out.txt.po";
    QTest::newRow("PO, .po") << "mnuFileExportToPO"
                             << "out.po"
                             << "out.po";
    QTest::newRow("CSV, no extension") << "mnuFileExportToCSV"
                                       << "out"
                                       << "out.csv";
}

void TestMainFormats::exportAddsTheExtensionAndSaysWhatItWrote() {
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, written);
    Editor editor({Write("t.csf", Plain)});
    editor.desktop.saveNames = {dir->filePath(name)};
    editor.Action(qPrintable(action))->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QVERIFY(QFile::exists(dir->filePath(written)));
    // Listing out* shows exactly one file was written, with nothing left under the typed name
    // beside it.
    QCOMPARE(QDir(dir->path()).entryList({"out*"}), QStringList{written});
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(),
             "Exported 2 labels to " + written);
    // An export changes neither the document's name nor the title.
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
}

// The save dialog asked about the name typed; the name with its extension
// is another file.
void TestMainFormats::extensionAddedAsksBeforeReplacingAFile() {
    // out.csv exists while the typed name "out" does not, so the dialog could not have warned
    // about it; the window must.
    Editor editor({Write("t.csf", Plain)});
    const QString taken = Write("out.csv", "theirs");
    // Two exports with the same typed name: the first is answered No, the second Yes.
    editor.desktop.saveNames = {dir->filePath("out"), dir->filePath("out")};
    editor.desktop.yesNo = {false, true};
    editor.Action("mnuFileExportToCSV")->trigger();
    QCOMPARE(editor.desktop.asked,
             QStringList{"out.csv already exists. Do you want to replace it?"});
    // No leaves the other file's bytes untouched.
    QCOMPARE(ReadFile(taken), QByteArray("theirs"));
    editor.Action("mnuFileExportToCSV")->trigger();
    // Yes replaces it with the CSV export, which starts with a UTF-8 byte-order mark and the
    // header row.
    QVERIFY(ReadFile(taken).startsWith("\xEF\xBB\xBFlabel,value"));
}

// The INI layout reads a literal "|" back as a line break: the losses
// question says so before anything is written.
void TestMainFormats::iniExportListsLiteralBars() {
    // GUI:A holds a literal bar and GUI:B nothing the INI layout changes, so the question counts
    // one entry.
    const QByteArray bars = CsfBuilder()
                                .Header(2, 2)
                                .Entry("GUI:A", QStringLiteral("Left|Right"))
                                .Entry("GUI:B", QStringLiteral("Back"))
                                .bytes;
    Editor editor({Write("t.csf", bars)});
    const QString path = dir->filePath("t.ini");
    editor.desktop.saveNames = {path, path};
    editor.Action("mnuFileExportToINI")->trigger(); // no answer: Cancel
    QCOMPARE(editor.desktop.losses.size(), 1);
    QCOMPARE(editor.desktop.losses[0],
             ".ini\n1 entry with characters the format cannot carry: they are replaced; a "
             "literal \"|\" reads back as a line break (the first: entry 1, \"GUI:A\")");
    // Cancelling the losses question writes no file.
    QVERIFY(!QFile::exists(path));
    editor.desktop.acceptLosses = {true};
    editor.Action("mnuFileExportToINI")->trigger();
    // Once accepted, the bar is written as it is, which is exactly the loss the question warned
    // of.
    QVERIFY(ReadFile(path).contains("GUI:A=Left|Right"));
}

// Imports tell in the status strip what they took.
void TestMainFormats::importsSayWhatTheyRead() {
    // In the CSV only GUI:A's value differs from Plain, so two values are read and one is changed.
    Editor editor({Write("t.csf", Plain)});
    editor.desktop.openNames = {Write("v.csv", "\xEF\xBB\xBFlabel,value\r\nGUI:A,Angriff\r\n"
                                               "GUI:B,Back\r\n")};
    editor.Action("mnuFileImportFromCSV")->trigger();
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(),
             "Imported 2 value(s) from v.csv, 1 changed");
    editor.desktop.answers = {IDesktop::Answer::Discard};
    // The CSV import left unsaved changes, so the queued Discard answers the question the INI
    // import raises about them.
    editor.desktop.openNames = {Write("t.ini", "[Header]\r\nLanguage=0\r\n\r\n[Table]\r\n"
                                               "A=a\r\nB=b\r\nC=c\r\n")};
    editor.Action("mnuFileImportFromINI")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(), "Imported 3 labels from t.ini");
}

// ClickLine(0) makes GUI:A current, so the value box must show the imported text at once.
void TestMainFormats::importPoIsOneStepAndTellsLabelsNotFound() {
    Editor editor({Write("t.csf", Plain)});
    editor.ClickLine(0);
    // The PO holds a header entry, a context in other case ("gui:a") that still matches GUI:A, an
    // empty msgstr, a context missing from the table and a message with no context.
    editor.desktop.openNames = {Write("de.po", "msgid \"\"\nmsgstr \"\"\n"
                                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                               "msgctxt \"gui:a\"\nmsgid \"Attack\"\n"
                                               "msgstr \"Angriff\"\n\n"
                                               "msgctxt \"GUI:B\"\nmsgid \"Back\"\nmsgstr \"\"\n\n"
                                               "msgctxt \"GUI:Gone\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                                               "msgid \"No label\"\nmsgstr \"Kein Label\"\n")};
    editor.Action("mnuFileImportFromPO")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    // Both kinds of leftover go into one information box, separated by a blank line.
    QCOMPARE(
        editor.desktop.informations,
        QStringList{"1 message(s) in de.po have no label (msgctxt) a table can hold and were left "
                    "out.\n\n"
                    "1 label(s) of de.po are not in the table and were not imported:\n"
                    "GUI:Gone"});
    QCOMPARE(editor.Table().Value(1), "Angriff");
    QCOMPARE(editor.Table().Value(2), "Back"); // untranslated: left as it was
    QCOMPARE(editor.Value(), "Angriff");
    QVERIFY(editor.window.isWindowModified());
    QUndoStack* stack = editor.window.Document().UndoStack();
    // The whole import is one undo step: undo restores Plain byte for byte, and redo brings the
    // imported value back.
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(editor.Table().ToBytes(), Plain);
    stack->redo();
    QCOMPARE(editor.Table().Value(1), "Angriff");
}

// The answer to the fuzzy question, and GUI:A's value after the import.
void TestMainFormats::importPoAsksAboutFuzzy_data() {
    QTest::addColumn<bool>("takeFuzzy");
    QTest::addColumn<QString>("value");
    QTest::newRow("fuzzy left untranslated") << false << "Attack";
    QTest::newRow("fuzzy taken") << true << "Angriff?";
}

void TestMainFormats::importPoAsksAboutFuzzy() {
    QFETCH(bool, takeFuzzy);
    QFETCH(QString, value);
    Editor editor({Write("t.csf", Plain)});
    editor.desktop.openNames = {Write("de.po", "msgid \"\"\nmsgstr \"\"\n"
                                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                               "#, fuzzy\nmsgctxt \"GUI:A\"\nmsgid \"Attack\"\n"
                                               "msgstr \"Angriff?\"\n")};
    editor.desktop.yesNo = {takeFuzzy};
    editor.Action("mnuFileImportFromPO")->trigger();
    // The question is asked once, with the count of fuzzy messages.
    QCOMPARE(editor.desktop.asked,
             QStringList{"1 translation(s) in the file are marked fuzzy. Import them as "
                         "translated?"});
    QCOMPARE(editor.Table().Value(1), value);
    // Left untranslated, the only message changes nothing, so no undo step is pushed.
    QCOMPARE(editor.window.Document().UndoStack()->count(), takeFuzzy ? 1 : 0);
}

// An obsolete message, the later forms of a plural one and the text after a
// NUL: the import says what it did not take.
void TestMainFormats::importPoTellsWhatItLeftOut() {
    Editor editor({Write("t.csf", Plain)});
    // GUI:B's msgstr holds an escaped NUL inside its first quoted segment, followed by a
    // continuation line.
    editor.desktop.openNames = {Write("de.po", "msgid \"\"\nmsgstr \"\"\n"
                                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                               "msgctxt \"GUI:A\"\nmsgid \"Attack\"\n"
                                               "msgid_plural \"Attacks\"\n"
                                               "msgstr[0] \"Angriff\"\nmsgstr[1] \"Angriffe\"\n\n"
                                               "msgctxt \"GUI:B\"\nmsgid \"Back\"\n"
                                               "msgstr \"Zur\\0\xC3\xBC\"\n\"ck\"\n\n"
                                               "#~ msgctxt \"GUI:Old\"\n#~ msgid \"Old\"\n"
                                               "#~ msgstr \"Alt\"\n")};
    editor.Action("mnuFileImportFromPO")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    // All three notes come in one information box.
    QCOMPARE(editor.desktop.informations,
             QStringList{"1 obsolete message(s) (#~) in de.po were left out.\n\n"
                         "1 plural message(s) in de.po gave their first form only; the other "
                         "forms were left out.\n\n"
                         "1 message(s) in de.po hold a NUL character (\\0); their text after "
                         "it was left out."});
    QCOMPARE(editor.Table().Value(1), "Angriff");
    // Only the bytes after the NUL in that segment are dropped; the continuation "ck" is still
    // appended, so "Zur" plus "ck" gives "Zurck".
    QCOMPARE(editor.Table().Value(2), "Zurck");
}

// The CSV import is enabled once a table is open.
void TestMainFormats::importCsvSetsValues() {
    Editor editor({Write("t.csf", Plain)});
    QVERIFY(editor.Action("mnuFileImportFromCSV")->isEnabled());
    // GUI:B's quoted field spans a line break kept inside the value, and GUI:A's field is empty.
    editor.desktop.openNames = {Write("t.csv", "\xEF\xBB\xBFlabel,value\r\nGUI:B,\"Zur\xC3\xBC"
                                               "ck\nnow\"\r\nGUI:A,\r\n")};
    editor.Action("mnuFileImportFromCSV")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.desktop.informations, QStringList());
    QCOMPARE(editor.Table().Value(2), QStringLiteral("Zur\u00FCck\nnow"));
    // An empty field sets an empty value rather than keeping the old one.
    QCOMPARE(editor.Table().Value(1), QString());
    // One undo restores Plain byte for byte, so the import is a single step.
    editor.window.Document().UndoStack()->undo();
    QCOMPARE(editor.Table().ToBytes(), Plain);
}

void TestMainFormats::tellsLinesReadAsLatin1_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("information");
    const QByteArray str = "// caf\xE9\nGUI:A\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\n";
    const QString note = ": Line 1, byte 7 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("open a .str file") << "mnuFileOpen"
                                      << "map.str" << str << "map.str" + note;
    // For a table inside an archive, the note names the archive and the path inside it, joined by
    // a colon.
    QTest::newRow("a .str table from an archive")
        << "mnuFileImportFromBIG"
        << "m.big" << BigBuilder().Add("Maps\\A\\map.str", str).Bytes()
        << "m.big:Maps\\A\\map.str" + note;
    QTest::newRow("import an INI file")
        << "mnuFileImportFromINI"
        << "t.ini"
        << QByteArray("; caf\xE9\r\n[Header]\r\nLanguage=0\r\n[Table]\r\nGUI:A=\xE4\xB8\xAD\xE6\x96"
                      "\x87\r\n")
        << "t.ini: Line 1, byte 6 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("import a CSV file")
        << "mnuFileImportFromCSV"
        << "t.csv" << QByteArray("label,value,caf\xE9\nGUI:A,\xE4\xB8\xAD\xE6\x96\x87\n")
        << "t.csv: Line 1, byte 16 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("open a .str reference") << "mnuViewOpenReference"
                                           << "ref.str" << str << "ref.str" + note;
}

// The table opens with its Chinese text, and a box names the line read as
// Latin-1.
void TestMainFormats::tellsLinesReadAsLatin1() {
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, information);
    Editor editor({Write("t.csf", Plain)});
    editor.desktop.openNames = {Write(file, bytes)};
    // StrFilter is queued in every row, so the Open rows read the file as .str.
    editor.desktop.chosenFilters = {StrFilter};
    editor.Action(qPrintable(action))->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.desktop.informations, QStringList{information});
    // The reference row loads into the review, the other rows into the table itself.
    const TCSF& shown =
        action == "mnuViewOpenReference" ? editor.window.Review().Reference() : editor.Table();
    QCOMPARE(shown.Value(1), QStringLiteral("\u4E2D\u6587"));
}

QTEST_MAIN(TestMainFormats)
#include "tst_fMainFormats.moc"

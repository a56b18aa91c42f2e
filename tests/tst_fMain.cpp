/*
 * Exercises the string-table editor's main window end to end through the Editor harness. Each test
 * builds table or archive bytes with CsfBuilder or BigBuilder, writes them into a temporary
 * directory and opens them in an Editor. It then acts through menu actions, keys and mouse clicks,
 * and reads results back from the title, status labels, list lines, name and value boxes, table
 * bytes and files on disk. Dialog answers are queued beforehand on editor.desktop, which also
 * records the errors, questions and texts the window showed. QtTest calls init before every test
 * function, and each _data function supplies the rows its test runs once per row.
 */
#include "Builders.h"
#include "EditorHarness.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

// Test class: each private slot is a QtTest test function, each _data slot feeds rows to the slot
// of the same name without the suffix, and init runs before each of them.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startsWithoutTable();
    void toolbarShowsTheMenusCommands();
    void ownIconsHaveTheirDrawings_data();
    void ownIconsHaveTheirDrawings();
    void startsWithFile_data();
    void startsWithFile();
    void refusesTablesOfTwoGiB();
    void sortsIgnoringCase();
    void commitsEditWhenAnotherLineIsPicked();
    void showingNeverChangesEntry_data();
    void showingNeverChangesEntry();
    void longValueIsNeverCut();
    void renamesInPlace();
    void refusesRenameToExistingName_data();
    void refusesRenameToExistingName();
    void emptyNameBoxIsRefused();
    void nameBoxTakesOnlyNameCharacters();
    void duplicatesShowTheirOwnEntries();
    void insertAddsEntry();
    void insertShowsTheNewEntry_data();
    void insertShowsTheNewEntry();
    void insertRefusals_data();
    void insertRefusals();
    void insertKeepsTypedEdit();
    void deleteKeepsListAndTableInStep_data();
    void deleteKeepsListAndTableInStep();
    void deleteTwiceInARow();
    void deleteRemovesTheShownEntry_data();
    void deleteRemovesTheShownEntry();
    void insAndDelKeepEditingMeaningInBoxes();
    void newAsksForLanguage_data();
    void newAsksForLanguage();
    void openReplacesTable();
    void openRefusesNonTable();
    void saveWritesEditedTable();
    void saveAsNamesNewFile();
    void saveOfNewTableAsksForName();
    void saveAfterRefusedRename();
    void failedSaveReportsError();
    void saveAsksBeforeOverwritingChangedFile_data();
    void saveAsksBeforeOverwritingChangedFile();
    void unsavedChangesAreNeverDroppedSilently_data();
    void unsavedChangesAreNeverDroppedSilently();
    void importsOnlyTableOfArchive();
    void savesTableBackIntoArchive();
    void archiveSaveCanBeStopped();
    void archiveSaveAsksWhenArchiveChanged_data();
    void archiveSaveAsksWhenArchiveChanged();
    void archiveRefusals_data();
    void archiveRefusals();
    void exportsWhatTheUserSees();
    void exportRefusesNamesItCannotGiveBack();
    void importsIni();
    void iniRefusals_data();
    void iniRefusals();
    void iniRoundTripKeepsValues();
    void filterListsMatchingNames();
    void helpCommands();
    void fileCommandsHaveStandardShortcuts();
    void undoOfValueEditRestoresBoxAndFile();
    void undoOfDeleteBringsLinesBackSelected();
    void modifiedMarkFollowsTheUndoStack();
    void boxUndoesItsOwnTypingFirst();

private:
    // Writes bytes to name inside the current temporary directory and returns the full path. A
    // failed open or a short write aborts the whole run with qFatal, since every later comparison
    // would rest on a wrong fixture.
    QString Write(const QString& name, const QByteArray& bytes);
    // Recreated by init for every test function, so files written by one test never reach the
    // next; replacing the pointer destroys the old QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> dir;
    // Three entries named B, a and C, in that order.
    QByteArray threeEntries = CsfBuilder()
                                  .Header(3, 3)
                                  .Entry("B", "bee")
                                  .Entry("a", "ay\nsecond line")
                                  .Entry("C", "see")
                                  .bytes;
    // Five entries named E0 to E4 in file order, valued zero to four. Their names already sort in
    // file order, so list row n is table entry n + 1 (table indices start at 1): row 2 is "E2" and
    // its value is Table().Value(3).
    QByteArray fiveEntries = CsfBuilder()
                                 .Header(5, 5)
                                 .Entry("E0", "zero")
                                 .Entry("E1", "one")
                                 .Entry("E2", "two")
                                 .Entry("E3", "three")
                                 .Entry("E4", "four")
                                 .bytes;
};

// QtTest calls this before each test function and before each data row's run, so every run starts
// with a fresh, empty directory.
void TestMain::init() {
    dir = std::make_unique<QTemporaryDir>();
}

QString TestMain::Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

// A window started with no file: the title is the bare program name, there are no lines, and every
// command that needs a table is disabled along with both boxes, while New, Open and About stay
// usable and no error is shown.
void TestMain::startsWithoutTable() {
    Editor editor;
    QCOMPARE(editor.window.windowTitle(), "Verbatel");
    QCOMPARE(editor.List()->model()->rowCount(), 0);
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), "Language: none");
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(), "0 String(s)");
    // The action's object name is the failure message, so a failure says which command was left
    // enabled.
    for (QAction* action : {editor.Action("mnuFileSave"), editor.Action("mnuActionInsert"),
                            editor.Action("mnuActionFind"), editor.Action("mnuFileClose"),
                            editor.Action("mnuFileExportToINI")})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(!editor.NameBox()->isEnabled());
    QVERIFY(!editor.ValueBox()->isEnabled());
    QVERIFY(editor.Action("mnuFileNew")->isEnabled());
    QVERIFY(editor.Action("mnuFileOpen")->isEnabled());
    QVERIFY(editor.Action("mnuHelpAbout")->isEnabled());
    QVERIFY(editor.desktop.errors.isEmpty());
}

// The toolbar's buttons are the menu's commands themselves, with icons, and
// follow what the commands allow.
void TestMain::toolbarShowsTheMenusCommands() {
    Editor editor;
    auto* toolbar = editor.Find<QToolBar>("tbToolbar");
    QStringList shown;
    // Separators carry no command and are skipped; every other button must draw a pixmap at the
    // toolbar's icon size and be the very QAction the menu holds, which is why its enabled state
    // follows the menu command.
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        shown.append(action->objectName());
        QVERIFY2(!action->icon().pixmap(toolbar->iconSize()).isNull(),
                 qPrintable(action->objectName()));
        QCOMPARE(editor.Action(qPrintable(action->objectName())), action);
    }
    QCOMPARE(shown, QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuActionInsert",
                                 "mnuActionDelete", "mnuActionFind", "mnuActionFindNext",
                                 "mnuHelpAbout"}));
    // widgetForAction gives the tool button itself; it is checked disabled with no table and
    // enabled after a one-entry table is opened, so the button tracks Save.
    QWidget* save = toolbar->widgetForAction(editor.Action("mnuFileSave"));
    QVERIFY(!save->isEnabled());
    editor.desktop.openNames = {Write("t.csf", CsfBuilder().Header(1, 1).Entry("A", "1").bytes)};
    editor.Action("mnuFileOpen")->trigger();
    QVERIFY(save->isEnabled());
}

// Each SVG in the :/icons resource folder becomes one row, named by its file name and carrying its
// base name, so a file x.svg gives the name x.
void TestMain::ownIconsHaveTheirDrawings_data() {
    QTest::addColumn<QString>("name");
    Editor editor; // registers the resources
    for (const QString& file : QDir(QStringLiteral(":/icons")).entryList({"*.svg"}))
        QTest::newRow(qPrintable(file)) << QFileInfo(file).baseName();
}

// Where Qt cannot draw SVG (the Windows build), the icons are their PNG
// drawings: one at the icon's own size and one at twice it, of the icon as
// it is now.
void TestMain::ownIconsHaveTheirDrawings() {
    QFETCH(QString, name);
    QFile svg(QStringLiteral(":/icons/%1.svg").arg(name));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // The icon's own size comes from the width and height attributes of the svg element; an SVG
    // without them fails at hasMatch instead of comparing against an empty size.
    const auto size =
        QRegularExpression(QStringLiteral("<svg[^>]* width=\"(\\d+)\" height=\"(\\d+)\""))
            .match(QString::fromUtf8(svg.readAll()));
    QVERIFY(size.hasMatch());
    const QSize own(size.captured(1).toInt(), size.captured(2).toInt());
    // DrawnIcon must hold pixmaps at exactly the own size and at twice it, for example 16x16 and
    // 32x32, and the pixmap asked for at the own size must come back at that size.
    const QIcon drawn = DrawnIcon(name);
    QVERIFY(drawn.availableSizes().contains(own));
    QVERIFY(drawn.availableSizes().contains(own * 2));
    const QImage drawing =
        drawn.pixmap(own).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(drawing.size(), own);
    // Without an SVG image plugin there is no reference rendering, so the test ends after the size
    // checks.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        return;
    // The drawing shows the icon: each pixel near the SVG's own (the two
    // renderers smooth edges a little differently).
    QImageReader reader(svg.fileName());
    reader.setScaledSize(own);
    const QImage rendered = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Counts pixels whose largest difference over red, green, blue and alpha exceeds 96; the small
    // differences from edge smoothing stay under that.
    int far = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = drawing.pixel(x, y), b = rendered.pixel(x, y);
            const int apart = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                                   qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
            far += apart > 96 ? 1 : 0;
        }
    }
    // Passes while fewer than one pixel in twenty is far off: for a 16x16 icon of 256 pixels, 12
    // far pixels pass (240 < 256) and 13 fail (260 is not below 256).
    QVERIFY2(far * 20 < own.width() * own.height(),
             qPrintable(QStringLiteral("%1 of %2 pixels differ: run scripts/render-icons.sh")
                            .arg(far)
                            .arg(own.width() * own.height())));
}

// Each row pairs file bytes with the expected title, sorted lines, language label, count label and
// errors. The "[*]" in a title is Qt's placeholder for the modified mark; the rows that fail to
// load keep the bare title and report the error prefixed with the file name.
void TestMain::startsWithFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("three entries") << threeEntries << "Verbatel - [start.csf][*]"
                                   << QStringList{"a", "B", "C"} << "Language: English"
                                   << "3 String(s)" << QStringList();
    QTest::newRow("empty table") << CsfBuilder().Header(0, 0).bytes << "Verbatel - [start.csf][*]"
                                 << QStringList() << "Language: none"
                                 << "0 String(s)" << QStringList();
    // Code 12 gets no language name in the expected label, which ends right after "Language: ",
    // while the one entry still loads.
    QTest::newRow("language code 12")
        << CsfBuilder().Header(1, 1, 12).Entry("X", "x").bytes << "Verbatel - [start.csf][*]"
        << QStringList{"X"} << "Language: "
        << "1 String(s)" << QStringList();
    QTest::newRow("Korean") << CsfBuilder().Header(1, 1, 8).Entry("K", "k").bytes
                            << "Verbatel - [start.csf][*]" << QStringList{"K"} << "Language: Korean"
                            << "1 String(s)" << QStringList();
    // The text row is read but fails the format check; the five-byte row fails earlier with a read
    // beyond its end. Both leave no table open.
    QTest::newRow("text file") << QByteArray("This text file is long enough to be read.")
                               << "Verbatel" << QStringList() << "Language: none"
                               << "0 String(s)"
                               << QStringList{"start.csf: Invalid CSF File Format!"};
    QTest::newRow("short file") << QByteArray("short") << "Verbatel" << QStringList()
                                << "Language: none"
                                << "0 String(s)"
                                << QStringList{"start.csf: Read beyond end of file"};
}

void TestMain::startsWithFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QFETCH(QString, language);
    QFETCH(QString, count);
    QFETCH(QStringList, errors);
    // The path handed to the Editor is opened as the window starts, before any command runs.
    Editor editor({Write("start.csf", bytes)});
    QCOMPARE(editor.window.windowTitle(), title);
    QCOMPARE(editor.Lines(), lines);
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), language);
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(), count);
    QCOMPARE(editor.desktop.errors, errors);
    // Insert is enabled exactly when the file loaded without error, so a failed start leaves no
    // table to insert into.
    QCOMPARE(editor.Action("mnuActionInsert")->isEnabled(), errors.isEmpty());
    // With lines present, the first line is current and its name fills the name box.
    if (!lines.isEmpty()) {
        QCOMPARE(editor.Current(), 0);
        QCOMPARE(editor.Name(), lines[0]);
    }
}

// A table of 2 GiB (a sparse file) is refused at once with the limit, as
// other read errors are shown.
void TestMain::refusesTablesOfTwoGiB() {
    // A valid one-entry table is grown to TCSF::SizeLimit bytes with resize, so the size alone,
    // not the content, must make the load fail. The error is mGlobal::TableTooLargeMessage
    // prefixed with the file name, and the window stays empty.
    const QString path = Write("huge.csf", CsfBuilder().Header(1, 1).Entry("A", "b").bytes);
    QVERIFY(QFile::resize(path, TCSF::SizeLimit));
    Editor editor({path});
    QCOMPARE(editor.window.windowTitle(), "Verbatel");
    QCOMPARE(editor.Lines(), QStringList());
    QCOMPARE(editor.desktop.errors,
             QStringList{"huge.csf: " + QString::fromLatin1(mGlobal::TableTooLargeMessage)});
}

// Six names in scrambled file order test how the list compares names.
void TestMain::sortsIgnoringCase() {
    CsfBuilder table;
    table.Header(6, 6);
    for (const char* name : {"b", "C", "a", "B:2", "_x", "A"})
        table.Entry(name, "v");
    Editor editor({Write("t.csf", table.bytes)});
    // Names compare with letters folded to lower case: '_' (0x5F) comes before 'a' (0x61), so "_x"
    // leads. "A" and "a" fold equal and "A" is expected first although it comes later in the file.
    // "b" precedes "B:2" as its prefix.
    QCOMPARE(editor.Lines(), QStringList({"_x", "A", "a", "b", "B:2", "C"}));
}

void TestMain::commitsEditWhenAnotherLineIsPicked() {
    Editor editor({Write("t.csf", fiveEntries)});
    editor.ClickLine(2);
    QCOMPARE(editor.Value(), "two");
    // Typing changes only the box: table entry 3 (row 2, "E2") keeps "two" until another line is
    // picked, and the pick commits the box into that entry before showing the new line.
    editor.TypeValue("new\nvalue");
    QCOMPARE(editor.Table().Value(3), "two");
    editor.ClickLine(4);
    QCOMPARE(editor.Table().Entry(3).value, "new\nvalue");
    QCOMPARE(editor.Name(), "E4");
    QCOMPARE(editor.Value(), "four");
    // The commit changed a value, not the number of entries.
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(), "5 String(s)");
}

// Values a text widget could rewrite: a lone carriage return, tabs and edge spaces, characters
// outside the BMP held as surrogate pairs, a no-break space, paragraph and line separators, and a
// trailing newline.
void TestMain::showingNeverChangesEntry_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("lone CR") << "a\rb";
    QTest::newRow("tabs and outer spaces") << "  \ta\tb  ";
    QTest::newRow("beyond U+FFFF") << QString::fromUtf8("😀 and 𝄞");
    QTest::newRow("no-break space") << QString::fromUtf8("a\u00A0b");
    QTest::newRow("paragraph separator") << QString::fromUtf8("a\u2029b\u2028c");
    QTest::newRow("trailing line break") << "line\n";
}

void TestMain::showingNeverChangesEntry() {
    QFETCH(QString, value);
    const QByteArray bytes = CsfBuilder().Header(2, 2).Entry("A", value).Entry("B", "b").bytes;
    Editor editor({Write("t.csf", bytes)});
    QCOMPARE(editor.Name(), "A");
    // Moving away from "A" and back commits its boxes twice; the table must stay byte for byte as
    // loaded and the window unchanged, so showing a value and committing it untouched must change
    // nothing.
    editor.ClickLine(1);
    editor.ClickLine(0);
    editor.ClickLine(1);
    QCOMPARE(editor.Table().ToBytes(), bytes);
    QVERIFY(!editor.window.HasUnsavedChanges());
}

void TestMain::longValueIsNeverCut() {
    // 12000 characters, with a second entry to move to.
    const QString value(12000, u'x');
    const QByteArray bytes = CsfBuilder().Header(2, 2).Entry("A", value).Entry("B", "b").bytes;
    Editor editor({Write("t.csf", bytes)});
    QCOMPARE(editor.Value().size(), 12000);
    // Ctrl+End puts the cursor after the last character; had the box held fewer than 12000, "yz"
    // would still be typed but the size would not reach 12002.
    QTest::keyClick(editor.ValueBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.ValueBox(), "yz");
    QCOMPARE(editor.Value().size(), 12002);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Backspace);
    editor.ClickLine(1);
    QCOMPARE(editor.Table().Entry(1).value, value + u'y');
}

void TestMain::renamesInPlace() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeName("zz");
    editor.ClickLine(2);
    QCOMPARE(editor.Lines(), QStringList({"zz", "B", "C"}));
    QCOMPARE(editor.Table().GetName(2), QByteArray("zz"));
    QCOMPARE(editor.Name(), "C");
    // Back on row 0 the box shows entry 2's original value, so the rename kept the value with its
    // entry.
    editor.ClickLine(0);
    QCOMPARE(editor.Value(), "ay\nsecond line");
}

// Both rows clash with a name when case is ignored: "A" matches only "a", the line being renamed
// itself, and "c" matches "C".
void TestMain::refusesRenameToExistingName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("only the case differs") << "A";
    QTest::newRow("another entry's name") << "c";
}

void TestMain::refusesRenameToExistingName() {
    QFETCH(QString, name);
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeName(name);
    editor.TypeValue("typed");
    editor.ClickLine(1);
    QCOMPARE(editor.desktop.errors, QStringList{"String entry already exists!"});
    QCOMPARE(editor.Current(), 0);
    QCOMPARE(editor.Name(), name);
    QCOMPARE(editor.NameBox()->selectedText(), name);
    QCOMPARE(editor.Value(), "typed");
    QCOMPARE(editor.Table().ToBytes(), threeEntries);
    // The highlight stays with the edited line, as the current line does.
    QVERIFY(editor.List()->selectionModel()->isRowSelected(0, QModelIndex()));
    QVERIFY(!editor.List()->selectionModel()->isRowSelected(1, QModelIndex()));
}

// An emptied name box is refused with a word; the typed value stays.
void TestMain::emptyNameBoxIsRefused() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeName("");
    editor.TypeValue("changed");
    editor.ClickLine(1);
    QCOMPARE(editor.desktop.errors, QStringList{"A label name cannot be empty."});
    QCOMPARE(editor.Table().ToBytes(), threeEntries);
    QCOMPARE(editor.Current(), 0);
    QCOMPARE(editor.Name(), "");
    QCOMPARE(editor.Value(), "changed");
    editor.TypeName("a");
    editor.ClickLine(1);
    QCOMPARE(editor.desktop.errors.size(), 1);
    QCOMPARE(editor.Table().Value(2), "changed");
}

void TestMain::nameBoxTakesOnlyNameCharacters() {
    Editor editor({Write("t.csf", threeEntries)});
    // The box drops characters a name cannot hold: "é" is within Latin-1 and stays, the Hangul
    // syllable is not and never appears.
    editor.TypeName(QString::fromUtf8("é한x"));
    QCOMPARE(editor.Name(), QString::fromUtf8("éx"));
    editor.ClickLine(1);
    // The committed name is stored one byte per character, so "é" is the single byte 0xE9.
    QCOMPARE(editor.Table().GetName(2), QByteArray("\xE9x"));
}

// Names that differ only in letter case are two lines, each its own entry.
void TestMain::duplicatesShowTheirOwnEntries() {
    // "Dup" is table entry 1 and "DUP" entry 2; the list puts "DUP" first, the same tie order as
    // "A" before "a".
    const QByteArray bytes =
        CsfBuilder().Header(2, 2).Entry("Dup", "first").Entry("DUP", "second").bytes;
    Editor editor({Write("t.csf", bytes)});
    QCOMPARE(editor.Lines(), QStringList({"DUP", "Dup"}));
    editor.ClickLine(0);
    QCOMPARE(editor.Value(), "second");
    editor.ClickLine(1);
    QCOMPARE(editor.Name(), "Dup");
    QCOMPARE(editor.Value(), "first");
    editor.ClickLine(0);
    // Deleting row 0 removes "DUP" only; "Dup" becomes table entry 1, so the delete matched the
    // entry, not the name with case ignored.
    editor.Action("mnuActionDelete")->trigger();
    QCOMPARE(editor.Lines(), QStringList{"Dup"});
    QCOMPARE(editor.Table().Value(1), "first");
}

void TestMain::insertAddsEntry() {
    Editor editor({Write("t.csf", threeEntries)});
    // AnswerInsert queues the Add dialog's answer before the action runs.
    AnswerInsert(editor, "Added", "two\nlines");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.Lines(), QStringList({"a", "Added", "B", "C"}));
    // A new entry goes to the end of the table, after B, a and C, hence index 4, while the list
    // puts "Added" at its sorted row 1.
    const int k = editor.Table().FindLabel("Added");
    QCOMPARE(k, 4);
    QCOMPARE(editor.Table().Entry(k).value, "two\nlines");
    // "two\nlines" counts 9 characters, newline included.
    QCOMPARE(editor.Table().Entry(k).ValueLength(), 9u);
    // The new entry is shown, its line current.
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(editor.Name(), "Added");
    QCOMPARE(editor.Value(), "two\nlines");
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(), "4 String(s)");
}

// Filter "a" shows only names containing "a", which "Added" also does. Filter "C" would hide
// "Added", so the insert clears the filter and all four lines show.
void TestMain::insertShowsTheNewEntry_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("whole list") << QString() << QStringList({"a", "Added", "B", "C"});
    QTest::newRow("filter that takes it") << "a" << QStringList({"a", "Added"});
    QTest::newRow("filter that hides it: cleared") << "C" << QStringList({"a", "Added", "B", "C"});
}

// The new entry is the current line, shown in the boxes, scrolled to.
void TestMain::insertShowsTheNewEntry() {
    QFETCH(QString, filter);
    QFETCH(QStringList, lines);
    Editor editor({Write("t.csf", threeEntries)});
    if (!filter.isEmpty())
        QTest::keyClicks(editor.Find<QLineEdit>("txtFilter"), filter);
    // The last visible line is made current first, so row 1 afterwards shows the insert moved the
    // current line.
    editor.ClickLine(editor.Lines().size() - 1);
    AnswerInsert(editor, "Added", "new");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Lines(), lines);
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(editor.Name(), "Added");
    QCOMPARE(editor.Value(), "new");
    // Exactly one row is highlighted, so a following Delete removes only the new entry.
    QCOMPARE(editor.List()->selectionModel()->selectedRows().size(), 1);
}

void TestMain::insertRefusals_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("existing name, other case")
        << "name B" << QStringList{"String item name already exists!"};
    QTest::newRow("no name") << "no name" << QStringList{"Can't add an string with no name!"};
    QTest::newRow("cancelled") << "cancel" << QStringList();
    QTest::newRow("closed") << "close" << QStringList();
}

void TestMain::insertRefusals() {
    QFETCH(QString, how);
    QFETCH(QStringList, errors);
    // The second entry has an empty name, and the test expects an empty name in the dialog to be
    // refused for having no name, not for clashing with it.
    const QByteArray bytes = CsfBuilder().Header(2, 2).Entry("b", "x").Entry("", "no name").bytes;
    Editor editor({Write("t.csf", bytes)});
    // An earlier Add leaves its result behind; it must never come back.
    AnswerInsert(editor, "Earlier", "e");
    editor.Action("mnuActionInsert")->trigger();
    // The earlier entry is removed through the document directly, so before holds the table
    // without it; reusing the old dialog result would show in the final bytes.
    editor.window.Document().Delete({editor.Table().FindLabel("Earlier")});
    const QByteArray before = editor.Table().ToBytes();
    WhenShown(&editor.insert, [&] {
        // "B" clashes with "b"; the dialog refuses it and stays open with both texts, then Cancel
        // closes it, so the refusal is the only error and nothing is added.
        if (how == "name B") {
            // Refused in the dialog, which keeps both texts for the user.
            Editor::Type(Editor::In<QLineEdit>(editor.insert, "txtName"), "B");
            Editor::Type(Editor::In<QPlainTextEdit>(editor.insert, "txtMain"),
                         "a typed translation");
            Editor::In<QPushButton>(editor.insert, "cmdAdd")->click();
            QVERIFY(editor.insert.isVisible());
            QCOMPARE(Editor::In<QLineEdit>(editor.insert, "txtName")->text(), "B");
            QCOMPARE(Editor::In<QPlainTextEdit>(editor.insert, "txtMain")->toPlainText(),
                     "a typed translation");
            Editor::In<QPushButton>(editor.insert, "cmdCancel")->click();
        } else if (how == "no name") {
            Editor::Type(Editor::In<QLineEdit>(editor.insert, "txtName"), "");
            Editor::In<QPushButton>(editor.insert, "cmdAdd")->click();
            QVERIFY(editor.insert.isVisible());
            Editor::In<QPushButton>(editor.insert, "cmdCancel")->click();
        } else if (how == "cancel") {
            Editor::In<QPushButton>(editor.insert, "cmdCancel")->click();
        } else {
            // Closing the dialog by its close box must act as Cancel.
            editor.insert.close();
        }
    });
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.desktop.errors, errors);
    QCOMPARE(editor.Table().ToBytes(), before);
}

void TestMain::insertKeepsTypedEdit() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeValue("typed before insert");
    AnswerInsert(editor, "New", "n");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Table().Entry(2).value, "typed before insert");
}

void TestMain::deleteKeepsListAndTableInStep_data() {
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line 3 of 5") << QList<int>{3} << 3 << QStringList{"E0", "E1", "E2", "E4"}
                                 << "E2";
    QTest::newRow("line 0") << QList<int>{0} << 0 << QStringList{"E1", "E2", "E3", "E4"} << "E1";
    QTest::newRow("line 1") << QList<int>{1} << 1 << QStringList{"E0", "E2", "E3", "E4"} << "E0";
    QTest::newRow("several") << QList<int>{1, 2, 4} << 4 << QStringList{"E0", "E3"} << "E0";
    QTest::newRow("current, none highlighted")
        << QList<int>{} << 2 << QStringList{"E0", "E1", "E3", "E4"} << "E1";
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << 0 << QStringList{} << "";
}

void TestMain::deleteKeepsListAndTableInStep() {
    QFETCH(QList<int>, highlighted);
    QFETCH(int, current);
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);
    Editor editor({Write("t.csf", fiveEntries)});
    QItemSelectionModel* selection = editor.List()->selectionModel();
    selection->clearSelection();
    for (int row : highlighted)
        selection->select(editor.List()->model()->index(row, 0), QItemSelectionModel::Select);
    // NoUpdate moves the current index without touching the highlight, so the current row can
    // differ from the highlighted ones, as row 4 does in "several".
    selection->setCurrentIndex(editor.List()->model()->index(current, 0),
                               QItemSelectionModel::NoUpdate);
    editor.List()->setFocus();
    QTest::keyClick(editor.List(), Qt::Key_Delete);
    QCOMPARE(editor.Lines(), lines);
    // Table entries must match the remaining lines in count and order, entry i being line i - 1;
    // this holds because E0 to E4 sort in file order.
    QCOMPARE(editor.Table().LabelCount(), lines.size());
    for (int i = 1; i <= editor.Table().LabelCount(); ++i)
        QCOMPARE(QString::fromLatin1(editor.Table().GetName(i)), lines[i - 1]);
    QCOMPARE(editor.Name(), shown);
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(),
             QStringLiteral("%1 String(s)").arg(lines.size()));
    // Typing now can only change the entry shown, never another one.
    const QByteArray before = editor.Table().ToBytes();
    editor.TypeValue("typed");
    // With no entry left, Current() is negative, nothing is committed and the bytes must stay the
    // same.
    if (editor.Current() >= 0)
        editor.ClickLine(editor.Current()); // commits what was typed
    if (shown.isEmpty())
        QCOMPARE(editor.Table().ToBytes(), before);
    else
        QCOMPARE(editor.Table().Entry(editor.Table().FindLabel(shown.toLatin1())).value, "typed");
}

void TestMain::deleteTwiceInARow() {
    Editor editor({Write("t.csf", fiveEntries)});
    editor.ClickLine(3);
    editor.Action("mnuActionDelete")->trigger();
    editor.Action("mnuActionDelete")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"E0", "E1", "E4"}));
    QCOMPARE(editor.Table().LabelCount(), 3);
    QCOMPARE(editor.Name(), "E1");
}

void TestMain::deleteRemovesTheShownEntry_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Find") << "find" << QStringList{"E0", "E1", "E2", "E4"};
    QTest::newRow("Insert") << "insert" << QStringList{"E0", "E1", "E2", "E3", "E4"};
    QTest::newRow("refused rename") << "rename" << QStringList{"E0", "E1", "E2", "E4"};
}

// A command that moves the current line moves the highlight with it, so
// Delete removes the entry the user is looking at.
void TestMain::deleteRemovesTheShownEntry() {
    QFETCH(QString, move);
    QFETCH(QStringList, left);
    Editor editor({Write("t.csf", fiveEntries)});
    if (move == "find") {
        editor.ClickLine(1);
        AnswerSearch(editor, "three");
        editor.Action("mnuActionFind")->trigger();
    } else if (move == "insert") {
        editor.ClickLine(3);
        AnswerInsert(editor, "NEW", "new");
        editor.Action("mnuActionInsert")->trigger();
    } else {
        editor.ClickLine(4);
        editor.ClickLine(3);
        editor.TypeName("E0");
        editor.ClickLine(4);
        QCOMPARE(editor.Current(), 3);
        editor.TypeName("E3");
    }
    const QString shown = editor.Name();
    editor.Action("mnuActionDelete")->trigger();
    QVERIFY(!editor.Lines().contains(shown));
    QCOMPARE(editor.Lines(), left);
}

void TestMain::insAndDelKeepEditingMeaningInBoxes() {
    Editor editor({Write("t.csf", threeEntries)});
    // The window is activated so focus and keys reach the boxes as they would for a user.
    editor.window.activateWindow();
    editor.ValueBox()->setFocus();
    // Ctrl+Home then Delete removes the first character of "ay\nsecond line"; Insert must not open
    // the Add dialog.
    QTest::keyClick(editor.ValueBox(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Delete);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Insert);
    QCOMPARE(editor.Value(), "y\nsecond line");
    editor.NameBox()->setFocus();
    QTest::keyClick(editor.NameBox(), Qt::Key_Home);
    // Delete in the name box removes its one letter instead of deleting the entry.
    QTest::keyClick(editor.NameBox(), Qt::Key_Delete);
    QCOMPARE(editor.Name(), "");
    QCOMPARE(editor.Table().LabelCount(), 3);
    QVERIFY(!editor.insert.isVisible());
    // Delete in the list commits the boxes first: an emptied name stops it.
    editor.List()->setFocus();
    QTest::keyClick(editor.List(), Qt::Key_Delete);
    QCOMPARE(editor.desktop.errors, QStringList{"A label name cannot be empty."});
    QCOMPARE(editor.Table().LabelCount(), 3);
    // With the name typed back, Delete in the list commits and removes the entry.
    editor.TypeName("a");
    editor.List()->setFocus();
    QTest::keyClick(editor.List(), Qt::Key_Delete);
    QCOMPARE(editor.Table().LabelCount(), 2);
}

// Each combo text pairs with the language code stored in the new table, for example "Korean" with
// 8; the label then shows the same text after "Language: ".
void TestMain::newAsksForLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("code");
    QTest::newRow("English") << "English" << 0;
    QTest::newRow("German") << "German" << 2;
    QTest::newRow("Korean") << "Korean" << 8;
    QTest::newRow("French") << "French" << 3;
    QTest::newRow("Unknown") << "Unknown (any other language)" << 9;
}

void TestMain::newAsksForLanguage() {
    QFETCH(QString, language);
    QFETCH(int, code);
    Editor editor({Write("t.csf", threeEntries)});
    WhenShown(&editor.newTable, [&] {
        // The first showing offers English; OK replaces the open table with an empty untitled one
        // that accepts Insert.
        QCOMPARE(Editor::In<QComboBox>(editor.newTable, "cboLanguage")->currentText(), "English");
        Editor::In<QComboBox>(editor.newTable, "cboLanguage")->setCurrentText(language);
        Editor::In<QPushButton>(editor.newTable, "cmdOk")->click();
    });
    editor.Action("mnuFileNew")->trigger();
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [Untitled][*]");
    QCOMPARE(editor.Table().Language(), code);
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), "Language: " + language);
    QCOMPARE(editor.Find<QLabel>("pnlCount")->text(), "0 String(s)");
    QCOMPARE(editor.Lines(), QStringList());
    QVERIFY(editor.Action("mnuActionInsert")->isEnabled());
    // The next showing offers the last choice; Cancel and the close box keep the table.
    WhenShown(&editor.newTable, [&] {
        QCOMPARE(Editor::In<QComboBox>(editor.newTable, "cboLanguage")->currentText(), language);
        Editor::In<QPushButton>(editor.newTable, "cmdCancel")->click();
    });
    editor.Action("mnuFileNew")->trigger();
    // An entry is added so the table has a change; the queued Discard answers any question about
    // it, and closing the dialog still keeps the table, "Kept" included.
    AnswerInsert(editor, "Kept", "k");
    editor.Action("mnuActionInsert")->trigger();
    editor.desktop.answers = {IDesktop::Answer::Discard};
    WhenShown(&editor.newTable, [&] { editor.newTable.close(); });
    editor.Action("mnuFileNew")->trigger();
    QCOMPARE(editor.Lines(), QStringList{"Kept"});
}

void TestMain::openReplacesTable() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.desktop.openNames = {Write("five.csf", fiveEntries)};
    editor.Action("mnuFileOpen")->trigger();
    // The open dialog's filters are recorded as description|pattern pairs, the first taking both
    // table extensions.
    QCOMPARE(editor.desktop.filters,
             QStringList{"Generals Tables (*.csf *.str)|*.csf;*.str|"
                         "Generals .CSF Files (*.csf)|*.csf|Generals .STR Text Files (*.str)|"
                         "*.str|Generals .STR Files for the Game, One Byte a Character "
                         "(*.str)|*.str|All Files (*.*)|*.*"});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [five.csf][*]");
    QCOMPARE(editor.Lines().size(), 5);
    // No open name is left in the queue, which counts as cancelling and keeps the five-entry
    // table.
    editor.Action("mnuFileOpen")->trigger(); // cancelled
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [five.csf][*]");
    QCOMPARE(editor.Lines().size(), 5);
}

// A file that is not a table is named; the table shown stays, edits included.
void TestMain::openRefusesNonTable() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeValue("typed");
    // Discard is queued for the question about the typed value; the refused file must not drop
    // that value, which stays in the box and keeps the window modified.
    editor.desktop.answers = {IDesktop::Answer::Discard};
    editor.desktop.openNames = {Write("text.csf", "This text file is long enough to be read.")};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList{"text.csf: Invalid CSF File Format!"});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    QCOMPARE(editor.Lines(), QStringList({"a", "B", "C"}));
    QCOMPARE(editor.Value(), "typed");
    QVERIFY(editor.window.isWindowModified());
    QVERIFY(editor.Action("mnuFileSave")->isEnabled());
}

void TestMain::saveWritesEditedTable() {
    const QString path = Write("t.csf", threeEntries);
    Editor editor({path});
    // Save commits the box first; the expected bytes keep file order B, a, C with only entry 2
    // changed, its Korean and Cyrillic text encoded as CsfBuilder encodes it.
    editor.TypeValue(QString::fromUtf8("안녕\nДа"));
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(ReadFile(path), CsfBuilder()
                                 .Header(3, 3)
                                 .Entry("B", "bee")
                                 .Entry("a", QString::fromUtf8("안녕\nДа"))
                                 .Entry("C", "see")
                                 .bytes);
    QVERIFY(!editor.window.HasUnsavedChanges());
}

void TestMain::saveAsNamesNewFile() {
    const QString path = Write("a.csf", threeEntries);
    Editor editor({path});
    const QString other = dir->filePath("b");
    editor.desktop.saveNames = {other};
    editor.TypeValue("changed");
    editor.Action("mnuFileSaveAs")->trigger();
    // The save dialog is offered the current path as its suggestion; the old file keeps its bytes.
    QCOMPARE(editor.desktop.suggested, QStringList{path});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [b][*]");
    QCOMPARE(ReadFile(path), threeEntries);
    QVERIFY(ReadFile(other) != threeEntries);
    // Later Saves go to "b" without asking again, and a.csf still holds the original bytes.
    editor.TypeValue("again");
    editor.Action("mnuFileSave")->trigger();
    TCSF saved;
    QVERIFY(saved.LoadFromFile(other, 0));
    QCOMPARE(saved.Entry(2).value, "again");
    QCOMPARE(ReadFile(path), threeEntries);
}

void TestMain::saveOfNewTableAsksForName() {
    Editor editor;
    // OK in the language dialog creates the untitled table.
    WhenShown(&editor.newTable,
              [&] { Editor::In<QPushButton>(editor.newTable, "cmdOk")->click(); });
    editor.Action("mnuFileNew")->trigger();
    AnswerInsert(editor, "ONE", "1");
    editor.Action("mnuActionInsert")->trigger();
    const QString path = dir->filePath("new.csf");
    editor.desktop.saveNames = {path};
    // Untitled, Save turns into a save dialog with an empty suggestion; the file gets one entry
    // with matching header counts, and the title takes its name.
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.suggested, QStringList{QString()});
    QCOMPARE(ReadFile(path), CsfBuilder().Header(1, 1).Entry("ONE", "1").bytes);
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [new.csf][*]");
}

void TestMain::saveAfterRefusedRename() {
    const QString path = Write("t.csf", threeEntries);
    Editor editor({path});
    editor.ClickLine(2);
    editor.TypeValue("edited");
    editor.ClickLine(0);
    editor.TypeName("b");
    editor.TypeValue("not stored");
    // Save commits first, reports the clash and still writes the table as committed: entry 3 holds
    // "edited", entry 2 its old value, while the boxes keep the refused text and the window stays
    // unsaved.
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList{"String entry already exists!"});
    TCSF saved;
    QVERIFY(saved.LoadFromFile(path, 0));
    QCOMPARE(saved.Entry(3).value, "edited");
    QCOMPARE(saved.Entry(2).value, "ay\nsecond line");
    QCOMPARE(editor.Name(), "b");
    QCOMPARE(editor.Value(), "not stored");
    QVERIFY(editor.window.HasUnsavedChanges());
}

void TestMain::failedSaveReportsError() {
    Editor editor({Write("t.csf", threeEntries)});
    // A name in a folder that does not exist fails with "Path not found"; the table keeps its old
    // name in the title and in Document().FileName(), so the next Save still goes to t.csf.
    editor.desktop.saveNames = {dir->filePath("missing/folder/t.csf")};
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList{"Path not found"});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    QCOMPARE(editor.window.Document().FileName(), dir->filePath("t.csf"));
}

void TestMain::saveAsksBeforeOverwritingChangedFile_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("keep the other program's file") << false;
    QTest::newRow("overwrite it") << true;
}

void TestMain::saveAsksBeforeOverwritingChangedFile() {
    QFETCH(bool, overwrite);
    const QString path = Write("t.csf", threeEntries);
    Editor editor({path});
    editor.TypeValue("mine");
    // The first Save asks nothing, as the file on disk is as it was read.
    editor.Action("mnuFileSave")->trigger(); // unchanged on disk: no question
    QVERIFY(editor.desktop.asked.isEmpty());
    const QByteArray theirs = CsfBuilder().Header(1, 1).Entry("THEIRS", "x").bytes;
    Write("t.csf", theirs);
    // The modification time is set 5 seconds ahead so it differs from the one recorded at the last
    // save even when the rewrite falls within the same second.
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(5),
                            QFileDevice::FileModificationTime);
    editor.TypeValue("mine again");
    // yesNo queues the answer: No keeps the other program's bytes and the table unsaved, Yes
    // overwrites and clears the change mark.
    editor.desktop.yesNo = {overwrite};
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.asked, QStringList{"The file has been changed by another program since "
                                               "it was opened. Overwrite it?"});
    QCOMPARE(ReadFile(path) == theirs, !overwrite);
    QCOMPARE(editor.window.HasUnsavedChanges(), !overwrite);
}

void TestMain::unsavedChangesAreNeverDroppedSilently_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    // Five commands times three answers give 15 rows, named such as "Open, cancel".
    for (const char* command : {"Close", "New", "Open", "Exit", "close box"}) {
        QTest::addRow("%s, save", command) << command << int(IDesktop::Answer::Save);
        QTest::addRow("%s, discard", command) << command << int(IDesktop::Answer::Discard);
        QTest::addRow("%s, cancel", command) << command << int(IDesktop::Answer::Cancel);
    }
}

void TestMain::unsavedChangesAreNeverDroppedSilently() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    const QString path = Write("t.csf", threeEntries);
    Editor editor({path});
    editor.TypeValue("unsaved");
    editor.desktop.answers = {IDesktop::Answer(answer)};
    editor.desktop.openNames = {Write("five.csf", fiveEntries)};
    WhenShown(&editor.newTable,
              [&] { Editor::In<QPushButton>(editor.newTable, "cmdOk")->click(); });
    if (command == "Close")
        editor.Action("mnuFileClose")->trigger();
    else if (command == "New")
        editor.Action("mnuFileNew")->trigger();
    else if (command == "Open")
        editor.Action("mnuFileOpen")->trigger();
    else if (command == "Exit")
        editor.Action("mnuFileExit")->trigger();
    else
        editor.window.close();
    // Each command asks exactly once about the typed value, including New and Open, which have
    // their own dialogs answered too.
    QCOMPARE(editor.desktop.questions, 1);
    const bool cancelled = answer == int(IDesktop::Answer::Cancel);
    // Exit and the close box end the window unless cancelled; Close, New and Open replace the
    // table, so the title stays on t.csf only when cancelled.
    const bool exits = command == "Exit" || command == "close box";
    if (exits)
        QCOMPARE(editor.window.isVisible(), cancelled);
    else
        QCOMPARE(editor.window.windowTitle() == "Verbatel - [t.csf][*]", cancelled);
    if (cancelled)
        QCOMPARE(editor.Value(), "unsaved");
    TCSF saved;
    QVERIFY(saved.LoadFromFile(path, 0));
    // Only Save writes "unsaved" into entry 2 on disk; Discard and Cancel leave the file as
    // written.
    QCOMPARE(saved.Entry(2).value == "unsaved", answer == int(IDesktop::Answer::Save));
    // Once saved or discarded, nothing is left to ask about.
    if (!exits) {
        editor.desktop.questions = 0;
        editor.Action("mnuFileClose")->trigger();
        // After Cancel the typed value is still pending, so Close asks once more.
        QCOMPARE(editor.desktop.questions, cancelled ? 1 : 0);
    }
}

void TestMain::importsOnlyTableOfArchive() {
    // Only one entry counts as a table, not the ".csf.bak" copy nor the other files, so no chooser
    // is offered and it opens at once; the title joins archive name and entry path with a colon.
    const QByteArray archive = BigBuilder()
                                   .Add("Data\\INI\\a.ini", "[x]")
                                   .Add("Data\\Audio\\b.wav", "RIFF")
                                   .Add("Data\\English\\Generals.CSF", threeEntries)
                                   .Add("Data\\German\\generals.csf.bak", fiveEntries)
                                   .Bytes();
    Editor editor({Write("t.csf", fiveEntries)});
    editor.desktop.openNames = {Write("game.big", archive)};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.desktop.filters,
             QStringList{"Generals .BIG Files (*.big)|*.big|All Files (*.*)|*.*"});
    QVERIFY(editor.desktop.offered.isEmpty());
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [game.big:Data\\English\\Generals.CSF][*]");
    QCOMPARE(editor.Lines(), QStringList({"a", "B", "C"}));
    QVERIFY(editor.Action("mnuFileSave")->isEnabled());
}

namespace {

// Reads one entry's stored bytes back from an archive on disk: loads the index, finds the entry
// (FindEntry returns 0 when it is missing, which aborts the run) and slices the file at the
// entry's offset and size.
QByteArray EntryBytes(const QString& archive, const QByteArray& name) {
    TBIG index;
    if (!index.LoadIndex(archive) || index.FindEntry(name) == 0)
        qFatal("the archive does not read back");
    const int i = index.FindEntry(name);
    return ReadFile(archive).mid(index.EntryOffset(i), index.EntrySize(i));
}

} // namespace

// Open the second of three tables through the chooser, edit, Save: the edit
// is in the archive, every other file as it was; the archive opens again.
void TestMain::savesTableBackIntoArchive() {
    // Language code 2 with two entries, so it is told apart from the other two tables.
    const QByteArray german = CsfBuilder().Header(2, 2, 2).Entry("A", "alt").Entry("B", "b").bytes;
    const QString path = Write("game.big", BigBuilder()
                                               .Add("Data\\INI\\a.ini", "[x]")
                                               .Add("Data\\English\\generals.csf", threeEntries)
                                               .Add("Data\\German\\generals.csf", german)
                                               .Add("Data\\Audio\\b.wav", "RIFF")
                                               .Add("Data\\French\\generals.csf", fiveEntries)
                                               .Bytes());
    Editor editor;
    editor.desktop.openNames = {path};
    // chosen {1} picks the second table offered; the chooser lists the three tables in archive
    // order and leaves out the INI and WAV files.
    editor.desktop.chosen = {1};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.desktop.offered.size(), 1);
    const QList<IDesktop::TArchiveEntry> offered = editor.desktop.offered[0];
    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered[1].name, "Data\\German\\generals.csf");
    QCOMPARE(offered[1].size, german.size());
    QCOMPARE(offered[2].name, "Data\\French\\generals.csf");
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [game.big:Data\\German\\generals.csf][*]");
    QCOMPARE(editor.Lines(), QStringList({"A", "B"}));
    editor.ClickLine(0);
    editor.TypeValue("neu");
    editor.Action("mnuFileSave")->trigger();
    // Saving into an archive asks for no file name, shows one progress text and gets at least one
    // progress report, then names the count and entry in the status bar.
    QCOMPARE(editor.desktop.suggested, QStringList()); // no file name was asked for
    QCOMPARE(editor.desktop.progressTexts, QStringList{"Writing the table into game.big..."});
    QVERIFY(!editor.desktop.reports.isEmpty());
    QVERIFY(!editor.window.HasUnsavedChanges());
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [game.big:Data\\German\\generals.csf][*]");
    QCOMPARE(editor.Find<QStatusBar>("sbHint")->currentMessage(),
             "Saved 2 labels to generals.csf in game.big");
    // Every other entry reads back identical through the rewritten index, those before and after
    // the table alike.
    QCOMPARE(EntryBytes(path, "Data\\INI\\a.ini"), QByteArray("[x]"));
    QCOMPARE(EntryBytes(path, "Data\\English\\generals.csf"), threeEntries);
    QCOMPARE(EntryBytes(path, "Data\\Audio\\b.wav"), QByteArray("RIFF"));
    QCOMPARE(EntryBytes(path, "Data\\French\\generals.csf"), fiveEntries);
    // Opening the same table again shows the saved edit in entry 1 and entry 2 unchanged.
    editor.desktop.openNames = {path};
    editor.desktop.chosen = {1};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"A", "B"}));
    QCOMPARE(editor.Table().Value(1), "neu");
    QCOMPARE(editor.Table().Value(2), "b");
}

// Cancel in the chooser keeps the table shown; Cancel while the archive is
// written leaves it as it was and the table unsaved; Save As writes a loose
// table, which Save then writes.
void TestMain::archiveSaveCanBeStopped() {
    // The 3 MiB filler (3 << 20 = 3,145,728 bytes) between the tables makes the write take several
    // progress reports, so a stop at the second comes before it ends.
    const QByteArray archive = BigBuilder()
                                   .Add("a.csf", threeEntries)
                                   .Add("big.bin", QByteArray(3 << 20, 'x'))
                                   .Add("b.csf", fiveEntries)
                                   .Bytes();
    const QString path = Write("game.big", archive);
    Editor editor({Write("t.csf", fiveEntries)});
    // Two names are queued; the first import finds no chosen entry queued, which counts as
    // cancelling the chooser.
    editor.desktop.openNames = {path, path};
    editor.Action("mnuFileImportFromBIG")->trigger(); // chooser cancelled
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    QCOMPARE(editor.Lines().size(), 5);
    editor.desktop.chosen = {0};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [game.big:a.csf][*]");
    editor.ClickLine(0);
    editor.TypeValue("changed");
    // Cancel at the second progress report: the archive must stay byte for byte, the table
    // unsaved, and no other file may remain in the folder.
    editor.desktop.stopAtReport = 2;
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.reports.size(), 2);
    QCOMPARE(ReadFile(path), archive);
    QVERIFY(editor.window.HasUnsavedChanges());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({"game.big", "t.csf"}));
    const QString loose = dir->filePath("loose.csf");
    editor.desktop.saveNames = {loose};
    // Save As on a table from an archive suggests no name and makes it a loose file; the next Save
    // writes only that file, never the archive.
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(editor.desktop.suggested, QStringList{QString()});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [loose.csf][*]");
    editor.TypeValue("again");
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(ReadFile(path), archive);
    TCSF saved;
    QVERIFY(saved.LoadFromFile(loose, 0));
    QCOMPARE(saved.Value(2), "again");
}

void TestMain::archiveSaveAsksWhenArchiveChanged_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("keep the other program's archive") << false;
    QTest::newRow("write into it") << true;
}

void TestMain::archiveSaveAsksWhenArchiveChanged() {
    QFETCH(bool, overwrite);
    const QString path = Write("game.big", BigBuilder().Add("a.csf", threeEntries).Bytes());
    Editor editor;
    editor.desktop.openNames = {path};
    editor.Action("mnuFileImportFromBIG")->trigger();
    // The other program's archive gains an "x.ini" entry before "a.csf"; with Yes the table is
    // written into this new archive, so "x.ini" must survive.
    const QByteArray theirs = BigBuilder().Add("x.ini", "[y]").Add("a.csf", threeEntries).Bytes();
    Write("game.big", theirs);
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(5),
                            QFileDevice::FileModificationTime);
    editor.ClickLine(0);
    editor.TypeValue("mine");
    editor.desktop.yesNo = {overwrite};
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.asked,
             QStringList{"The archive has been changed by another program since the table was "
                         "read from it. Write the table into it all the same?"});
    QCOMPARE(ReadFile(path) == theirs, !overwrite);
    QCOMPARE(editor.window.HasUnsavedChanges(), !overwrite);
    if (overwrite) // the other program's file stays
        QCOMPARE(EntryBytes(path, "x.ini"), QByteArray("[y]"));
}

void TestMain::archiveRefusals_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("informations");
    QTest::addColumn<QString>("title");
    // No entry is a table; plain text is no archive; an archive cut to 20 bytes leaves its index
    // pointing past the end; an entry named like a table holds text. Errors name the archive, and
    // the last row names the entry too.
    QTest::newRow("no language file")
        << BigBuilder().Add("a.ini", "x").Add("b.w3d", "y").Bytes()
        << QStringList{"a.big: No Language File found in the selected .big archive."}
        << QStringList() << "Verbatel - [t.csf][*]";
    QTest::newRow("not an archive")
        << QByteArray("This is a text file, long enough, not an archive")
        << QStringList{"a.big: This is not a valid .big archive."} << QStringList()
        << "Verbatel - [t.csf][*]";
    QTest::newRow("index beyond the file")
        << BigBuilder().Add("a.csf", threeEntries).Bytes().left(20)
        << QStringList{"a.big: This is not a valid .big archive."} << QStringList()
        << "Verbatel - [t.csf][*]";
    QTest::newRow("entry is not a table")
        << BigBuilder().Add("x.csf", "this is not a string table at all").Bytes()
        << QStringList{"a.big:x.csf: Invalid CSF File Format!"} << QStringList()
        << "Verbatel - [t.csf][*]";
}

void TestMain::archiveRefusals() {
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, informations);
    QFETCH(QString, title);
    // Every refusal leaves the open table, its title and its Save command as they were.
    Editor editor({Write("t.csf", threeEntries)});
    editor.desktop.openNames = {Write("a.big", archive)};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.desktop.errors, errors);
    QCOMPARE(editor.desktop.informations, informations);
    QCOMPARE(editor.window.windowTitle(), title); // the table shown stays
    QCOMPARE(editor.Lines(), QStringList({"a", "B", "C"}));
    QVERIFY(editor.Action("mnuFileSave")->isEnabled());
}

void TestMain::exportsWhatTheUserSees() {
    const QByteArray bytes = CsfBuilder().Header(2, 2, 2).Entry("B", "b").Entry("A", "a\nb").bytes;
    Editor editor({Write("t.csf", bytes)});
    // The typed value, not yet committed, goes into the export.
    editor.TypeValue("typed\nnow");
    const QString path = dir->filePath("out.ini");
    editor.desktop.saveNames = {path};
    editor.Action("mnuFileExportToINI")->trigger();
    QCOMPARE(editor.desktop.filters, QStringList{"INI Files (*.ini)|*.ini"});
    // Entries are written in table order, B before A, one per line with CRLF endings, and a
    // newline inside a value becomes "|", so "typed\nnow" is written as "typed|now".
    QCOMPARE(ReadFile(path), QByteArray("[Header]\r\nLanguage=2\r\n\r\n[Table]\r\n"
                                        "B=b\r\nA=typed|now\r\n\r\n"));
    // Exporting changes neither the title nor the document's file name.
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    QCOMPARE(editor.window.Document().FileName(), dir->filePath("t.csf"));
}

void TestMain::exportRefusesNamesItCannotGiveBack() {
    const QByteArray bytes = CsfBuilder().Header(2, 2).Entry("[A", "a").Entry("B", "b").bytes;
    Editor editor({Write("t.csf", bytes)});
    const QString path = dir->filePath("out.ini");
    editor.desktop.saveNames = {path};
    editor.Action("mnuFileExportToINI")->trigger();
    // The name "[A" is refused: one error counting the names and quoting it, no file written, and
    // the queued save name still unused, so no save dialog was shown.
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY(editor.desktop.errors[0].startsWith("1 label(s) cannot be exported to an INI file"));
    QVERIFY(editor.desktop.errors[0].endsWith("\"[A\""));
    QCOMPARE(editor.desktop.saveNames, QStringList{path}); // no file name was asked for
    QVERIFY(!QFile::exists(path));
}

void TestMain::importsIni() {
    Editor editor;
    // Section names match ignoring case, Language=8 gives Korean, "|" in a value becomes a
    // newline, and "b" and "B" both become entries.
    editor.desktop.openNames = {
        Write("in.ini", "[HEADER]\r\nLanguage=8\r\n\r\n[TABLE]\r\nb=2\r\nB=dup\r\na=x|y\r\n")};
    editor.Action("mnuFileImportFromINI")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [in.ini][*]");
    // The lines sort as "a", "B", "b"; entry 3 is "a", the file's third key.
    QCOMPARE(editor.Lines(), QStringList({"a", "B", "b"}));
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), "Language: Korean");
    QCOMPARE(editor.Table().Entry(3).value, "x\ny");
    editor.ClickLine(1); // each line shows its own entry, also when only the case differs
    QCOMPARE(editor.Value(), "dup");
    editor.ClickLine(2);
    QCOMPARE(editor.Value(), "2");
    // An imported table has no table file name, so Save asks with an empty suggestion.
    const QString saved = dir->filePath("from-ini.csf");
    editor.desktop.saveNames = {saved};
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.suggested, QStringList{QString()});
    QVERIFY(QFile::exists(saved));
}

void TestMain::iniRefusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // A missing section fails with one message; a non-numeric language is quoted; a UTF-8 name
    // beyond U+00FF is refused with its line, here 4 counting from 1; "Language = 2" with spaces
    // is not the Language key.
    QTest::newRow("no header") << QByteArray("[Table]\r\nA=b\r\n")
                               << "This is not an valid language .ini file.";
    QTest::newRow("no table") << QByteArray("[Header]\r\nLanguage=0\r\n")
                              << "This is not an valid language .ini file.";
    QTest::newRow("language not a number") << QByteArray("[Header]\r\nLanguage=two\r\n[Table]\r\n")
                                           << "'two' is not a valid integer value";
    QTest::newRow("name beyond Latin-1")
        << QByteArray("[Header]\r\nLanguage=0\r\n[Table]\r\n\xD0\x96=x\r\n")
        << QString::fromUtf8("Line 4: the label name \"Ж\" holds characters beyond U+00FF, which "
                             "a label name cannot hold.");
    QTest::newRow("spaces around equals") << QByteArray("[Header]\r\nLanguage = 2\r\n[Table]\r\n")
                                          << "The [Header] section has no Language key: the "
                                             "table's language code, such as Language=0.";
}

void TestMain::iniRefusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    Editor editor({Write("t.csf", threeEntries)});
    editor.desktop.openNames = {Write("in.ini", text)};
    editor.Action("mnuFileImportFromINI")->trigger();
    // Each error is prefixed with the INI file's name.
    QCOMPARE(editor.desktop.errors, QStringList{"in.ini: " + error});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]"); // the table shown stays
    QCOMPARE(editor.Lines(), QStringList({"a", "B", "C"}));
    QCOMPARE(editor.Table().LabelCount(), 3);
    QVERIFY(editor.Action("mnuFileSave")->isEnabled());
}

void TestMain::iniRoundTripKeepsValues() {
    // Values holding ";", "=", edge spaces, a newline and non-Latin text must survive export then
    // import unchanged, entry by entry in table order, under keys K0 to K4.
    const QStringList values = {"one; two", "a = b=c", "  padded  ", "line 1\nline 2",
                                QString::fromUtf8("안녕 Привет")};
    CsfBuilder table;
    table.Header(int(values.size()), int(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i)
        table.Entry("K" + QByteArray::number(i), values[i]);
    Editor editor({Write("t.csf", table.bytes)});
    const QString ini = dir->filePath("t.ini");
    editor.desktop.saveNames = {ini};
    editor.Action("mnuFileExportToINI")->trigger();
    editor.desktop.openNames = {ini};
    editor.Action("mnuFileImportFromINI")->trigger();
    QCOMPARE(editor.Table().LabelCount(), values.size());
    for (int i = 1; i <= editor.Table().LabelCount(); ++i)
        QCOMPARE(editor.Table().Entry(i).value, values[i - 1]);
}

void TestMain::filterListsMatchingNames() {
    const QByteArray bytes = CsfBuilder()
                                 .Header(4, 4)
                                 .Entry("GUI:Item", "1")
                                 .Entry("other", "2")
                                 .Entry("ITEMS:x", "3")
                                 .Entry("anItem", "4")
                                 .bytes;
    Editor editor({Write("t.csf", bytes)});
    // "item" matches names containing it in any case, so "other" drops out and the three matches
    // keep the case-folded order, "anItem" first.
    QTest::keyClicks(editor.Find<QLineEdit>("txtFilter"), "item");
    QCOMPARE(editor.Lines(), QStringList({"anItem", "GUI:Item", "ITEMS:x"}));
    TEntryView* list = editor.List();
    // The click lands on row 2's centre in the viewport, as a mouse would, and must show
    // "ITEMS:x".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(editor.Name(), "ITEMS:x");
    // Clearing the filter brings back all four lines.
    editor.Find<QLineEdit>("txtFilter")->clear();
    QCOMPARE(editor.Lines().size(), 4);
}

void TestMain::helpCommands() {
    Editor editor;
    // About shows one message of seven lines: name and version, a byline, an empty line, "Contact
    // Info:" and three lines indented by exactly three spaces, the first holding no placeholder
    // contact.
    editor.Action("mnuHelpAbout")->trigger();
    QCOMPARE(editor.desktop.informations.size(), 1);
    const QStringList lines = editor.desktop.informations[0].split(u'\n');
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], "Verbatel 1.00 Beta");
    QCOMPARE(lines[1], "by the Verbatel developers");
    QCOMPARE(lines[2], "");
    QCOMPARE(lines[3], "Contact Info:");
    for (int i = 4; i < 7; ++i)
        QVERIFY(lines[i].startsWith("   ") && lines[i][3] != u' ');
    QVERIFY(!lines[4].contains("example"));
    // A contact stored under Help/Contact in the settings then shows in About, and Contact Me
    // hands the shell a mailto link with the program's name and version as subject.
    Settings::Store().setValue("Help/Contact", "translators@verbatel.test");
    editor.Action("mnuHelpAbout")->trigger();
    QVERIFY(editor.desktop.informations[1].contains("   Contact: translators@verbatel.test\n"));
    editor.Action("mnuHelpContactMe")->trigger();
    QCOMPARE(editor.desktop.shell,
             QStringList({"mailto:translators@verbatel.test?subject=\"Verbatel 1.00 Beta\""}));
    QVERIFY(editor.desktop.errors.isEmpty());
    QCOMPARE(editor.window.windowTitle(), "Verbatel");
}

void TestMain::fileCommandsHaveStandardShortcuts() {
    Editor editor({Write("t.csf", threeEntries)});
    // New, Open and Save use the platform's standard keys; Save As, Close and Exit use fixed Ctrl
    // combinations.
    const QList<QPair<const char*, QKeySequence>> expected = {
        {"mnuFileNew", QKeySequence::New},
        {"mnuFileOpen", QKeySequence::Open},
        {"mnuFileSave", QKeySequence::Save},
        {"mnuFileSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuFileClose", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuFileExit", QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto& [name, key] : expected) {
        const auto* action = editor.window.findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), key);
    }
    // Ctrl+S saves what was typed.
    editor.TypeValue("typed");
    editor.window.activateWindow();
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(
        ReadFile(dir->filePath("t.csf")),
        CsfBuilder().Header(3, 3).Entry("B", "bee").Entry("a", "typed").Entry("C", "see").bytes);
}

void TestMain::undoOfValueEditRestoresBoxAndFile() {
    const QString path = Write("t.csf", threeEntries);
    Editor editor({path});
    QAction* undo = editor.Action("mnuEditUndo");
    // Undo starts disabled, as nothing has been done.
    QVERIFY(!undo->isEnabled());
    editor.TypeValue("changed");
    undo->trigger(); // commits the typing as a step, then undoes it
    QCOMPARE(editor.Value(), "ay\nsecond line");
    QVERIFY(!undo->isEnabled());
    // The undone step is named "Edit Value" on Redo; Save then writes the original bytes, since
    // the undone edit is not in the table, and Redo brings the value back into the box.
    QCOMPARE(editor.Action("mnuEditRedo")->text(), "&Redo Edit Value");
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(ReadFile(path), threeEntries);
    editor.Action("mnuEditRedo")->trigger();
    QCOMPARE(editor.Value(), "changed");
}

void TestMain::undoOfDeleteBringsLinesBackSelected() {
    Editor editor({Write("t.csf", fiveEntries)});
    // A click and two Ctrl-clicks highlight rows 1, 2 and 4; Delete removes the three entries as
    // one step named "Delete 3 Entries".
    editor.ClickLine(1);
    editor.ClickLine(2, Qt::ControlModifier);
    editor.ClickLine(4, Qt::ControlModifier);
    editor.Action("mnuActionDelete")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"E0", "E3"}));
    QCOMPARE(editor.Action("mnuEditUndo")->text(), "&Undo Delete 3 Entries");
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"E0", "E1", "E2", "E3", "E4"}));
    // Undo restores the bytes exactly, entry positions included.
    QCOMPARE(editor.Table().ToBytes(), fiveEntries);
    QModelIndexList selected = editor.List()->selectionModel()->selectedRows();
    // selectedRows gives no fixed order, so the indexes are sorted by row first; the three rows
    // are highlighted again with "E1" shown.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected.size(), 3);
    QCOMPARE(selected[0].row(), 1);
    QCOMPARE(selected[1].row(), 2);
    QCOMPARE(selected[2].row(), 4);
    QCOMPARE(editor.Name(), "E1");
    editor.Action("mnuEditRedo")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"E0", "E3"}));
}

void TestMain::modifiedMarkFollowsTheUndoStack() {
    Editor editor({Write("t.csf", threeEntries)});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t.csf][*]");
    QVERIFY(!editor.window.isWindowModified());
    editor.TypeValue("typed");
    // The mark shows as soon as the box differs, before any commit.
    QVERIFY(editor.window.isWindowModified()); // typed, not yet committed
    editor.ClickLine(1);
    QVERIFY(editor.window.isWindowModified());
    // Undoing the committed step clears both the mark and any question on close.
    editor.Action("mnuEditUndo")->trigger();
    QVERIFY(!editor.window.isWindowModified());
    QVERIFY(!editor.window.HasUnsavedChanges()); // nothing to ask on close
    editor.Action("mnuEditRedo")->trigger();
    editor.Action("mnuFileSave")->trigger();
    QVERIFY(!editor.window.isWindowModified());
    // Save moved the clean point after the redone step, so undoing past it marks the window
    // changed again.
    editor.Action("mnuEditUndo")->trigger(); // back before the save: changed again
    QVERIFY(editor.window.isWindowModified());
    QVERIFY(editor.window.HasUnsavedChanges());
}

// Ctrl+Z in a box undoes the typing there first; with none left, the table's
// last step.
void TestMain::boxUndoesItsOwnTypingFirst() {
    Editor editor({Write("t.csf", threeEntries)});
    editor.TypeValue("first");
    editor.ClickLine(1); // "first" is now a step of the table
    editor.ClickLine(0);
    editor.ValueBox()->setFocus();
    // One more character typed after the committed step; the first Undo is handled by the box and
    // removes only "x".
    QTest::keyClicks(editor.ValueBox(), "x");
    QTest::keySequence(editor.ValueBox(), QKeySequence::Undo);
    QCOMPARE(editor.Value(), "first"); // the box's own typing went
    QCOMPARE(editor.Table().Value(2), "first");
    QTest::keySequence(editor.ValueBox(), QKeySequence::Undo);
    QCOMPARE(editor.Table().Value(2), "ay\nsecond line"); // then the table's step
    QCOMPARE(editor.Value(), "ay\nsecond line");
}

QTEST_MAIN(TestMain)
#include "tst_fMain.moc"

// The window with a .str file of several languages: the language menus,
// the Languages panel, the context comments and undo across languages.
#include "Builders.h"
#include "EditorHarness.h"
#include "EntryModel.h"
#include "mDocument.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two labels. GUI:Options has US, DE and RU texts plus a context comment. GUI:Quit has US, RU and
// UK texts but no DE, so German starts at 1 of 2.
const QByteArray Multi =
    "// context: the title of the options screen\n"
    "GUI:Options\n"
    "  US: \"Options\"\n"
    "  DE: \"Optionen\"\n"
    "  RU: \"\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8\"\n"
    "END\n"
    "\n"
    "GUI:Quit\n"
    "  US: \"Quit\"\n"
    "  RU: \"\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4\"\n"
    "  UK: \"\xD0\x92\xD0\xB8\xD1\x85\xD1\x96\xD0\xB4\"\n"
    "END\n";

// The language columns follow the menu's order of US, DE, RU and UK. So +2 is RU, +3 is UK, and +1
// is DE, which stays hidden in the second window.
constexpr int RU = TEntryModel::FirstLanguageColumn + 2;
constexpr int UK = TEntryModel::FirstLanguageColumn + 3;

// A click on the middle of a column's header, as the user makes it.
void ClickHeader(TEntryView* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    // Horizontally, the section's viewport start plus half its width; vertically, half the header
    // height. A section at 200 that is 100 wide is clicked at x 250.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Reads display texts in the row order of the view's model, so the result reflects the current
// sort.
QStringList Column(TEntryView* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts.append(list->model()->index(row, column).data().toString());
    return texts;
}

// Sorted so the comparison doesn't depend on the order the actions were created.
QStringList LanguageColumnActions(const QWidget& window) {
    QStringList names;
    for (const QAction* action : window.findChildren<QAction*>())
        if (action->objectName().startsWith(QLatin1String("mnuColumnLanguage")))
            names.append(action->objectName());
    names.sort();
    return names;
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void editsOneLanguageAgainstAnother();
    void undoGoesBackToItsLanguage();
    void oneLanguageLeavesTheMenusOff();
    void languageColumnsShowSortAndAreRemembered();
    void marksAreEachLanguagesOwn();

private:
    QTemporaryDir dir;
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(dir, name, bytes);
    }
};

// German against English, then Ukrainian against Russian: the boxes, the
// context, the progress, and Save writing the edited line only.
void TestLanguages::editsOneLanguageAgainstAnother() {
    const QString path = Write("multi.str", Multi);
    Editor editor({path});
    QVERIFY(editor.Find<QMenu>("mnuViewLanguage")->isEnabled());
    QVERIFY(editor.Action("mnuViewLanguageUS")->isChecked());
    // Each language has a key of its own in the menu.
    QStringList keys;
    for (QAction* language : editor.Find<QMenu>("mnuViewLanguage")->actions())
        keys.append(language->text().section(u'&', 1).left(1).toLower());
    QCOMPARE(keys, (QStringList{"e", "g", "r", "u"}));
    editor.Action("mnuViewLanguageDE")->trigger();
    editor.Action("mnuViewReferenceLanguageUS")->trigger();
    editor.ClickLine(0);
    QCOMPARE(editor.Value(), "Optionen");
    QCOMPARE(editor.Find<QPlainTextEdit>("txtReference")->toPlainText(), "Options");
    auto* context = editor.Find<QLabel>("lblContext");
    QVERIFY(context->isVisible());
    QCOMPARE(context->text(), "Context: the title of the options screen");
    auto* progress = editor.Find<QListWidget>("lstLanguages");
    // Item 1 is DE. Only GUI:Options has German text, so the count is 1 of 2, or 50%.
    QCOMPARE(progress->item(1)->text(), "DE 1 of 2 (50%)");
    editor.ClickLine(1);
    // GUI:Quit has no context comment, so the label hides.
    QVERIFY(!context->isVisible());
    editor.TypeValue("Beenden");
    editor.ClickLine(0);
    // QTRY_COMPARE keeps running the event loop until the panel shows the new count or times out.
    // "Beenden" fills the second German text, giving 2 of 2.
    QTRY_COMPARE(progress->item(1)->text(), "DE 2 of 2 (100%)");
    editor.Action("mnuViewLanguageUK")->trigger();
    editor.Action("mnuViewReferenceLanguageRU")->trigger();
    QVERIFY(editor.Action("mnuViewLanguageUK")->isChecked());
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), "Language: Ukrainian (UK)");
    QCOMPARE(editor.Current(), 0); // the line shown stays
    QCOMPARE(editor.Value(), QString());
    QCOMPARE(editor.Find<QPlainTextEdit>("txtReference")->toPlainText(),
             QString::fromUtf8(
                 "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8"));
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.errors, QStringList());
    // Save inserts only the DE line after Quit's US line. Every other byte, including the context
    // comment, stays as it was.
    QCOMPARE(ReadFile(path),
             QByteArray(Multi).replace("  US: \"Quit\"\n", "  US: \"Quit\"\n  DE: \"Beenden\"\n"));
}

void TestLanguages::undoGoesBackToItsLanguage() {
    const QString path = Write("undo.str", Multi);
    Editor editor({path});
    editor.Action("mnuViewLanguageRU")->trigger();
    editor.ClickLine(1);
    // The edit goes into RU. Undo from US switches back to RU, puts the original RU text of
    // GUI:Quit back, and leaves the document unmodified.
    editor.TypeValue("Exit");
    editor.ClickLine(0);
    editor.Action("mnuViewLanguageUS")->trigger();
    editor.Action("mnuEditUndo")->trigger();
    QVERIFY(editor.Action("mnuViewLanguageRU")->isChecked());
    QCOMPARE(editor.window.Document().Table().Value(2),
             QString::fromUtf8("\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4"));
    QVERIFY(!editor.window.Document().IsModified());
}

// Also the Languages panel, where it was left open with a file of several.
void TestLanguages::oneLanguageLeavesTheMenusOff() {
    Editor editor({Write("multi.str", Multi)});
    // The window is shown so dock visibility is real. QTRY waits for the dock to appear.
    editor.window.show();
    editor.Action("mnuViewLanguages")->trigger();
    QTRY_VERIFY(editor.Find<QDockWidget>("dckLanguages")->isVisible());
    // One label with no language tags, so the file has a single language.
    editor.desktop.openNames = {Write("one.str", "A\n\"one\"\nEND\n")};
    editor.Action("mnuFileOpen")->trigger();
    QVERIFY(!editor.Find<QMenu>("mnuViewLanguage")->isEnabled());
    QVERIFY(!editor.Find<QMenu>("mnuViewReferenceLanguage")->isEnabled());
    QCOMPARE(editor.Find<QListWidget>("lstLanguages")->count(), 0);
    QVERIFY(!editor.Find<QDockWidget>("dckLanguages")->isVisible());
    QVERIFY(!editor.Action("mnuViewLanguages")->isEnabled());
}

// The header's menu shows a column per language, read only, sorted by a
// click like the others, following edits, and the next window shows the
// same columns at the same widths, sorted the same; a file of one language
// has none.
void TestLanguages::languageColumnsShowSortAndAreRemembered() {
    const QString path = Write("columns.str", Multi);
    const QString russianOptions = QString::fromUtf8(
        "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8");
    const QString russianQuit = QString::fromUtf8("\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4");
    Editor editor({path});
    const QString settingsFile = editor.settings.path;
    TEntryView* first = editor.List();
    QCOMPARE(LanguageColumnActions(editor.window),
             (QStringList{"mnuColumnLanguageDE", "mnuColumnLanguageRU", "mnuColumnLanguageUK",
                          "mnuColumnLanguageUS"}));
    QCOMPARE(editor.Action("mnuColumnLanguageRU")->text(), "Russian (RU)");
    // The RU column starts hidden until its menu action is checked.
    QVERIFY(first->isColumnHidden(RU));
    editor.Action("mnuColumnLanguageRU")->trigger();
    editor.Action("mnuColumnLanguageUK")->trigger();
    QVERIFY(!first->isColumnHidden(RU));
    QCOMPARE(first->model()->headerData(RU, Qt::Horizontal).toString(), "RU");
    QCOMPARE(Column(first, RU), (QStringList{russianOptions, russianQuit}));
    // Language columns are read only; edits go through the value box.
    QVERIFY(!(first->model()->flags(first->model()->index(0, RU)) & Qt::ItemIsEditable));
    // The first click puts GUI:Quit first and the second reverses it. A third click, then
    // switching to RU, ends with GUI:Quit first again.
    ClickHeader(first, RU);
    QCOMPARE(editor.Lines(), (QStringList{"GUI:Quit", "GUI:Options"}));
    ClickHeader(first, RU);
    QCOMPARE(editor.Lines(), (QStringList{"GUI:Options", "GUI:Quit"}));
    ClickHeader(first, RU);
    editor.Action("mnuViewLanguageRU")->trigger();
    QCOMPARE(editor.Lines(), (QStringList{"GUI:Quit", "GUI:Options"}));
    editor.ClickLine(0);
    QCOMPARE(editor.Value(), russianQuit);
    editor.TypeValue("Exit");
    editor.ClickLine(1);
    // The RU column follows the edit once the click commits it.
    QCOMPARE(Column(first, RU), (QStringList{"Exit", russianOptions}));
    first->horizontalHeader()->resizeSection(RU, 150);
    // Writes the settings to disk so that the second window, reading the same file, sees the
    // checked columns, the widths and the sort.
    Settings::Store().sync();
    Editor second({path}, settingsFile);
    TEntryView* list = second.List();
    QVERIFY(second.Action("mnuColumnLanguageRU")->isChecked());
    QVERIFY(!second.Action("mnuColumnLanguageDE")->isChecked());
    QVERIFY(!list->isColumnHidden(RU));
    QVERIFY(!list->isColumnHidden(UK));
    QVERIFY(list->isColumnHidden(TEntryModel::FirstLanguageColumn + 1));
    QCOMPARE(list->horizontalHeader()->sectionSize(RU), 150);
    QCOMPARE(list->horizontalHeader()->sortIndicatorSection(), RU);
    QCOMPARE(second.Lines(), (QStringList{"GUI:Quit", "GUI:Options"}));
    second.desktop.openNames = {Write("one-language.str", "A\n\"one\"\nEND\n")};
    second.Action("mnuFileOpen")->trigger();
    // A one-language file drops the language columns, leaving only the model's fixed ColumnCount.
    QCOMPARE(list->model()->columnCount(), int(TEntryModel::ColumnCount));
    QCOMPARE(LanguageColumnActions(second.window), QStringList());
}

// A label marked as translated in German is not in French; Save keeps
// each language's marks, which the next window shows again.
void TestLanguages::marksAreEachLanguagesOwn() {
    const QString path = Write("marks.str", Multi);
    {
        Editor editor({path});
        editor.Action("mnuViewReferenceLanguageUS")->trigger();
        editor.Action("mnuViewLanguageDE")->trigger();
        QAction* mark = editor.Action("mnuActionMarkTranslated");
        editor.ClickLine(1); // GUI:Quit, no German text
        QVERIFY(!mark->isChecked());
        // The mark belongs to DE only. RU shows the line unmarked, and switching back to DE shows
        // it marked again.
        mark->trigger();
        QVERIFY(mark->isChecked());
        editor.Action("mnuViewLanguageRU")->trigger();
        editor.ClickLine(1);
        QVERIFY(!mark->isChecked());
        editor.Action("mnuViewLanguageDE")->trigger();
        editor.ClickLine(1);
        QVERIFY(mark->isChecked());
        editor.Action("mnuFileSave")->trigger();
        QCOMPARE(editor.desktop.errors, QStringList());
    }
    // The file is read again from disk, so the DE mark here comes from what Save wrote.
    Editor second({path});
    second.Action("mnuViewReferenceLanguageUS")->trigger();
    QAction* mark = second.Action("mnuActionMarkTranslated");
    second.ClickLine(1);
    QVERIFY(!mark->isChecked()); // US
    second.Action("mnuViewLanguageDE")->trigger();
    second.ClickLine(1);
    QVERIFY(mark->isChecked());
}

QTEST_MAIN(TestLanguages)
#include "tst_fLanguages.moc"

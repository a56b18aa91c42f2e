/*
 * Drives the Find and Replace dialog through its command, keys and buttons, then checks the table
 * bytes, undo stack, status text and message boxes that result. init makes a fresh temporary
 * directory for each test. Each test writes a fixture table there, opens an Editor on it, fills
 * the dialog with OpenReplace and clicks its buttons with Press. Replace is checked step by step,
 * and Replace All as a single undo step over data-driven rows. Refused replacements must leave the
 * bytes and the undo stack untouched, and the options must be stored in the settings and reused by
 * later dialogs.
 */
#include "Builders.h"
#include "EditorHarness.h"
#include "fReplace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

QStringList Values(const Editor& editor) {
    QStringList values;
    for (int p = 1; p <= editor.Table().LabelCount(); ++p)
        values.append(QString::fromLatin1(editor.Table().GetName(p)) + u'=' +
                      editor.Table().Value(p));
    return values;
}

// Opens Find and Replace through its command; flags: c match case, w whole
// words, r regular expression, n in names.
QDialog& OpenReplace(Editor& editor, const QString& find, const QString& with,
                     const QString& flags = {}) {
    editor.Action("mnuActionReplace")->trigger();
    auto* dialog = editor.Find<QDialog>("frmReplace");
    // Stops the whole run at once rather than failing one test, since the returned reference would
    // otherwise be used on a hidden dialog.
    if (!dialog->isVisible())
        qFatal("Find and Replace was not shown");
    Editor::In<QLineEdit>(*dialog, "txtFind")->setText(find);
    Editor::In<QLineEdit>(*dialog, "txtReplace")->setText(with);
    // Every box is set, so a flag left out of the string unchecks its option even when the stored
    // settings had turned it on.
    Editor::In<QCheckBox>(*dialog, "chkMatchCase")->setChecked(flags.contains(u'c'));
    Editor::In<QCheckBox>(*dialog, "chkWholeWords")->setChecked(flags.contains(u'w'));
    Editor::In<QCheckBox>(*dialog, "chkRegularExpression")->setChecked(flags.contains(u'r'));
    Editor::In<QCheckBox>(*dialog, "chkInNames")->setChecked(flags.contains(u'n'));
    return *dialog;
}

// Clicks a button found by its object name; the tests check its effects right after the call.
void Press(QDialog& dialog, const char* button) {
    Editor::In<QPushButton>(dialog, button)->click();
}

// 41 of 50 labels hold "tank", five of them twice.
QByteArray TanksTable() {
    // Counted with case aside, entries 0 to 4 hold two each (10) and entries 5 to 40 one each
    // (36), which gives 46 occurrences in 41 entries. Entries 41 to 49 hold "unit" with no number,
    // so the group expression row skips them.
    CsfBuilder table;
    table.Header(50, 50);
    for (int i = 0; i < 50; ++i) {
        const QString value = i >= 41 ? QStringLiteral("Build a unit")
                              : i < 5 ? QStringLiteral("Tank beside tank")
                                      : QStringLiteral("Build a tank %1").arg(i);
        // Names run from OBJECT:Unit100 to OBJECT:Unit149, so each of the 50 names holds "unit1"
        // with case aside, the figure the in-names row expects.
        table.Entry("OBJECT:Unit" + QByteArray::number(100 + i), value);
    }
    return table.bytes;
}

} // namespace

class TestReplaceCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void ctrlHOpensEnterFindsEscCloses();
    void replacesOneMatchAfterTheOther();
    void replaceAllIsOneStep_data();
    void replaceAllIsOneStep();
    void refusedReplacementsChangeNothing_data();
    void refusedReplacementsChangeNothing();
    void nothingFoundIsSaid();
    void replaceAllTakesTypedEdit();
    void optionsAreRemembered();

private:
    QString Write(const QByteArray& bytes);
    // Made anew by init for each test, so every test's fixture file and Save As target start in an
    // empty directory.
    std::unique_ptr<QTemporaryDir> dir;
    // Tests compare the table against these bytes to show that finding, refusing or undoing left
    // the content exactly as loaded.
    QByteArray table = ThreeMatchesTable();
};

void TestReplaceCommands::init() {
    dir = std::make_unique<QTemporaryDir>();
}

QString TestReplaceCommands::Write(const QByteArray& bytes) {
    // Every test writes to the same file name; the per-test directory keeps the runs apart.
    return WriteFixture(*dir, "t.csf", bytes);
}

void TestReplaceCommands::ctrlHOpensEnterFindsEscCloses() {
    Editor editor({Write(table)});
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    // Ctrl+H is sent to the list, so the shortcut has to work while focus is outside the dialog.
    QTest::keyClick(editor.List(), Qt::Key_H, Qt::ControlModifier);
    auto* dialog = editor.Find<QDialog>("frmReplace");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), "Find and Replace");
    for (const char* name : {"cmdFindNext", "cmdReplace", "cmdReplaceAll", "cmdClose"})
        QVERIFY(Editor::In<QPushButton>(*dialog, name)->isVisible());
    QCOMPARE(Editor::In<QPushButton>(*dialog, "cmdReplaceAll")->text(), "Replace &All");
    QLineEdit* find = Editor::In<QLineEdit>(*dialog, "txtFind");
    // Focus on the find box lets the typed keys and the Return below go straight to it.
    QCOMPARE(dialog->focusWidget(), find);
    QTest::keyClicks(find, "bc");
    // Return and keypad Enter both act as Find Next: the first finds bc at 1 in a0, the second
    // moves on to a1.
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    QTest::keyClick(find, Qt::Key_Enter);
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Finding alone leaves the table bytes as loaded.
    QCOMPARE(editor.Table().ToBytes(), table);
}

// The first Replace finds; each one after replaces the match shown, one
// step each, and finds the next.
void TestReplaceCommands::replacesOneMatchAfterTheOther() {
    Editor editor({Write(table)});
    QDialog& dialog = OpenReplace(editor, "BC", "Q");
    // The first press only finds: a0 is selected but the document is not yet modified.
    Press(dialog, "cmdReplace");
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    QVERIFY(!editor.window.Document().IsModified());
    // a2 holds "bc bc". Once its first bc becomes Q the value reads "Q bc", so the second match
    // sits at 2, not 3.
    const QStringList after = {"a1@1:bc", "a2@0:bc", "a2@2:bc"};
    for (const QString& next : after) {
        Press(dialog, "cmdReplace");
        QCOMPARE(editor.ValueSelection(), next);
    }
    QCOMPARE(Values(editor), QStringList({"a2=Q bc", "a0=aQ", "a1=xQx"}));
    // Undo names the command, with no count, for a single replacement.
    QCOMPARE(editor.Action("mnuEditUndo")->text(), "&Undo Replace");
    Press(dialog, "cmdReplace"); // the last one; nothing is left to find
    // This press replaced a2's second bc and then found nothing more, so a not-found information
    // box follows.
    QCOMPARE(Values(editor), QStringList({"a2=Q Q", "a0=aQ", "a1=xQx"}));
    QCOMPARE(editor.desktop.informations, QStringList{"Found no \"BC\" in the values."});
    // Four replacements give four undo steps; the first press added none.
    QCOMPARE(editor.window.Document().UndoStack()->count(), 4);
    for (int i = 0; i < 4; ++i)
        editor.Action("mnuEditUndo")->trigger();
    // Undoing all four steps gives back the loaded bytes exactly.
    QCOMPARE(editor.Table().ToBytes(), table);
}

void TestReplaceCommands::replaceAllIsOneStep_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("shown"); // the value the boxes show then
    QTest::newRow("a translator's numbers") << TanksTable() << "tank"
                                            << "Panzer"
                                            << ""
                                            << "Replaced 46 occurrences in 41 entries."
                                            << "&Undo Replace in 41 Entries"
                                            << "Panzer beside Panzer";
    // With letter case and whole words on, only the leading "Tank" of entries 0 to 4 counts; the
    // lower-case "tank" stays.
    QTest::newRow("whole words, in this letter case") << TanksTable() << "Tank"
                                                      << "Panzer"
                                                      << "cw"
                                                      << "Replaced 5 occurrences in 5 entries."
                                                      << "&Undo Replace in 5 Entries"
                                                      << "Panzer beside tank";
    QTest::newRow("in names and values") << TanksTable() << "unit1"
                                         << "Vehicle1"
                                         << "n"
                                         << "Replaced 50 occurrences in 50 entries."
                                         << "&Undo Replace in 50 Entries"
                                         << "Tank beside tank";
    // \2: \1 swaps the two groups, so "Build a tank 7" becomes "7: tank"; the 36 matches are
    // entries 5 to 40.
    QTest::newRow("expression with groups") << TanksTable() << "Build a (\\w+) (\\d+)"
                                            << "\\2: \\1"
                                            << "r"
                                            << "Replaced 36 occurrences in 36 entries."
                                            << "&Undo Replace in 36 Entries"
                                            << "Tank beside tank";
    QTest::newRow("one occurrence") << table << "xbcx"
                                    << "y"
                                    << ""
                                    << "Replaced 1 occurrence in 1 entry."
                                    << "&Undo Replace in 1 Entry"
                                    << "abc";
}

// Replace All changes the table as one step; Undo gives back the bytes the
// table had, Redo the replaced ones.
void TestReplaceCommands::replaceAllIsOneStep() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(QString, flags);
    QFETCH(QString, status);
    QFETCH(QString, undo);
    QFETCH(QString, shown);
    Editor editor({Write(bytes)});
    QDialog& dialog = OpenReplace(editor, find, with, flags);
    Press(dialog, "cmdReplaceAll");
    QVERIFY(editor.desktop.errors.isEmpty());
    QCOMPARE(editor.StatusMessage(), status);
    QCOMPARE(editor.Action("mnuEditUndo")->text(), undo);
    // Replace All makes one undo step however many entries changed.
    QCOMPARE(editor.window.Document().UndoStack()->count(), 1);
    QCOMPARE(editor.Current(), 0);
    QCOMPARE(editor.Value(), shown);
    QVERIFY(editor.window.Document().IsModified());
    const QByteArray replaced = editor.Table().ToBytes();
    QVERIFY(replaced != bytes);
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(editor.Table().ToBytes(), bytes);
    // Undoing back to the loaded bytes also clears the modified state.
    QVERIFY(!editor.window.Document().IsModified());
    editor.Action("mnuEditRedo")->trigger();
    QCOMPARE(editor.Table().ToBytes(), replaced);
    // What Save writes is what the table holds.
    editor.desktop.saveNames = {dir->filePath("saved.csf")};
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(ReadFile(dir->filePath("saved.csf")), replaced);
}

void TestReplaceCommands::refusedReplacementsChangeNothing_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("alsoOne"); // Replace refuses the one match too
    // Names are searched too, and the empty replacement would leave a0 with no name.
    QTest::newRow("a name emptied")
        << "a0"
        << ""
        << "n"
        << "Replacing would leave the label \"a0\" without a name. Nothing was replaced." << true;
    // Renaming a0 to A2 clashes with a2 because names are compared with letter case aside.
    QTest::newRow("a name another label has")
        << "^a0$"
        << "A2"
        << "rn"
        << "Replacing would rename \"a0\" to \"A2\", a name the label \"a2\" already has "
           "(letter case aside). Nothing was replaced."
        << true;
    // Replace All would rename both a0 and a1 to b. A single Replace renames only one of them,
    // which is allowed, so this row stops after Replace All.
    QTest::newRow("two labels given one name")
        << "^a[01]$"
        << "b"
        << "rn"
        << "Replacing would give the labels \"a0\" and \"a1\" one name, \"b\" (letter case "
           "aside). Nothing was replaced."
        << false;
    QTest::newRow("an expression that does not compile")
        << "b(c"
        << "x"
        << "r"
        << "The regular expression is not valid at character 4: missing closing parenthesis."
        << true;
    QTest::newRow("a group the expression lacks")
        << "b(c)"
        << "\\2"
        << "r"
        << "The replacement uses group \\2, but the regular expression has one group." << true;
}

void TestReplaceCommands::refusedReplacementsChangeNothing() {
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(QString, flags);
    QFETCH(QString, error);
    QFETCH(bool, alsoOne);
    Editor editor({Write(table)});
    for (const char* button : {"cmdReplaceAll", "cmdReplace"}) {
        // Rows whose single replacement is allowed skip the Replace pass, because that pass would
        // change the table.
        if (QByteArray(button) == "cmdReplace" && !alsoOne)
            break;
        // Cleared so that the Replace pass is judged apart from the Replace All pass.
        editor.desktop.errors.clear();
        QDialog& dialog = OpenReplace(editor, find, with, flags);
        Press(dialog, button);
        // An empty error list after one press means that press only found the match.
        if (editor.desktop.errors.isEmpty())
            Press(dialog, button); // the first found the match, the second replaces it
        QCOMPARE(editor.desktop.errors, QStringList{error});
        QCOMPARE(editor.Table().ToBytes(), table);
        QCOMPARE(editor.window.Document().UndoStack()->count(), 0);
        // With no step pushed, the Undo text carries no command name.
        QCOMPARE(editor.Action("mnuEditUndo")->text(), "&Undo");
    }
}

void TestReplaceCommands::nothingFoundIsSaid() {
    Editor editor({Write(table)});
    // With whole words and names both on, the not-found message names both restrictions.
    QDialog& dialog = OpenReplace(editor, "zz", "y", "nw");
    Press(dialog, "cmdReplaceAll");
    QCOMPARE(editor.desktop.informations,
             QStringList{"Found no \"zz\" as a whole word in the names or values."});
    // A search that finds nothing pushes no undo step.
    QCOMPARE(editor.window.Document().UndoStack()->count(), 0);
}

// What was typed in the boxes is stored first, as its own step, and
// replaced with the rest.
void TestReplaceCommands::replaceAllTakesTypedEdit() {
    Editor editor({Write(table)});
    // Types into a0's value box without leaving the line, so the typed text is not yet stored in
    // the table.
    editor.TypeValue("bc typed");
    QDialog& dialog = OpenReplace(editor, "bc", "Q");
    Press(dialog, "cmdReplaceAll");
    // The stored edit is replaced with the rest: a2's "bc bc" gives two, a0's "bc typed" one and
    // a1 one, which makes 4 occurrences in 3 entries.
    QCOMPARE(Values(editor), QStringList({"a2=Q Q", "a0=Q typed", "a1=xQx"}));
    QCOMPARE(editor.Value(), "Q typed");
    QCOMPARE(editor.StatusMessage(), "Replaced 4 occurrences in 3 entries.");
    // One step stores the typed edit and one holds Replace All.
    QCOMPARE(editor.window.Document().UndoStack()->count(), 2);
}

void TestReplaceCommands::optionsAreRemembered() {
    Editor editor({Write(table)});
    // Turns on all four options so that each stored key can be checked as true.
    QDialog& dialog = OpenReplace(editor, "b(c)", "\\1!", "cwrn");
    Press(dialog, "cmdReplaceAll");
    QSettings& store = Settings::Store();
    QCOMPARE(store.value("Find/text").toString(), "b(c)");
    QCOMPARE(store.value("Find/replacement").toString(), "\\1!");
    for (const char* key :
         {"Find/matchCase", "Find/wholeWords", "Find/regularExpression", "Find/inNames"})
        QCOMPARE(store.value(key).toBool(), true);
    // A second dialog on the same window has to take its text and options from the settings when
    // opened.
    TfrmReplace another(&editor.window);
    another.Open();
    QCOMPARE(Editor::In<QLineEdit>(another, "txtFind")->text(), "b(c)");
    QCOMPARE(Editor::In<QLineEdit>(another, "txtReplace")->text(), "\\1!");
    for (const char* name : {"chkMatchCase", "chkWholeWords", "chkRegularExpression", "chkInNames"})
        QVERIFY(Editor::In<QCheckBox>(another, name)->isChecked());
    // The Find dialog starts with the same text and options.
    bool same = false;
    // WhenShown runs the check once the Find dialog appears, and reject closes it so the triggered
    // command can return.
    WhenShown(&editor.search, [&] {
        same = Editor::In<QLineEdit>(editor.search, "txtFind")->text() == "b(c)" &&
               Editor::In<QCheckBox>(editor.search, "chkInNames")->isChecked();
        editor.search.reject();
    });
    editor.Action("mnuActionFind")->trigger();
    QVERIFY(same);
}

QTEST_MAIN(TestReplaceCommands)
#include "tst_fReplace.moc"

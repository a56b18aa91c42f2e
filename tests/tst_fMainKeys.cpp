// The window worked from the keyboard: the focus on opening, Enter, F2, Esc
// and Ctrl+Enter between the list and the value box, the Tab order, the
// dialogs' Enter and Esc, the shortcuts and the menus' accelerators; the
// list's context menu and clipboard commands; the wrap switch; the status
// strip, the help commands and the boxes of an empty table.
#include "Builders.h"
#include "EditorHarness.h"
#include "mLanguages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

// Works the main window from the keyboard and the mouse through the same harness: QTest sends keys
// to the list, the value box, the name box and the dialogs, and each test checks the current line,
// where the window keeps the focus, what the boxes and the table hold, and the menus, toolbar and
// status strip. Tests that press window shortcuts first make the window active, since Qt delivers
// those only to the active window. ThreeEntries' list order differs from its file order: the list
// shows a, B, C, while Table().Value counts from 1 in file order, so row 0 is Value(2), row 1
// Value(1) and row 2 Value(3).
QByteArray ThreeEntries() {
    return CsfBuilder().Header(3, 3).Entry("B", "bee").Entry("a", "ay").Entry("C", "see").bytes;
}

// The focus as the window keeps it, whether or not the system made it active.
QWidget* Focus(const Editor& editor) {
    // focusWidget reports the child that last had the focus even when the window is not active, so
    // these checks do not depend on the window manager.
    return editor.window.focusWidget();
}

// Every menu the window has: the bar's, their submenus and the list's.
QList<QMenu*> AllMenus(const Editor& editor) {
    QList<QMenu*> menus;
    QList<QMenu*> waiting;
    for (QAction* action : editor.window.menuBar()->actions())
        if (action->menu())
            waiting.append(action->menu());
    // The list's context menu is not on the bar, so it is added by name.
    waiting.append(editor.Find<QMenu>("mnuPopup"));
    // Breadth-first: each menu taken is recorded, and its submenus are queued behind the ones
    // already waiting.
    while (!waiting.isEmpty()) {
        QMenu* menu = waiting.takeFirst();
        menus.append(menu);
        for (QAction* action : menu->actions())
            if (action->menu())
                waiting.append(action->menu());
    }
    return menus;
}

// Returns the lowercased character after the first single '&', skipping each "&&" pair, which
// stands for a literal ampersand: "Save &As" gives 'a', "A&&B &Copy" gives 'c', and a text with no
// marker, or with '&' as its last character, gives a null QChar.
QChar Accelerator(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&' && text[i + 1] == u'&')
            ++i;
        else if (text[i] == u'&')
            return text[i + 1].toLower();
    }
    return {};
}

} // namespace

// Each slot with a _data twin runs once for every row.
class TestMainKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listHasTheFocusOnOpening();
    void enterOrF2GoesToTheValueEnd_data();
    void enterOrF2GoesToTheValueEnd();
    void escStoresAndGoesBackToTheList_data();
    void escStoresAndGoesBackToTheList();
    void ctrlEnterStoresAndGoesToTheNextLine();
    void randomKeysAgreeWithAPlainModel();
    void tabMovesInScreenOrder_data();
    void tabMovesInScreenOrder();
    void ctrlTabTypesATab();
    void insertDialogAnswersEnterAndEsc_data();
    void insertDialogAnswersEnterAndEsc();
    void newDialogAnswersEnterAndEsc_data();
    void newDialogAnswersEnterAndEsc();
    void newOffersEveryLanguage();
    void wrapSwitchIsRemembered();
    void longPasteIsKeptWhole();
    void contextMenuHoldsTheListsCommands();
    void copyCommandsFillTheClipboard();
    void ctrlCOnTheListCopiesNames();
    void ctrlBCopiesTheReferenceAsAnUndoableEdit();
    void shortcuts();
    void everyMenuHasUniqueAccelerators();
    void toolbarButtonsShowTooltips();
    void statusStripNeverCutsAMessage();
    void narrowWindowGivesTheMessageItsOwnRow();
    void helpCommandsSayWhatWentWrong();
    void emptyTableBoxesAreDisabled();
    void problemsPaneHidesWithNothingToShow();

private:
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(*dir, name, bytes);
    }
    // Replaced in init before every test, giving each test an empty directory of its own.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMainKeys::init() {
    dir = std::make_unique<QTemporaryDir>();
}

void TestMainKeys::listHasTheFocusOnOpening() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QCOMPARE(Focus(editor), editor.List());
    // Down from row 0 ("a") makes row 1, the entry named B, current.
    QTest::keyClick(editor.List(), Qt::Key_Down);
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(editor.Name(), "B");
    // Moving the focus away first shows that opening another table puts it back on the list.
    editor.Find<QLineEdit>("txtFilter")->setFocus();
    editor.desktop.openNames = {Write("u.csf", ThreeEntries())};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(Focus(editor), editor.List());
}

// Three keys that must each take the focus from the list into the value box.
void TestMainKeys::enterOrF2GoesToTheValueEnd_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
}

void TestMainKeys::enterOrF2GoesToTheValueEnd() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Editor editor({Write("t.csf", ThreeEntries())});
    // Row 1 is B, whose value "bee" is 3 characters long.
    QTest::keyClick(editor.List(), Qt::Key_Down);
    QTest::keyClick(editor.List(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Focus(editor), editor.ValueBox());
    // The cursor lands after the last character with nothing selected, so typing appends instead
    // of replacing: "bee" plus "s".
    QCOMPARE(editor.ValueBox()->textCursor().position(), 3); // after "bee"
    QVERIFY(!editor.ValueBox()->textCursor().hasSelection());
    QTest::keyClicks(editor.ValueBox(), "s");
    QCOMPARE(editor.Value(), "bees");
    // Typing in the box does not move the current line.
    QCOMPARE(editor.Current(), 1);
}

void TestMainKeys::escStoresAndGoesBackToTheList_data() {
    QTest::addColumn<bool>("inName");
    QTest::newRow("value box") << false;
    QTest::newRow("name box") << true;
}

void TestMainKeys::escStoresAndGoesBackToTheList() {
    QFETCH(bool, inName);
    Editor editor({Write("t.csf", ThreeEntries())});
    // Row 0 (entry 2, "a") is current; whichever box is typed in, Esc must store the text there.
    QWidget* box = inName ? static_cast<QWidget*>(editor.NameBox()) : editor.ValueBox();
    Editor::Type(box, "typed");
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(Focus(editor), editor.List());
    // A name is read back from the table's bytes as Latin-1.
    QCOMPARE(inName ? QString::fromLatin1(editor.Table().GetName(2)) : editor.Table().Value(2),
             "typed");
    // The undo command's text tells which box stored the edit.
    QCOMPARE(editor.Action("mnuEditUndo")->text(), inName ? "&Undo Rename" : "&Undo Edit Value");
    // A refused name keeps the focus in the boxes, and the typing.
    Editor::Type(editor.NameBox(), "B");
    QTest::keyClick(editor.NameBox(), Qt::Key_Escape);
    // B already exists, so the rename is refused with an error, and the name box keeps both the
    // focus and the typing.
    QCOMPARE(editor.desktop.errors, QStringList{"String entry already exists!"});
    QCOMPARE(Focus(editor), editor.NameBox());
    QCOMPARE(editor.Name(), "B");
}

// The translator's "done, next": on the last line the text is stored and
// the focus stays.
void TestMainKeys::ctrlEnterStoresAndGoesToTheNextLine() {
    Editor editor({Write("t.csf", ThreeEntries())});
    // Return on row 0 enters its value "ay", with the cursor at the end.
    QTest::keyClick(editor.List(), Qt::Key_Return);
    QTest::keyClicks(editor.ValueBox(), "!");
    QTest::keyClick(editor.ValueBox(), Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Return stored "ay!" in entry 2 and moved to row 1, the focus staying in the box with
    // the cursor after "bee".
    QCOMPARE(editor.Table().Value(2), "ay!");
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(Focus(editor), editor.ValueBox());
    QCOMPARE(editor.ValueBox()->textCursor().position(), 3);
    // Ctrl with the keypad Enter acts the same.
    QTest::keyClick(editor.ValueBox(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(editor.Current(), 2);
    QTest::keyClicks(editor.ValueBox(), "?");
    QTest::keyClick(editor.ValueBox(), Qt::Key_Return, Qt::ControlModifier);
    // Row 2 is the last one, so the line stays and only the store happens, without a line break
    // being typed.
    QCOMPARE(editor.Current(), 2);
    QCOMPARE(editor.Table().Value(3), "see?");
    QCOMPARE(Focus(editor), editor.ValueBox());
    QCOMPARE(editor.Value(), "see?"); // no line break typed
}

// Random keys on the list and in the value box against a plain model: the
// current line, where the focus is, what the box holds and what the table
// holds.
void TestMainKeys::randomKeysAgreeWithAPlainModel() {
    // Entries E0 to E5 are written in list order, so row i is Value(i + 1).
    constexpr int Lines = 6;
    CsfBuilder builder;
    builder.Header(Lines, Lines);
    QStringList values;
    for (int i = 0; i < Lines; ++i) {
        values.append(QStringLiteral("v%1").arg(i));
        builder.Entry(QByteArray("E") + QByteArray::number(i), values[i]);
    }
    Editor editor({Write("t.csf", builder.bytes)});
    // A fixed seed makes the sequence of keys the same on every run.
    QRandomGenerator random(20261217);
    int current = 0;
    bool inValue = false;
    QString box = values[0];
    for (int step = 0; step < 400; ++step) {
        // In the list, 0 is Down and 1 is Up; 2 is Return, while 3, or a Down or Up blocked at an
        // end, is F2.
        const int key = int(random.bounded(4));
        if (!inValue) {
            if (key == 0 && current + 1 < Lines) {
                QTest::keyClick(editor.List(), Qt::Key_Down);
                box = values[++current];
            } else if (key == 1 && current > 0) {
                QTest::keyClick(editor.List(), Qt::Key_Up);
                box = values[--current];
            } else {
                QTest::keyClick(editor.List(), key == 2 ? Qt::Key_Return : Qt::Key_F2);
                inValue = true;
            }
        } else if (key <= 1) {
            // In the box, 0 or 1 types a random lowercase letter, 2 is Esc and 3 is Ctrl+Return.
            const char c = char('a' + random.bounded(26));
            QTest::keyClick(editor.ValueBox(), c);
            box += QLatin1Char(c);
        } else if (key == 2) {
            // Esc stores the box's text and returns to the list.
            QTest::keyClick(editor.ValueBox(), Qt::Key_Escape);
            values[current] = box;
            inValue = false;
        } else {
            // Ctrl+Return stores the text and moves on while staying in the box; on the last row
            // it stays, and the box reloads the value just stored, so the text is unchanged.
            QTest::keyClick(editor.ValueBox(), Qt::Key_Return, Qt::ControlModifier);
            values[current] = box;
            current = qMin(current + 1, Lines - 1);
            box = values[current];
        }
        // After every key, the model and the window must agree on the current line, the focus and
        // the box's text.
        QCOMPARE(editor.Current(), current);
        QCOMPARE(Focus(editor), inValue ? static_cast<QWidget*>(editor.ValueBox())
                                        : static_cast<QWidget*>(editor.List()));
        QCOMPARE(editor.Value(), box);
    }
    // A final Esc stores any pending typing before the table is compared.
    if (inValue)
        QTest::keyClick(editor.ValueBox(), Qt::Key_Escape);
    // When already in the list, box equals the stored value, so this line changes nothing.
    values[current] = box;
    for (int i = 0; i < Lines; ++i)
        QCOMPARE(editor.Table().Value(i + 1), values[i]);
}

void TestMainKeys::tabMovesInScreenOrder_data() {
    QTest::addColumn<bool>("withReference");
    QTest::newRow("alone") << false;
    QTest::newRow("with a reference") << true;
}

void TestMainKeys::tabMovesInScreenOrder() {
    QFETCH(bool, withReference);
    Editor editor({Write("t.csf", ThreeEntries())});
    // Forward screen order: list, value box and name box, then the reference box only when a
    // reference is open, then the filter combo, the filter text and back to the list.
    QStringList expected{"lstItems", "txtMain", "txtName"};
    if (withReference) {
        editor.desktop.openNames = {Write("r.csf", ThreeEntries())};
        editor.Action("mnuViewOpenReference")->trigger();
        expected.append("txtReference");
        // The walk starts from the list.
        editor.List()->setFocus();
    }
    expected += QStringList{"cboFilter", "txtFilter", "lstItems"};
    QStringList forwards{Focus(editor)->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(Focus(editor), Qt::Key_Tab);
        forwards.append(Focus(editor)->objectName());
        // The reference's text can be selected with the keys, to copy.
        if (auto* reference = qobject_cast<QPlainTextEdit*>(Focus(editor));
            reference && reference->objectName() == "txtReference") {
            // Shift+End must select text in the reference box even though it cannot be edited.
            QTest::keyClick(reference, Qt::Key_End, Qt::ShiftModifier);
            QVERIFY(reference->textCursor().hasSelection());
        }
    }
    QCOMPARE(forwards, expected);
    QStringList backwards{Focus(editor)->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(Focus(editor), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards.append(Focus(editor)->objectName());
    }
    // Shift+Tab must visit the same widgets in reverse.
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(backwards, expected);
    QCOMPARE(editor.Table().ToBytes(), ThreeEntries()); // nothing typed on the way
}

void TestMainKeys::ctrlTabTypesATab() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QTest::keyClick(editor.List(), Qt::Key_Return);
    // Plain Tab moves the focus, so Ctrl+Tab is how a tab is typed: it lands between "ay" and "x",
    // and the focus stays in the box.
    QTest::keyClick(editor.ValueBox(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(editor.ValueBox(), "x");
    QCOMPARE(editor.Value(), "ay\tx");
    QCOMPARE(Focus(editor), editor.ValueBox());
    // The box's status tip names the key, built from TValueEdit::TabKey in the platform's text.
    QVERIFY(editor.ValueBox()->statusTip().contains(
        TValueEdit::TabKey.toString(QKeySequence::NativeText)));
}

// Rows give the widget focused, the key, its modifiers, whether the label is added and the value
// expected.
void TestMainKeys::insertDialogAnswersEnterAndEsc_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("value");
    QTest::newRow("Enter in the name") << "txtName" << int(Qt::Key_Return) << 0 << true << "v";
    QTest::newRow("keypad Enter in the name")
        << "txtName" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "v";
    QTest::newRow("Ctrl+Enter in the value")
        << "txtMain" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << "v";
    QTest::newRow("Esc in the name") << "txtName" << int(Qt::Key_Escape) << 0 << false << "";
    QTest::newRow("Esc in the value") << "txtMain" << int(Qt::Key_Escape) << 0 << false << "";
    QTest::newRow("Enter on Cancel") << "cmdCancel" << int(Qt::Key_Return) << 0 << false << "";
}

void TestMainKeys::insertDialogAnswersEnterAndEsc() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, added);
    QFETCH(QString, value);
    Editor editor({Write("t.csf", ThreeEntries())});
    // WhenShown runs the lambda while the dialog is up, so the keys act inside the open dialog.
    WhenShown(&editor.insert, [&] {
        Editor::Type(Editor::In<QLineEdit>(editor.insert, "txtName"), "NEW:One");
        Editor::Type(Editor::In<QPlainTextEdit>(editor.insert, "txtMain"), "v");
        // Enter in the value box starts a new line; the dialog stays.
        auto* valueBox = Editor::In<QPlainTextEdit>(editor.insert, "txtMain");
        // Plain Return only adds a line break, which Backspace removes again, leaving "v".
        QTest::keyClick(valueBox, Qt::Key_Return);
        QTest::keyClick(valueBox, Qt::Key_Backspace);
        QVERIFY(editor.insert.isVisible());
        auto* target = Editor::In<QWidget>(editor.insert, qPrintable(box));
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (editor.insert.isVisible()) {
            QFAIL("the dialog is still open");
            editor.insert.reject();
        }
    });
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Table().LabelCount(), added ? 4 : 3);
    if (added)
        QCOMPARE(editor.Table().Value(editor.Table().FindLabel("NEW:One")), value);
}

void TestMainKeys::newDialogAnswersEnterAndEsc_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void TestMainKeys::newDialogAnswersEnterAndEsc() {
    QFETCH(int, key);
    QFETCH(bool, accepted);
    Editor editor({Write("t.csf", ThreeEntries())});
    WhenShown(&editor.newTable, [&] {
        auto* languages = Editor::In<QComboBox>(editor.newTable, "cboLanguage");
        // German is picked before the key, so an accepted dialog gives an empty table in language
        // 2.
        languages->setCurrentText("German");
        QTest::keyClick(languages, Qt::Key(key));
        if (editor.newTable.isVisible()) {
            QFAIL("the dialog is still open");
            editor.newTable.reject();
        }
    });
    editor.Action("mnuFileNew")->trigger();
    // After Esc the old table stays: 3 labels, language 0.
    QCOMPARE(editor.Table().LabelCount(), accepted ? 0 : 3);
    QCOMPARE(editor.Table().Language(), accepted ? 2 : 0);
}

void TestMainKeys::newOffersEveryLanguage() {
    Editor editor;
    auto* languages = Editor::In<QComboBox>(editor.newTable, "cboLanguage");
    // The combo lists mLanguages::Languages in order, and a few well-known names must be among
    // them.
    QCOMPARE(languages->count(), int(mLanguages::Languages.size()));
    for (int i = 0; i < languages->count(); ++i)
        QCOMPARE(languages->itemText(i), QLatin1String(mLanguages::Languages[size_t(i)].name));
    for (const char* name : {"English", "German", "French", "Spanish", "Italian", "Korean"})
        QVERIFY2(languages->findText(QLatin1String(name)) >= 0, name);
}

// The switch is stored in the settings a window reads when it starts.
void TestMainKeys::wrapSwitchIsRemembered() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QAction* wrap = editor.Action("mnuViewWrap");
    auto* reference = editor.Find<QPlainTextEdit>("txtReference");
    QVERIFY(wrap->isCheckable());
    QVERIFY(wrap->isChecked());
    QCOMPARE(editor.ValueBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(reference->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    wrap->trigger();
    QCOMPARE(editor.ValueBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(reference->lineWrapMode(), QPlainTextEdit::NoWrap);
    {
        // A second window on the same desktop reads the stored switch when it starts; the block
        // destroys it before the switch is flipped back.
        TfrmMain next(editor.desktop);
        QVERIFY(!next.findChild<QAction*>("mnuViewWrap")->isChecked());
        QCOMPARE(next.findChild<QPlainTextEdit*>("txtMain")->lineWrapMode(),
                 QPlainTextEdit::NoWrap);
    }
    wrap->trigger();
    QCOMPARE(editor.ValueBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    TfrmMain next(editor.desktop);
    QVERIFY(next.findChild<QAction*>("mnuViewWrap")->isChecked());
    // Switching the wrap changes no text.
    QCOMPARE(editor.Table().ToBytes(), ThreeEntries());
}

void TestMainKeys::longPasteIsKeptWhole() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QString text;
    // Each line "00N word\n" is 9 characters, so 2000 lines make 18000, and 2000 'z' fill it up to
    // 20000.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1 word\n").arg(i % 10, 3, 10, QChar(u'0'));
    text += QString(20000 - text.size(), u'z');
    QCOMPARE(text.size(), 20000);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor.List(), Qt::Key_Return);
    // The paste goes after "ay", where Return left the cursor.
    QTest::keySequence(editor.ValueBox(), QKeySequence::Paste);
    QCOMPARE(editor.Value(), "ay" + text);
    QTest::keyClicks(editor.ValueBox(), "!");
    QTest::keyClick(editor.ValueBox(), Qt::Key_Escape);
    // Esc stores the whole pasted text plus the typed "!".
    QCOMPARE(editor.Table().Value(2), "ay" + text + "!");
}

void TestMainKeys::contextMenuHoldsTheListsCommands() {
    Editor editor({Write("t.csf", ThreeEntries())});
    auto* popup = editor.Find<QMenu>("mnuPopup");
    QStringList names;
    // Separators are skipped; the rest must be the list's commands, in this order.
    for (QAction* action : popup->actions())
        if (!action->isSeparator())
            names.append(action->objectName());
    QCOMPARE(names, QStringList({"mnuPopupInsert", "mnuPopupDelete", "mnuPopupCopyName",
                                 "mnuPopupCopyValue", "mnuActionCopyReference",
                                 "mnuActionMarkTranslated"}));
    // A right click on a line makes it current and opens the menu there.
    const QRect line = editor.List()->visualRect(editor.List()->model()->index(2, 0));
    QTest::mousePress(editor.List()->viewport(), Qt::RightButton, {}, line.center());
    QContextMenuEvent request(QContextMenuEvent::Mouse, line.center(),
                              editor.List()->viewport()->mapToGlobal(line.center()));
    QApplication::sendEvent(editor.List()->viewport(), &request);
    // QTRY_VERIFY polls until the menu shows.
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(editor.Current(), 2);
    QCOMPARE(editor.Name(), "C");
    popup->hide();
    // Delete from the menu removes the current line.
    editor.Action("mnuPopupDelete")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"a", "B"}));
}

void TestMainKeys::copyCommandsFillTheClipboard() {
    Editor editor({Write("t.csf", ThreeEntries())});
    editor.ClickLine(0);
    // Ctrl-clicking row 2 after row 0 selects a and C; their names are copied one per line, in
    // list order.
    editor.ClickLine(2, Qt::ControlModifier);
    editor.Action("mnuPopupCopyName")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), "a\nC");
    editor.TypeValue("typed\nlines"); // the line shown is C
    // Copy Value copies the box's text and also stores it, in entry 3.
    editor.Action("mnuPopupCopyValue")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), "typed\nlines");
    QCOMPARE(editor.Table().Value(3), "typed\nlines");
}

void TestMainKeys::ctrlCOnTheListCopiesNames() {
    Editor editor({Write("t.csf", ThreeEntries())});
    // Ctrl+C reaches the window's shortcut only while the window is active.
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    editor.ClickLine(0);
    editor.ClickLine(1, Qt::ControlModifier);
    editor.List()->setFocus();
    // With a and B selected, Ctrl+C on the list copies their names.
    QTest::keyClick(editor.List(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "a\nB");
    // In a box Ctrl+C copies the box's selection.
    editor.ValueBox()->setFocus();
    editor.ValueBox()->selectAll();
    QTest::keyClick(editor.ValueBox(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "bee");
}

void TestMainKeys::ctrlBCopiesTheReferenceAsAnUndoableEdit() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QAction* copy = editor.Action("mnuActionCopyReference");
    QVERIFY(!copy->isEnabled()); // no reference yet
    // Only a is in the reference, with a two-line value.
    editor.desktop.openNames = {Write(
        "r.csf", CsfBuilder().Header(2, 2).Entry("a", "first\nsecond").Entry("Z", "z").bytes)};
    editor.Action("mnuViewOpenReference")->trigger();
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    editor.List()->setFocus();
    QCOMPARE(editor.Name(), "a");
    QVERIFY(copy->isEnabled());
    // Ctrl+B copies the reference into the box as typing: the table still holds "ay", yet the
    // window counts an unsaved change, and the box's own undo takes it back.
    QTest::keyClick(editor.List(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(editor.Value(), "first\nsecond");
    QCOMPARE(Focus(editor), editor.ValueBox());
    QCOMPARE(editor.Table().Value(2), "ay"); // typed, not yet stored
    QVERIFY(editor.window.HasUnsavedChanges());
    QTest::keySequence(editor.ValueBox(), QKeySequence::Undo);
    QCOMPARE(editor.Value(), "ay");
    // Copied again and stored with Esc, the text lands in entry 2.
    QTest::keyClick(editor.ValueBox(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Escape);
    QCOMPARE(editor.Table().Value(2), "first\nsecond");
    // B is not in the reference: nothing to copy.
    QTest::keyClick(editor.List(), Qt::Key_Down);
    QCOMPARE(editor.Name(), "B");
    QVERIFY(!copy->isEnabled());
}

void TestMainKeys::shortcuts() {
    const QString path = Write("t.csf", ThreeEntries());
    Editor editor({path});
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    // Redo must answer Ctrl+Y and list no sequence twice.
    const QList<QKeySequence> redo = editor.Action("mnuEditRedo")->shortcuts();
    QVERIFY(redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    QCOMPARE(QSet<QKeySequence>(redo.begin(), redo.end()).size(), redo.size());
    // TypeValue stores the text, so Undo on the list brings back "ay" and Ctrl+Y restores "typed".
    editor.TypeValue("typed");
    editor.List()->setFocus();
    QTest::keySequence(editor.List(), QKeySequence::Undo);
    QCOMPARE(editor.Table().Value(2), "ay");
    QTest::keyClick(editor.List(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.Table().Value(2), "typed");
    QTest::keyClick(editor.List(), Qt::Key_F1);
    QCOMPARE(editor.desktop.errors.size(), 1); // no read-me beside the test
    QVERIFY(editor.desktop.errors[0].contains("readme.txt"));
    editor.desktop.saveNames = {dir->filePath("copy.csf")};
    // Ctrl+Shift+S is Save As, writing the table's bytes under the queued name.
    QTest::keyClick(editor.List(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ReadFile(dir->filePath("copy.csf")), editor.Table().ToBytes());
    // Ctrl+W closes the table, and the title loses its file name.
    QTest::keyClick(editor.List(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(editor.window.windowTitle(), "Verbatel");
    // After the close the window may have no focused child, so the key goes to the window itself;
    // Ctrl+Q then hides it.
    QTest::keyClick(editor.window.focusWidget() ? editor.window.focusWidget() : &editor.window,
                    Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!editor.window.isVisible());
}

// Alt and a letter reach one item in every menu.
void TestMainKeys::everyMenuHasUniqueAccelerators() {
    Editor editor({Write("t.csf", ThreeEntries())});
    QList<QMenu*> menus = AllMenus(editor);
    // The bar's menus, their submenus and the context menu come to at least eight.
    QVERIFY(menus.size() >= 8);
    QMenu bar; // the menu bar's titles as one more menu
    bar.addActions(editor.window.menuBar()->actions());
    menus.append(&bar);
    // Within one menu every non-separator item needs an accelerator, and no two may share a
    // letter; the same letter in different menus is allowed.
    for (QMenu* menu : menus) {
        QHash<QChar, QString> taken;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QChar key = Accelerator(action->text());
            QVERIFY2(!key.isNull(),
                     qPrintable(menu->objectName() + ": no accelerator in " + action->text()));
            QVERIFY2(!taken.contains(key),
                     qPrintable(menu->objectName() + ": " + taken[key] + " and " + action->text()));
            taken.insert(key, action->text());
        }
    }
}

void TestMainKeys::toolbarButtonsShowTooltips() {
    Editor editor;
    auto* toolbar = editor.Find<QToolBar>("tbToolbar");
    int buttons = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        QVERIFY(button);
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(action->objectName()));
        // The menu's '&' markers must not show in a tooltip.
        QVERIFY(!button->toolTip().contains(u'&'));
        ++buttons;
    }
    // Eight buttons, not counting separators.
    QCOMPARE(buttons, 8);
    // A tooltip is the command's name with its shortcut in the platform's text.
    QCOMPARE(editor.Action("mnuFileSave")->toolTip(),
             "Save (" + QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText) + ")");
    // The tooltip event reaches the button.
    QWidget* about = toolbar->widgetForAction(editor.Action("mnuHelpAbout"));
    const QPoint at = about->rect().center();
    // A ToolTip help event is sent straight to the button, as hovering would; QTRY_COMPARE waits
    // for the tip to show.
    QHelpEvent help(QEvent::ToolTip, at, about->mapToGlobal(at));
    QApplication::sendEvent(about, &help);
    QTRY_COMPARE(QToolTip::text(), about->toolTip());
    QToolTip::hideText();
}

void TestMainKeys::statusStripNeverCutsAMessage() {
    Editor editor;
    // With no table open, the language panel reads none.
    QCOMPARE(editor.Find<QLabel>("pnlLangID")->text(), "Language: none");
    auto* strip = editor.Find<QWidget>("pnlStatus");
    auto* hint = editor.Find<QStatusBar>("sbHint");
    const int oneLine = strip->height();
    // Forty copies joined by spaces make a message far wider than one line.
    const QString message = QStringList(40, QStringLiteral("Saved 6,707 labels")).join(u' ');
    hint->showMessage(message);
    QTRY_VERIFY(strip->height() > oneLine);
    // The text wrapped in the hint's width, less 4 pixels a side, must fit in the hint's height,
    // so no part is cut.
    const QRect needed = hint->fontMetrics().boundingRect(
        hint->rect().adjusted(4, 0, -4, 0), Qt::TextWordWrap | Qt::TextWrapAnywhere, message);
    QVERIFY(needed.height() <= hint->height());
    QCOMPARE(hint->currentMessage(), message);
    hint->clearMessage();
    // Once cleared, the strip shrinks back to one line.
    QTRY_COMPARE(strip->height(), oneLine);
}

// Beside the panels a hint of a narrow window would wrap, and the boxes above
// would jump as the pointer moves: the message takes a row of its own there.
void TestMainKeys::narrowWindowGivesTheMessageItsOwnRow() {
    Editor editor;
    editor.window.show();
    auto* strip = editor.Find<QWidget>("pnlStatus");
    auto* hint = editor.Find<QStatusBar>("sbHint");
    const QString a = "List of string items in this language file";
    const QString b = "The text of this label, with its key and placeholders";
    // At 1400 pixels the hint sits beside the panels, narrower than the strip by more than 100.
    editor.window.resize(1400, 700);
    hint->showMessage(a);
    QTRY_VERIFY(hint->width() < strip->width() - 100);
    const int oneRow = strip->height();
    // At 560 pixels the hint spans the strip on a row of its own, and the strip is taller.
    editor.window.resize(560, 700);
    QTRY_COMPARE(hint->width(), strip->width());
    const int twoRows = strip->height();
    QVERIFY(twoRows > oneRow);
    hint->showMessage(b);
    // A different message, after a short wait, must leave the height as it was.
    QTest::qWait(20);
    QCOMPARE(strip->height(), twoRows);
    // In the window's status bar: below the docks, across the whole window.
    QCOMPARE(strip->parentWidget(), editor.window.statusBar());
}

void TestMainKeys::helpCommandsSayWhatWentWrong() {
    Editor editor;
    // Without a contact address Contact Me says so.
    editor.Action("mnuHelpContactMe")->trigger();
    // Without an address no shell call is made.
    QCOMPARE(editor.desktop.shell, QStringList());
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY(editor.desktop.errors[0].contains("no contact address"));
    Settings::Store().setValue("Help/Contact", "https://verbatel.test/contact");
    // shellOpens false makes the desktop report that nothing opened the address, so the error
    // offers it to visit instead.
    editor.desktop.shellOpens = false;
    editor.Action("mnuHelpContactMe")->trigger();
    QCOMPARE(editor.desktop.shell, QStringList{"https://verbatel.test/contact"});
    QCOMPARE(editor.desktop.errors.size(), 2);
    QVERIFY(editor.desktop.errors[1].startsWith("No program could open"));
    QVERIFY(editor.desktop.errors[1].contains("Visit https://verbatel.test/contact"));
    // Read Me: a missing guide, then one no program opens, then one it opens.
    const QString guide = QCoreApplication::applicationDirPath() + "/readme.txt";
    QFile::remove(guide);
    editor.Action("mnuHelpReadMe")->trigger();
    QCOMPARE(editor.desktop.errors.size(), 3);
    QCOMPARE(editor.desktop.errors[2], "The users' guide " + guide + " was not found.");
    QFile file(guide);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    editor.Action("mnuHelpReadMe")->trigger();
    QCOMPARE(editor.desktop.errors.size(), 4);
    // An empty file counts as found; the failure now comes from the shell.
    QVERIFY(editor.desktop.errors[3].startsWith("No program could open the users' guide " + guide));
    editor.desktop.shellOpens = true;
    editor.Action("mnuHelpReadMe")->trigger();
    // When the shell opens the guide, no error is added and the guide's path is the last one
    // opened.
    QCOMPARE(editor.desktop.errors.size(), 4);
    QCOMPARE(editor.desktop.shell.last(), guide);
    // Removed again, so later runs start without a guide.
    QFile::remove(guide);
}

void TestMainKeys::emptyTableBoxesAreDisabled() {
    Editor editor({Write("t.csf", CsfBuilder().Header(1, 1).Entry("A", "1").bytes)});
    QVERIFY(editor.ValueBox()->isEnabled());
    editor.List()->setFocus();
    // Delete on the list removes the only entry.
    QTest::keyClick(editor.List(), Qt::Key_Delete);
    QCOMPARE(editor.Table().LabelCount(), 0);
    QVERIFY(!editor.ValueBox()->isEnabled());
    QVERIFY(!editor.NameBox()->isEnabled());
    // Undo brings the entry back and enables the box again.
    editor.Action("mnuEditUndo")->trigger();
    QVERIFY(editor.ValueBox()->isEnabled());
    WhenShown(&editor.newTable,
              [&] { Editor::In<QPushButton>(editor.newTable, "cmdOk")->click(); });
    editor.desktop.answers = {IDesktop::Answer::Discard};
    editor.Action("mnuFileNew")->trigger();
    QCOMPARE(editor.Table().LabelCount(), 0);
    QVERIFY(!editor.ValueBox()->isEnabled());
    // AnswerInsert prepares the insert dialog's name and value; inserting into the empty table
    // enables both boxes.
    AnswerInsert(editor, "First", "one");
    editor.Action("mnuActionInsert")->trigger();
    QVERIFY(editor.ValueBox()->isEnabled());
    QVERIFY(editor.NameBox()->isEnabled());
}

void TestMainKeys::problemsPaneHidesWithNothingToShow() {
    // Entry A's placeholder differs from the reference's (%s against %d), which gives the problems
    // pane something to show.
    Editor editor(
        {Write("t.csf", CsfBuilder().Header(2, 2).Entry("A", "%s units").Entry("B", "b").bytes)});
    editor.window.resize(1000, 800);
    editor.desktop.openNames = {
        Write("r.csf", CsfBuilder().Header(2, 2).Entry("A", "%d units").Entry("B", "b").bytes)};
    editor.Action("mnuViewOpenReference")->trigger();
    auto* dock = editor.Find<QDockWidget>("dckProblems");
    QTRY_VERIFY(dock->isVisible());
    const int line = dock->fontMetrics().height();
    // The pane opens at least five text lines tall and at most half the window's height.
    QTRY_VERIFY(dock->height() >= 5 * line);
    QVERIFY(dock->height() <= editor.window.height() / 2);
    QCOMPARE(editor.Name(), "A");
    editor.TypeValue("%d units");
    editor.ClickLine(1);
    QVERIFY(!dock->isVisible());
}

QTEST_MAIN(TestMainKeys)
#include "tst_fMainKeys.moc"

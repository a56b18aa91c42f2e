/*
 * Drives the Find and Find Next commands and checks which match each one selects, the wrap-around
 * status text, and the information and error boxes. The Search dialog is answered by callbacks set
 * with WhenShown before the command is triggered, either by AnswerSearch or by AnswerFind, which
 * fills every box. Find Next then repeats the last search from the match shown. Matches are read
 * back as name@position:text from the value box, or with a name: prefix from the name box through
 * Shown. The tests cover direction, wrapping, restarting after the line or text changes, the match
 * options, empty input and stored settings.
 */
#include "Builders.h"
#include "EditorHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// The information text expected when a search of the values alone finds nothing.
QString NotFound(const QString& text) {
    return QStringLiteral("Found no \"%1\" in the values.").arg(text);
}
// Goes to the status bar, not to an information box, when a downward search wraps past the last
// line.
const QString WentOnFromTheTop =
    QStringLiteral("Reached the end of the list; went on from the top.");
const QString WentOnFromTheEnd =
    QStringLiteral("Reached the top of the list; went on from the end.");

// What the next match shown is: in the name box when it holds a selection
// ("name:" then the entry's name), else in the value box.
QString Shown(const Editor& editor) {
    // A selection in the name box means the match lay in the name; ValueSelection covers every
    // other case.
    if (editor.NameBox()->hasSelectedText())
        return QStringLiteral("name:%1@%2:%3")
            .arg(editor.Name())
            .arg(editor.NameBox()->selectionStart())
            .arg(editor.NameBox()->selectedText());
    return editor.ValueSelection();
}

// Holds the Search dialog's options in the order the tests list them when they build one with
// braces.
struct TFind {
    QString text;
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
    bool inNames = false;
    bool upwards = false;
};

// Fills in every box of the Search dialog and presses Find.
void AnswerFind(Editor& editor, const TFind& find) {
    // find is captured by value because the callback runs later, when the dialog shows, and
    // callers pass temporaries.
    WhenShown(&editor.search, [&editor, find] {
        QDialog& dialog = editor.search;
        Editor::In<QLineEdit>(dialog, "txtFind")->setText(find.text);
        Editor::In<QCheckBox>(dialog, "chkCaseSensitive")->setChecked(find.matchCase);
        Editor::In<QCheckBox>(dialog, "chkWholeWords")->setChecked(find.wholeWords);
        Editor::In<QCheckBox>(dialog, "chkRegularExpression")->setChecked(find.regularExpression);
        Editor::In<QCheckBox>(dialog, "chkInNames")->setChecked(find.inNames);
        Editor::In<QRadioButton>(dialog, find.upwards ? "optUp" : "optDown")->setChecked(true);
        // Find is clicked last so that it acts on every box set above.
        Editor::In<QPushButton>(dialog, "cmdFind")->click();
    });
}

} // namespace

class TestSearchCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void findThenFindNext();
    void findsUpwards();
    void selectionCoversMatchInMultiLineValue();
    void noMatchShowsInformation();
    void pickingAnotherLineStartsAtItsBeginning();
    void cancelAndCloseBox();
    void linesMovedByInsertStartAfresh();
    void emptyTextSearchesNothing();
    void emptyTableFindsNothing();
    void findCommitsTypedEdit();
    void keyboardFocusStays();
    void findsMatchesFarFromTheCurrentLine_data();
    void findsMatchesFarFromTheCurrentLine();
    void startsDownwardEnterFindsEscCloses();
    void matchRules_data();
    void matchRules();
    void invalidExpressionIsSaidNotRun();
    void optionsAreRemembered();

private:
    QString Write(const QByteArray& bytes);
    std::unique_ptr<QTemporaryDir> dir;
    // Tests compare the table against these bytes to show that searching changed nothing unless
    // they typed.
    QByteArray table = ThreeMatchesTable();
};

void TestSearchCommands::init() {
    dir = std::make_unique<QTemporaryDir>();
}

QString TestSearchCommands::Write(const QByteArray& bytes) {
    // Every test writes to the same file name; the per-test directory keeps the runs apart.
    return WriteFixture(*dir, "t.csf", bytes);
}

void TestSearchCommands::findThenFindNext() {
    Editor editor({Write(table)});
    // The text is upper case but the matches are lower-case bc, so AnswerSearch's defaults ignore
    // letter case.
    AnswerSearch(editor, "BC");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    // a2 holds "bc bc", which gives two matches, at 0 and at 3.
    const QStringList expected = {"a1@1:bc", "a2@0:bc", "a2@3:bc"};
    for (const QString& next : expected) {
        editor.Action("mnuActionFindNext")->trigger();
        QCOMPARE(editor.ValueSelection(), next);
    }
    // No wrap has happened yet, so the status bar is empty.
    QCOMPARE(editor.StatusMessage(), QString());
    // Past the last line the search goes on from the top, and says so.
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    QCOMPARE(editor.StatusMessage(), WentOnFromTheTop);
    // The wrap is reported only in the status bar; no information box opens.
    QVERIFY(editor.desktop.informations.isEmpty());
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
}

void TestSearchCommands::findsMatchesFarFromTheCurrentLine_data() {
    QTest::addColumn<bool>("upwards");
    QTest::newRow("down") << false;
    QTest::newRow("up") << true;
}

// Lines far from the current one are searched another way; the order of
// the matches must not change: K0100 and K5000 hold the text, in lines of
// K0000 to K5999 that the table holds in reverse.
void TestSearchCommands::findsMatchesFarFromTheCurrentLine() {
    QFETCH(bool, upwards);
    CsfBuilder bytes;
    bytes.Header(6000, 6000);
    for (int i = 5999; i >= 0; --i) {
        const bool holds = i == 100 || i == 5000;
        // arg(i, 4, 10, '0') pads the number to four digits, so 100 gives K0100.
        bytes.Entry(QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')).toLatin1(),
                    holds ? QStringLiteral("a Needle here") : QStringLiteral("hay"));
    }
    Editor editor({Write(bytes.bytes)});
    // Searching upwards starts on the last line, K5999, so the first match upwards is K5000.
    if (upwards)
        editor.List()->setCurrentIndex(editor.List()->model()->index(5999, 0));
    AnswerSearch(editor, "needle", upwards);
    editor.Action("mnuActionFind")->trigger();
    // Needle sits at 2 in "a Needle here", and "needle" matches it with letter case aside.
    QCOMPARE(editor.ValueSelection(), upwards ? "K5000@2:Needle" : "K0100@2:Needle");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), upwards ? "K0100@2:Needle" : "K5000@2:Needle");
    editor.Action("mnuActionFindNext")->trigger();
    // The third step wraps back to the first match and says which end the search went on from.
    QCOMPARE(editor.ValueSelection(), upwards ? "K5000@2:Needle" : "K0100@2:Needle");
    QCOMPARE(editor.StatusMessage(), upwards ? WentOnFromTheEnd : WentOnFromTheTop);
    QVERIFY(editor.desktop.informations.isEmpty());
}

void TestSearchCommands::findsUpwards() {
    Editor editor({Write(table)});
    // Starts on a2, the last line.
    editor.ClickLine(2);
    AnswerSearch(editor, "bc", true);
    editor.Action("mnuActionFind")->trigger();
    // Going upwards, the current line's matches still come in text order, at 0 and then at 3,
    // before the lines above it.
    QCOMPARE(editor.ValueSelection(), "a2@0:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a2@3:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
}

void TestSearchCommands::selectionCoversMatchInMultiLineValue() {
    const QByteArray bytes =
        CsfBuilder().Header(1, 1).Entry("M", QString::fromUtf8("line one\nline 😀 two\nend")).bytes;
    Editor editor({Write(bytes)});
    AnswerSearch(editor, "two", false, true);
    editor.Action("mnuActionFind")->trigger();
    // 17 counts UTF-16 units: 9 for "line one\n", 5 for "line ", 2 for the emoji and 1 for the
    // space.
    QCOMPARE(editor.ValueSelection(), "M@17:two");
}

void TestSearchCommands::noMatchShowsInformation() {
    Editor editor({Write(table)});
    editor.ClickLine(1);
    AnswerSearch(editor, "nowhere");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NotFound("nowhere")});
    // The miss leaves the current line and both boxes as they were.
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(editor.Name(), "a1");
    QCOMPARE(editor.Value(), "xbcx");
}

void TestSearchCommands::pickingAnotherLineStartsAtItsBeginning() {
    Editor editor({Write(table)});
    editor.ClickLine(1);
    AnswerSearch(editor, "x", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@0:x");
    // Leaving a1 and coming back resets the search start to the line's beginning, so Find Next
    // finds the x at 0 again rather than the x at 3.
    editor.ClickLine(0);
    editor.ClickLine(1);
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@0:x");
    // A changed search text starts afresh too.
    AnswerSearch(editor, "bcx", false, true);
    editor.Action("mnuActionFind")->trigger();
    // bcx starts at 1 in "xbcx".
    QCOMPARE(editor.ValueSelection(), "a1@1:bcx");
}

void TestSearchCommands::linesMovedByInsertStartAfresh() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    // The new entry takes line 0, which Insert then shows: its value is
    // searched from the start, not from where the old line 0 matched.
    AnswerInsert(editor, "0first", "bc first");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"0first", "a0", "a1", "a2"}));
    QCOMPARE(editor.Name(), "0first");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "0first@0:bc");
}

void TestSearchCommands::cancelAndCloseBox() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    // The close box searches nothing now; Find Next still repeats the search.
    WhenShown(&editor.search, [&] { editor.search.close(); });
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
    // Cancel forgets the search: Find Next then asks again.
    WhenShown(&editor.search,
              [&] { Editor::In<QPushButton>(editor.search, "cmdCancel")->click(); });
    // Cancel closes the dialog and drops the stored search.
    editor.Action("mnuActionFind")->trigger();
    bool asked = false;
    // Find Next with no search opens the dialog, which still shows the last text.
    WhenShown(&editor.search, [&] {
        asked = true;
        QCOMPARE(Editor::In<QLineEdit>(editor.search, "txtFind")->text(), "bc");
        Editor::In<QPushButton>(editor.search, "cmdCancel")->click();
    });
    editor.Action("mnuActionFindNext")->trigger();
    QVERIFY(asked);
    // Cancelling that too leaves the selection where it was.
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
    QVERIFY(editor.desktop.informations.isEmpty());
}

void TestSearchCommands::emptyTextSearchesNothing() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "");
    editor.Action("mnuActionFind")->trigger();
    // An empty search text opens no information box and selects nothing.
    QVERIFY(editor.desktop.informations.isEmpty());
    QCOMPARE(editor.ValueBox()->textCursor().hasSelection(), false);
}

void TestSearchCommands::emptyTableFindsNothing() {
    // Header(0, 0) builds a table with no entries, and a search of it still reports that nothing
    // was found.
    Editor editor({Write(CsfBuilder().Header(0, 0).bytes)});
    AnswerSearch(editor, "a");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NotFound("a")});
}

void TestSearchCommands::findCommitsTypedEdit() {
    Editor editor({Write(table)});
    // Types into a0's box without moving off the line.
    editor.TypeValue("typed needle");
    AnswerSearch(editor, "needle");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.ValueSelection(), "a0@6:needle");
    // The typed value is in the table before the search runs; Entry(2) holds a0 here.
    QCOMPARE(editor.Table().Entry(2).value, "typed needle");
}

void TestSearchCommands::keyboardFocusStays() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc");
    editor.Action("mnuActionFind")->trigger();
    // Focus moves to the list before Find Next and has to stay there while the value box shows the
    // match.
    editor.List()->setFocus();
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
    QCOMPARE(editor.window.focusWidget(), editor.List());
}

// The dialog opens set to search downwards; Enter in the text box finds,
// Esc closes it keeping the last search, which Find Next then repeats.
void TestSearchCommands::startsDownwardEnterFindsEscCloses() {
    Editor editor({Write(table)});
    bool downwards = false;
    bool typing = false;
    WhenShown(&editor.search, [&] {
        // Checked inside the callback, while the dialog is showing.
        downwards = Editor::In<QRadioButton>(editor.search, "optDown")->isChecked();
        QLineEdit* box = Editor::In<QLineEdit>(editor.search, "txtFind");
        typing = editor.search.focusWidget() == box;
        QTest::keyClicks(box, "bc");
        QTest::keyClick(box, Qt::Key_Return);
    });
    editor.Action("mnuActionFind")->trigger();
    QVERIFY(downwards);
    QVERIFY(typing);
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    WhenShown(&editor.search, [&] {
        QTest::keyClick(Editor::In<QLineEdit>(editor.search, "txtFind"), Qt::Key_Escape);
    });
    editor.Action("mnuActionFind")->trigger();
    // Esc closes the dialog without a new search, keeping the a0 selection; the last search stays
    // for Find Next.
    QVERIFY(!editor.search.isVisible());
    QCOMPARE(editor.ValueSelection(), "a0@1:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.ValueSelection(), "a1@1:bc");
}

void TestSearchCommands::matchRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("inNames");
    // The matches in turn from the first line; the next one after them is
    // the first again.
    QTest::addColumn<QStringList>("matches");
    // catalog fails whole words, and in GUI:Dog "concat" and "cat_x" fail too, since the
    // underscore joins the word. That leaves (cat) at 14: 7 for "concat ", 6 for "cat_x " and 1
    // for "(".
    QTest::newRow("whole words, letter case aside")
        << "cat" << false << true << false << false
        << QStringList{"GUI:Cat@0:cat", "GUI:Cat@12:Cat", "GUI:Dog@14:cat"};
    QTest::newRow("whole words in this letter case")
        << "Cat" << true << true << false << false << QStringList{"GUI:Cat@12:Cat"};
    // Letter case and word edges apply to accented letters as well: ÉTÉ at 0 and été at 4.
    QTest::newRow("whole words outside ASCII")
        << QString::fromUtf8("été") << false << true << false << false
        << QStringList{QString::fromUtf8("X@0:ÉTÉ"), QString::fromUtf8("X@4:été")};
    // ca.a finds only cata in catalog, at 4 after "cat ".
    QTest::newRow("regular expression")
        << "ca.a" << false << false << true << false << QStringList{"GUI:Cat@4:cata"};
    QTest::newRow("expression in this letter case")
        << "C\\w+" << true << false << true << false << QStringList{"GUI:Cat@12:Cat"};
    // ^ matches after each newline, so dog at 19 follows the 18 characters of "concat cat_x (cat)"
    // and the newline. \w also takes É.
    QTest::newRow("^ at each line of a value")
        << "^\\w+" << false << false << true << false
        << QStringList{"GUI:Cat@0:cat", "GUI:Dog@0:concat", "GUI:Dog@19:dog",
                       QString::fromUtf8("X@0:ÉTÉ")};
    // With names searched, a line's name match comes before its value match: Dog at 4 of
    // "GUI:Dog", then the value's dog.
    QTest::newRow("names before values") << "dog" << false << false << false << true
                                         << QStringList{"name:GUI:Dog@4:Dog", "GUI:Dog@19:dog"};
    // GUI is a whole word in both names, ended by the colon; X holds none.
    QTest::newRow("names, whole words") << "gui" << false << true << false << true
                                        << QStringList{"name:GUI:Cat@0:GUI", "name:GUI:Dog@0:GUI"};
    // Without names searched, the names' Dog is skipped.
    QTest::newRow("values only") << "dog" << false << false << false << false
                                 << QStringList{"GUI:Dog@19:dog"};
}

void TestSearchCommands::matchRules() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(bool, regularExpression);
    QFETCH(bool, inNames);
    QFETCH(QStringList, matches);
    // The lines come in name order, GUI:Cat, GUI:Dog, X, which sets the order of the expected
    // matches.
    const QByteArray bytes = CsfBuilder()
                                 .Header(3, 3)
                                 .Entry("X", QString::fromUtf8("ÉTÉ été"))
                                 .Entry("GUI:Dog", "concat cat_x (cat)\ndog")
                                 .Entry("GUI:Cat", "cat catalog Cat")
                                 .bytes;
    Editor editor({Write(bytes)});
    AnswerFind(editor, {text, matchCase, wholeWords, regularExpression, inNames});
    editor.Action("mnuActionFind")->trigger();
    // Find shows the first match, and each later one comes from Find Next.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (i > 0)
            editor.Action("mnuActionFindNext")->trigger();
        QCOMPARE(Shown(editor), matches[i]);
    }
    // One more Find Next wraps back to the first match and says so in the status bar.
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Shown(editor), matches.first());
    QCOMPARE(editor.StatusMessage(), WentOnFromTheTop);
    QVERIFY(editor.desktop.informations.isEmpty());
}

void TestSearchCommands::invalidExpressionIsSaidNotRun() {
    Editor editor({Write(table)});
    editor.ClickLine(1);
    // b(c is not a valid expression; the fields after regularExpression keep their defaults.
    AnswerFind(editor, {"b(c", false, false, true});
    editor.Action("mnuActionFind")->trigger();
    // One error, no information box, the current line kept and nothing selected: the search did
    // not run.
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY2(editor.desktop.errors.first().startsWith(
                 "The regular expression is not valid at character 4: "),
             qPrintable(editor.desktop.errors.first()));
    QVERIFY(editor.desktop.informations.isEmpty());
    QCOMPARE(editor.Current(), 1);
    QVERIFY(!editor.ValueBox()->textCursor().hasSelection());
}

// The last search goes into the settings; both dialogs open with it.
void TestSearchCommands::optionsAreRemembered() {
    Editor editor({Write(table)});
    // Turns on every option except whole words, so the test can check that a false value is stored
    // too.
    AnswerFind(editor, {"b", true, false, true, true, true});
    editor.Action("mnuActionFind")->trigger();
    QSettings& store = Settings::Store();
    QCOMPARE(store.value("Find/text").toString(), "b");
    for (const char* key :
         {"Find/matchCase", "Find/regularExpression", "Find/inNames", "Find/upwards"})
        QCOMPARE(store.value(key).toBool(), true);
    QCOMPARE(store.value("Find/wholeWords").toBool(), false);
    // A new TfrmSearch takes its boxes from the settings; Execute returns false after reject.
    TfrmSearch another(&editor.window);
    WhenShown(&another, [&] {
        QCOMPARE(Editor::In<QLineEdit>(another, "txtFind")->text(), "b");
        QVERIFY(Editor::In<QCheckBox>(another, "chkCaseSensitive")->isChecked());
        QVERIFY(!Editor::In<QCheckBox>(another, "chkWholeWords")->isChecked());
        QVERIFY(Editor::In<QCheckBox>(another, "chkRegularExpression")->isChecked());
        QVERIFY(Editor::In<QCheckBox>(another, "chkInNames")->isChecked());
        QVERIFY(Editor::In<QRadioButton>(another, "optUp")->isChecked());
        another.reject();
    });
    QVERIFY(!another.Execute());
    // The Replace dialog opens with the same text and the options it shares with Find.
    editor.Action("mnuActionReplace")->trigger();
    auto* replace = editor.Find<QDialog>("frmReplace");
    QCOMPARE(Editor::In<QLineEdit>(*replace, "txtFind")->text(), "b");
    QVERIFY(Editor::In<QCheckBox>(*replace, "chkMatchCase")->isChecked());
    QVERIFY(Editor::In<QCheckBox>(*replace, "chkInNames")->isChecked());
}

QTEST_MAIN(TestSearchCommands)
#include "tst_fSearch.moc"

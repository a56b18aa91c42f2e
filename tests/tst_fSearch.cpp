#include "Builders.h"
#include "EditorHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString NoMatch = QStringLiteral("No string found that matches with you're search options");

// The shown entry's name and the selected text with its start.
QString Found(const Editor& editor) {
    const QTextCursor cursor = editor.ValueBox()->textCursor();
    return QStringLiteral("%1@%2:%3")
        .arg(editor.Name())
        .arg(cursor.selectionStart())
        .arg(cursor.selectedText());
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

private:
    QString Write(const QByteArray& bytes);
    std::unique_ptr<QTemporaryDir> dir;
    // Sorted lines: a0 "abc", a1 "xbcx", a2 "bc bc".
    QByteArray table =
        CsfBuilder().Header(3, 3).Entry("a2", "bc bc").Entry("a0", "abc").Entry("a1", "xbcx").bytes;
};

void TestSearchCommands::init() {
    dir = std::make_unique<QTemporaryDir>();
}

QString TestSearchCommands::Write(const QByteArray& bytes) {
    const QString path = dir->filePath("t.csf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestSearchCommands::findThenFindNext() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "BC");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a0@1:bc");
    const QStringList expected = {"a1@1:bc", "a2@0:bc", "a2@3:bc"};
    for (const QString& next : expected) {
        editor.Action("mnuActionFindNext")->trigger();
        QCOMPARE(Found(editor), next);
    }
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NoMatch});
    QCOMPARE(Found(editor), "a2@3:bc");
    // After finding nothing the current line is searched from its start again.
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a2@0:bc");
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
        bytes.Entry(QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')).toLatin1(),
                    holds ? QStringLiteral("a Needle here") : QStringLiteral("hay"));
    }
    Editor editor({Write(bytes.bytes)});
    if (upwards)
        editor.List()->setCurrentIndex(editor.List()->model()->index(5999, 0));
    AnswerSearch(editor, "needle", upwards);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), upwards ? "K5000@2:Needle" : "K0100@2:Needle");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), upwards ? "K0100@2:Needle" : "K5000@2:Needle");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NoMatch});
}

void TestSearchCommands::findsUpwards() {
    Editor editor({Write(table)});
    editor.ClickLine(2);
    AnswerSearch(editor, "bc", true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a2@0:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a2@3:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a1@1:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a0@1:bc");
}

void TestSearchCommands::selectionCoversMatchInMultiLineValue() {
    const QByteArray bytes =
        CsfBuilder().Header(1, 1).Entry("M", QString::fromUtf8("line one\nline 😀 two\nend")).bytes;
    Editor editor({Write(bytes)});
    AnswerSearch(editor, "two", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "M@17:two");
}

void TestSearchCommands::noMatchShowsInformation() {
    Editor editor({Write(table)});
    editor.ClickLine(1);
    AnswerSearch(editor, "nowhere");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NoMatch});
    QCOMPARE(editor.Current(), 1);
    QCOMPARE(editor.Name(), "a1");
    QCOMPARE(editor.Value(), "xbcx");
}

void TestSearchCommands::pickingAnotherLineStartsAtItsBeginning() {
    Editor editor({Write(table)});
    editor.ClickLine(1);
    AnswerSearch(editor, "x", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a1@0:x");
    editor.ClickLine(0);
    editor.ClickLine(1);
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a1@0:x");
    // A changed search text starts afresh too.
    AnswerSearch(editor, "bcx", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a1@1:bcx");
}

void TestSearchCommands::linesMovedByInsertStartAfresh() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc", false, true);
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a0@1:bc");
    // The new entry takes line 0, which Insert then shows: its value is
    // searched from the start, not from where the old line 0 matched.
    AnswerInsert(editor, "0first", "bc first");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"0first", "a0", "a1", "a2"}));
    QCOMPARE(editor.Name(), "0first");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "0first@0:bc");
}

void TestSearchCommands::cancelAndCloseBox() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a0@1:bc");
    // The close box searches nothing now; Find Next still repeats the search.
    WhenShown(&editor.search, [&] { editor.search.close(); });
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a0@1:bc");
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a1@1:bc");
    // Cancel forgets the search: Find Next then asks again.
    WhenShown(&editor.search,
              [&] { Editor::In<QPushButton>(editor.search, "cmdCancel")->click(); });
    editor.Action("mnuActionFind")->trigger();
    bool asked = false;
    WhenShown(&editor.search, [&] {
        asked = true;
        QCOMPARE(Editor::In<QLineEdit>(editor.search, "txtFind")->text(), "bc");
        Editor::In<QPushButton>(editor.search, "cmdCancel")->click();
    });
    editor.Action("mnuActionFindNext")->trigger();
    QVERIFY(asked);
    QCOMPARE(Found(editor), "a1@1:bc");
    QVERIFY(editor.desktop.informations.isEmpty());
}

void TestSearchCommands::emptyTextSearchesNothing() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "");
    editor.Action("mnuActionFind")->trigger();
    QVERIFY(editor.desktop.informations.isEmpty());
    QCOMPARE(editor.ValueBox()->textCursor().hasSelection(), false);
}

void TestSearchCommands::emptyTableFindsNothing() {
    Editor editor({Write(CsfBuilder().Header(0, 0).bytes)});
    AnswerSearch(editor, "a");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(editor.desktop.informations, QStringList{NoMatch});
}

void TestSearchCommands::findCommitsTypedEdit() {
    Editor editor({Write(table)});
    editor.TypeValue("typed needle");
    AnswerSearch(editor, "needle");
    editor.Action("mnuActionFind")->trigger();
    QCOMPARE(Found(editor), "a0@6:needle");
    QCOMPARE(editor.Table().Entry(2).value, "typed needle");
}

void TestSearchCommands::keyboardFocusStays() {
    Editor editor({Write(table)});
    AnswerSearch(editor, "bc");
    editor.Action("mnuActionFind")->trigger();
    editor.List()->setFocus();
    editor.Action("mnuActionFindNext")->trigger();
    QCOMPARE(Found(editor), "a1@1:bc");
    QCOMPARE(editor.window.focusWidget(), editor.List());
}

QTEST_MAIN(TestSearchCommands)
#include "tst_fSearch.moc"

// The Game Preview under the value box, driven through the window: the View
// switch, the preview following every keystroke, the key drawn as the game
// draws it, and what the game shows for a label the table lacks.
#include "Builders.h"
#include "EditorHarness.h"
#include "GamePreview.h"
#include "mGamePreview.h"

#include <QTextBlock>
#include <QTextCursor>

namespace {

QByteArray ReferenceTable() {
    CsfBuilder table;
    table.Header(3, 3);
    table.Entry("GUI:Build", "&Build")
        .Entry("GUI:Empty", "Nothing")
        .Entry("GUI:New", "A new label");
    return table.bytes;
}

QByteArray Translation() {
    CsfBuilder table;
    table.Header(3, 2);
    table.Entry("GUI:Build", QString::fromUtf8("&Строить  %d  зданий "))
        .Entry("GUI:Empty", "")
        .Label("GUI:NoString", 0);
    return table.bytes;
}

// The translation open in the window with the preview shown, the reference
// beside it. Lines: GUI:Build, GUI:Empty, GUI:NoString, then GUI:New
// (missing).
struct Previewing {
    QTemporaryDir dir;
    Editor editor{{WriteFixture(dir, "ru.csf", Translation())}};

    Previewing() {
        editor.desktop.openNames = {WriteFixture(dir, "en.csf", ReferenceTable())};
        editor.Action("mnuViewOpenReference")->trigger();
        editor.Action("mnuViewPreview")->trigger();
    }
    QPlainTextEdit* Preview() const { return editor.Find<QPlainTextEdit>("txtPreview"); }
    QString Shown() const { return Preview()->toPlainText(); }
    // The format the preview draws the character at position in.
    QTextCharFormat FormatAt(int position) const {
        QTextCursor cursor(Preview()->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
};

} // namespace

class TestGamePreview : public QObject {
    Q_OBJECT

private slots:
    void switchIsRememberedAndHidesThePreview();
    void showsTheTextAsTheGameDrawsIt();
    void followsEachKeystroke();
    void missingLabelShowsTheGamesText();
    void emptyValueShowsNothing_data();
    void emptyValueShowsNothing();
};

void TestGamePreview::switchIsRememberedAndHidesThePreview() {
    QTemporaryDir dir;
    Editor editor({WriteFixture(dir, "ru.csf", Translation())});
    QAction* toggle = editor.Action("mnuViewPreview");
    auto* preview = editor.Find<QPlainTextEdit>("txtPreview");
    QVERIFY(toggle->isCheckable());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!preview->isVisible());
    editor.ClickLine(0);
    toggle->trigger();
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isReadOnly());
    QCOMPARE(preview->toPlainText(), QString::fromUtf8("!троить %d зданий"));
    {
        Editor next({}, editor.settings.path);
        QVERIFY(next.Action("mnuViewPreview")->isChecked());
        QVERIFY(next.Find<QPlainTextEdit>("txtPreview")->isVisible());
    }
    toggle->trigger();
    QVERIFY(!preview->isVisible());
    Editor next({}, editor.settings.path);
    QVERIFY(!next.Action("mnuViewPreview")->isChecked());
    QVERIFY(!next.Find<QPlainTextEdit>("txtPreview")->isVisible());
    QCOMPARE(editor.Table().ToBytes(), Translation()); // looking changes nothing
}

// "&Строить  %d  зданий ": spaces stripped, the 'С' not drawn and the key's
// low byte '!' drawn in its place, bold in the hotkey colour; the
// placeholder on its ground.
void TestGamePreview::showsTheTextAsTheGameDrawsIt() {
    Previewing previewing;
    previewing.editor.ClickLine(0);
    QCOMPARE(previewing.Shown(), QString::fromUtf8("!троить %d зданий"));
    const QTextCharFormat key = previewing.FormatAt(0);
    QCOMPARE(key.fontWeight(), int(QFont::Bold));
    QCOMPARE(key.foreground().color(), TGamePreview::HotkeyColour);
    const QTextCharFormat letter = previewing.FormatAt(1);
    QVERIFY(letter.fontWeight() != int(QFont::Bold));
    QVERIFY(letter.foreground().color() != TGamePreview::HotkeyColour);
    QVERIFY(!letter.hasProperty(QTextFormat::BackgroundBrush));
    for (int at : {8, 9})
        QCOMPARE(previewing.FormatAt(at).background().color(), TGamePreview::PlaceholderGround);
    QVERIFY(!previewing.FormatAt(10).hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(previewing.editor.Value(), QString::fromUtf8("&Строить  %d  зданий "));
}

// Every keystroke shows at once what the game would show of the box's text,
// line breaks included; a hidden letter keeps its place, drawn in no colour.
void TestGamePreview::followsEachKeystroke() {
    Previewing previewing;
    Editor& editor = previewing.editor;
    editor.ClickLine(0);
    editor.ValueBox()->setFocus();
    QTest::keyClick(editor.ValueBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Delete);
    QCOMPARE(previewing.Shown(), QString());
    const QString typed = QStringLiteral("&Go  &Stop \nnow");
    QString value;
    for (QChar c : typed) {
        if (c == u'\n')
            QTest::keyClick(editor.ValueBox(), Qt::Key_Return);
        else
            QTest::keyClick(editor.ValueBox(), c.toLatin1());
        value.append(c);
        QCOMPARE(previewing.Shown(), mGamePreview::Characters(mGamePreview::OfText(value)));
    }
    QCOMPARE(previewing.Shown(), QStringLiteral("Go Gtop\nnow"));
    QCOMPARE(previewing.Preview()->document()->blockCount(), 2);
    QCOMPARE(previewing.FormatAt(0).foreground().color(), QColor(Qt::transparent));
    QCOMPARE(previewing.FormatAt(3).foreground().color(), TGamePreview::HotkeyColour);
    QTest::keyClick(editor.ValueBox(), Qt::Key_Z, Qt::ControlModifier); // the box's own undo
    QCOMPARE(previewing.Shown(),
             mGamePreview::Characters(mGamePreview::OfText(BoxValue(editor.ValueBox()))));
}

// GameText.cpp, fetch: a label the table lacks shows "MISSING: 'LABEL'"
// until a value is typed for it.
void TestGamePreview::missingLabelShowsTheGamesText() {
    Previewing previewing;
    Editor& editor = previewing.editor;
    editor.ClickLine(3);
    QCOMPARE(editor.Name(), "GUI:New");
    QCOMPARE(previewing.Shown(), QStringLiteral("MISSING: 'GUI:New'"));
    editor.TypeValue(QStringLiteral("A  label"));
    QCOMPARE(previewing.Shown(), QStringLiteral("A label"));
    editor.TypeValue(QString());
    QCOMPARE(previewing.Shown(), QStringLiteral("MISSING: 'GUI:New'"));
    editor.ClickLine(0);
    QCOMPARE(editor.Table().LabelCount(), 3); // nothing typed, nothing added
}

// A label whose text is empty, or that has no string at all, is found
// (GameText.cpp, parseCSF and fetch): the game shows nothing, not MISSING.
void TestGamePreview::emptyValueShowsNothing_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty string") << 1 << "GUI:Empty";
    QTest::newRow("no string") << 2 << "GUI:NoString";
}

void TestGamePreview::emptyValueShowsNothing() {
    QFETCH(int, line);
    QFETCH(QString, name);
    Previewing previewing;
    previewing.editor.ClickLine(0);
    QVERIFY(!previewing.Shown().isEmpty());
    previewing.editor.ClickLine(line);
    QCOMPARE(previewing.editor.Name(), name);
    QCOMPARE(previewing.Shown(), QString());
    QVERIFY(!previewing.Preview()->placeholderText().isEmpty());
}

QTEST_MAIN(TestGamePreview)
#include "tst_GamePreview.moc"

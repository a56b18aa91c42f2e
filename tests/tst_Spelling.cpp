// Spelling in the value box with a small dictionary made by the test:
// underlines, the context menu's suggestions and Add to Dictionary, and
// View > Spelling.
#include "Builders.h"
#include "EditorHarness.h"
#include "ProblemsPane.h"
#include "Spelling.h"
#include "mReview.h"

#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The runs of the box's first line that are underlined as unknown.
QStringList Underlined(QPlainTextEdit* box) {
    const QTextBlock block = box->document()->firstBlock();
    QString marked(block.text().size(), u' ');
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            for (int i = range.start; i < range.start + range.length; ++i)
                marked[i] = block.text()[i];
    return marked.split(u' ', Qt::SkipEmptyParts);
}

QAction* Named(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

} // namespace

class TestSpellingBox : public QObject {
    Q_OBJECT

private slots:
    void underlinesSuggestsAndLearns();
    void problemsPanelListsUnknownWordsAsTyped();
    void dictionaryFollowsTheLanguageShown();
};

void TestSpellingBox::underlinesSuggestsAndLearns() {
    QTemporaryDir dir;
    const QString table = WriteFixture(
        dir, "t.csf",
        CsfBuilder().Header(1, 1).Entry("GUI:A", "Lod the game, %d units &Verbatel").bytes);
    WriteFixture(dir, "small.aff", "SET UTF-8\nTRY oaeldgmt\n");
    WriteFixture(dir, "small.dic", "4\nload\ngame\nthe\nunits\n");
    Editor editor{{table}};
    editor.desktop.openNames = {dir.filePath("small.aff")};
    editor.Action("mnuViewSpellingOther")->trigger();
    QPlainTextEdit* box = editor.ValueBox();
    // The hotkey marker, the placeholder and known words are not underlined.
    QCOMPARE(Underlined(box), (QStringList{"Lod", "Verbatel"}));
    auto* spelling = editor.window.findChild<TSpelling*>();
    QCOMPARE(spelling->DictionaryName(), dir.filePath("small"));

    // The context menu on the word offers the dictionary's suggestions.
    QTextCursor cursor(box->document());
    cursor.setPosition(1);
    std::unique_ptr<QMenu> menu(spelling->ContextMenuAt(box->cursorRect(cursor).center()));
    QAction* suggestion = Named(menu.get(), "mnuSpellingSuggestion");
    QVERIFY(suggestion);
    QCOMPARE(suggestion->text().toLower(), "load");
    suggestion->trigger();
    QVERIFY(editor.Value().startsWith(suggestion->text() + " the game"));
    QCOMPARE(Underlined(box), QStringList{"Verbatel"});

    // Add to Dictionary learns the word (its hotkey marker aside) for good.
    cursor.setPosition(int(editor.Value().indexOf("Verbatel")) + 2);
    menu.reset(spelling->ContextMenuAt(box->cursorRect(cursor).center()));
    QAction* add = Named(menu.get(), "mnuSpellingAdd");
    QVERIFY(add);
    add->trigger();
    QVERIFY(Underlined(box).isEmpty());
    QFile words(TSpelling::WordListPath());
    QVERIFY(words.open(QIODevice::ReadOnly));
    QCOMPARE(words.readAll(), "Verbatel\n");

    // None: nothing underlined, and no suggestions in the menu.
    editor.Action("mnuViewSpellingNone")->trigger();
    editor.TypeValue("Lod");
    QVERIFY(Underlined(box).isEmpty());
    menu.reset(spelling->ContextMenuAt(box->cursorRect(cursor).center()));
    QVERIFY(!Named(menu.get(), "mnuSpellingSuggestion"));
    QCOMPARE(spelling->DictionaryName(), QString());
}

// The Problems panel lists each value's unknown words as information; the
// box's words a moment after the typing stops, before they are stored;
// None takes them away.
void TestSpellingBox::problemsPanelListsUnknownWordsAsTyped() {
    QTemporaryDir dir;
    const QString table = WriteFixture(dir, "t.csf",
                                       CsfBuilder()
                                           .Header(3, 3)
                                           .Entry("GUI:A", "Lod the game")
                                           .Entry("GUI:B", "the units")
                                           .Entry("GUI:C", "teh gaem, the gaem")
                                           .bytes);
    WriteFixture(dir, "small.aff", "SET UTF-8\nTRY oaeldgmt\n");
    WriteFixture(dir, "small.dic", "4\nload\ngame\nthe\nunits\n");
    Editor editor{{table}};
    editor.desktop.openNames = {dir.filePath("small.aff")};
    editor.Action("mnuViewSpellingOther")->trigger();
    editor.Action("mnuViewProblems")->trigger();
    const TReview& review = editor.window.Review();
    QTRY_VERIFY(!review.IdleWorkLeft());
    const QAbstractItemModel* problems = editor.Find<QTableView>("tblProblems")->model();
    const auto listed = [&] {
        QStringList lines;
        for (int row = 0; row < problems->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < TProblemModel::ColumnCount; ++column)
                cells.append(problems->index(row, column).data().toString());
            lines.append(cells.join(u'|'));
        }
        return lines;
    };
    const QString a = "info|GUI:A|spelling|not in the dictionary: Lod";
    const QString c = "info|GUI:C|spelling|not in the dictionary: teh, gaem (3 words in all)";
    QCOMPARE(listed(), (QStringList{a, c}));
    // Information marks no line of the list.
    auto* filter = editor.Find<QComboBox>("cboFilter");
    filter->setCurrentIndex(filter->findText("With problems"));
    QCOMPARE(editor.List()->model()->rowCount(), 0);
    filter->setCurrentIndex(0);
    QCOMPARE(editor.List()->model()->rowCount(), 3);

    editor.ClickLine(1);
    editor.TypeValue("the unitz");
    QCOMPARE(listed(), (QStringList{a, c})); // not at each keystroke
    const QString b = "info|GUI:B|spelling|not in the dictionary: unitz";
    QTRY_COMPARE(listed(), (QStringList{a, b, c}));
    QCOMPARE(editor.window.Table().Value(2), "the units"); // not stored yet
    editor.TypeValue("the units");
    QTRY_COMPARE(listed(), (QStringList{a, c}));
    editor.TypeValue("Lod units");
    editor.ClickLine(0); // stored: the review has it
    QCOMPARE(listed(), (QStringList{a, "info|GUI:B|spelling|not in the dictionary: Lod", c}));

    editor.Action("mnuViewSpellingNone")->trigger();
    QTRY_VERIFY(listed().isEmpty());
}

// In a file of several languages the table's language is the one shown.
void TestSpellingBox::dictionaryFollowsTheLanguageShown() {
    QTemporaryDir dir;
    WriteFixture(dir, "en_US.aff", "SET UTF-8\n");
    WriteFixture(dir, "en_US.dic", "1\nload\n");
    WriteFixture(dir, "de_DE.aff", "SET UTF-8\n");
    WriteFixture(dir, "de_DE.dic", "1\nladen\n");
    qputenv("DICPATH", dir.path().toLocal8Bit());
    const QString file =
        WriteFixture(dir, "all.str", "GUI:A\nUS: \"Load Laden\"\nDE: \"Laden Load\"\nEND\n");
    Editor editor{{file}};
    editor.Action("mnuViewSpellingAutomatic")->trigger();
    auto* spelling = editor.window.findChild<TSpelling*>();
    QCOMPARE(QFileInfo(spelling->DictionaryName()).fileName(), "en_US");
    QCOMPARE(Underlined(editor.ValueBox()), QStringList{"Laden"});
    editor.Action("mnuViewLanguageDE")->trigger();
    QCOMPARE(QFileInfo(spelling->DictionaryName()).fileName(), "de_DE");
    QCOMPARE(Underlined(editor.ValueBox()), QStringList{"Load"});
    qunsetenv("DICPATH");
}

QTEST_MAIN(TestSpellingBox)
#include "tst_Spelling.moc"

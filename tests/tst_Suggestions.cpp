// The suggestions beside the value box: from the open table against its
// reference and from the memory files chosen in their dialog, taken with
// Ctrl+1 to Ctrl+5 as one step, the files remembered in the settings.
#include "Builders.h"
#include "EditorHarness.h"
#include "SuggestionsPane.h"
#include "fMemory.h"

#include <QListWidget>
#include <QPushButton>

namespace {

QByteArray ReferenceTable() {
    return CsfBuilder()
        .Header(4, 4)
        .Entry("GUI:Load", "Load Game")
        .Entry("GUI:LoadAgain", "Load Game")
        .Entry("GUI:LoadSaved", "Load a Saved Game")
        .Entry("GUI:Quit", "Quit")
        .bytes;
}

QByteArray Translation() {
    return CsfBuilder()
        .Header(4, 4)
        .Entry("GUI:Load", QString::fromUtf8("Загрузить игру"))
        .Entry("GUI:LoadAgain", "")
        .Entry("GUI:LoadSaved", "")
        .Entry("GUI:Quit", QString::fromUtf8("Выход"))
        .bytes;
}

const QByteArray MemoryPo = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "msgctxt \"OLD:Load\"\nmsgid \"Load Game\"\n"
                            "msgstr \"Загрузка игры\"\n";

QStringList Offered(const Editor& editor) {
    auto* list = editor.Find<QListWidget>("lstSuggestions");
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

} // namespace

class TestSuggestions : public QObject {
    Q_OBJECT

private slots:
    void suggestionsTakenAsOneStep();
};

void TestSuggestions::suggestionsTakenAsOneStep() {
    QTemporaryDir dir;
    const QString table = WriteFixture(dir, "ru.csf", Translation());
    const QString memory = WriteFixture(dir, "old.po", MemoryPo);
    QString settingsFile;
    {
        // The first editor lives only in this block; the second editor, built after it on the same
        // settings file, shows what this run left behind.
        Editor editor{{table}};
        settingsFile = editor.settings.path;
        // openNames is what the harness gives the next action that asks for a file, so opening the
        // reference needs no real dialog; it is set again before each such action.
        editor.desktop.openNames = {WriteFixture(dir, "en.csf", ReferenceTable())};
        editor.Action("mnuViewOpenReference")->trigger();
        editor.Action("mnuViewMemory")->trigger();
        auto* dialog = editor.Find<TfrmMemory>("frmMemory");
        QVERIFY(dialog->isVisible());
        editor.desktop.openNames = {memory};
        Editor::In<QPushButton>(*dialog, "cmdAddMemory")->click();
        Editor::In<QPushButton>(*dialog, "cmdOK")->click();
        QVERIFY(!dialog->isVisible());

        // ClickLine counts rows from 0 while Table().Value counts entries from 1, so row 1 here is
        // the same label as Value(2) below.
        editor.ClickLine(1); // GUI:LoadAgain, empty
        QCOMPARE(editor.Name(), "GUI:LoadAgain");
        QCOMPARE(Offered(editor),
                 (QStringList{QString::fromUtf8("1. Загрузить игру\n    exact, this table"),
                              QString::fromUtf8("2. Загрузка игры\n    exact, old.po")}));
        // The bytes are taken before Ctrl+2 so that a single Undo can be checked to bring the
        // table back byte for byte, which shows that taking a suggestion is one step.
        const QByteArray before = editor.Table().ToBytes();
        QTest::keyClick(editor.ValueBox(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(editor.Table().Value(2), QString::fromUtf8("Загрузка игры"));
        QCOMPARE(editor.Value(), QString::fromUtf8("Загрузка игры"));
        // The value the label has is not offered again.
        QCOMPARE(Offered(editor).size(), 1);
        editor.Action("mnuEditUndo")->trigger();
        QCOMPARE(editor.Table().ToBytes(), before);

        // Similar texts, with their score.
        editor.ClickLine(2); // GUI:LoadSaved
        QCOMPARE(editor.Name(), "GUI:LoadSaved");
        const QStringList similar = Offered(editor);
        // Only the first line's start and end are fixed, because the percentage between them comes
        // from the similarity score and is not pinned by the test.
        QCOMPARE(similar.size(), 2);
        QVERIFY2(similar[0].startsWith(QString::fromUtf8("1. Загрузить игру\n    ")) &&
                     similar[0].endsWith("%, this table"),
                 qPrintable(similar[0]));
        // Ctrl+1 takes the first suggestion into GUI:LoadSaved, which is entry 3 of the table.
        QTest::keyClick(editor.ValueBox(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(editor.Table().Value(3), QString::fromUtf8("Загрузить игру"));
        // Ctrl+5 with fewer suggestions does nothing.
        QTest::keyClick(editor.ValueBox(), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(editor.Table().Value(3), QString::fromUtf8("Загрузить игру"));
    }
    // The memory files are remembered for the next run.
    Editor again{{table}, settingsFile};
    // Load reads the settings of the editor just built, so the memory file added in the dialog
    // must come back from the earlier run, with an empty second field.
    QCOMPARE(mMemoryFiles::Load(), (QList<TMemoryFile>{{memory, QString()}}));
}

QTEST_MAIN(TestSuggestions)
#include "tst_Suggestions.moc"

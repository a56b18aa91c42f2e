// View > Hotkeys and the Hotkeys panel, driven as a user would.
#include "Builders.h"
#include "EditorHarness.h"

#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four buttons, each naming a label. CONTROLBAR:Gone is absent from the German table, so the Plant
// row reports it missing.
QByteArray Buttons() {
    return "CommandButton Command_Attack\n TextLabel = CONTROLBAR:Attack\nEnd\n"
           "CommandButton Command_Guard\n TextLabel = CONTROLBAR:Guard\nEnd\n"
           "CommandButton Command_Stop\n TextLabel = CONTROLBAR:Stop\nEnd\n"
           "CommandButton Command_Gone\n TextLabel = CONTROLBAR:Gone\nEnd\n";
}

QByteArray Sets() {
    // Tank's slots hold Attack, Guard and Stop, and Plant's hold Stop and Gone. Both "&Angriff"
    // and "&Aufpassen" bind A, so Tank gets a conflict. "Stopp" has no '&' and binds nothing.
    return "CommandSet Tank\n 1 = Command_Attack\n 2 = Command_Guard\n 3 = Command_Stop\nEnd\n"
           "CommandSet Plant\n 1 = Command_Stop\n 2 = Command_Gone\nEnd\n";
}

} // namespace

class TestHotkeysPane : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listsConflictsOfTheOpenTable();
    void followsEditsAndUndo();
    void doubleClickGoesToTheLabel();
    void remembersTheModPerTable();
    void tellsModDataItCannotRead();
    void showsTextsThatLostTheReferencesHotkey();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString table, mod;
    // Three labels, with header counts of 3 and 3; CONTROLBAR:Gone is left out.
    QByteArray german = CsfBuilder()
                            .Header(3, 3)
                            .Entry("CONTROLBAR:Attack", "&Angriff")
                            .Entry("CONTROLBAR:Guard", "&Aufpassen")
                            .Entry("CONTROLBAR:Stop", "Stopp")
                            .bytes;

    // Flattens the hotkeys model into one string per row, with cells joined by '|', so a whole row
    // compares as text.
    static QStringList Lines(const Editor& editor) {
        const QAbstractItemModel* model = editor.Find<QTableView>("tblHotkeys")->model();
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            lines.append(cells.join(QLatin1Char('|')));
        }
        return lines;
    }
    // Queues the mod's CommandSet.ini as the answer to the next file question, then opens the pane
    // through its menu action.
    void Open(Editor& editor) const {
        editor.desktop.openNames = {mod + QStringLiteral("/CommandSet.ini")};
        editor.Action("mnuViewHotkeys")->trigger();
    }
};

// Runs before each test with a fresh temporary folder holding both INI files and the German table,
// so a fixture rewritten by one test never reaches the next.
void TestHotkeysPane::init() {
    dir = std::make_unique<QTemporaryDir>();
    QDir(dir->path()).mkpath(QStringLiteral("Mod/Data/INI"));
    WriteFixture(*dir, QStringLiteral("Mod/Data/INI/CommandButton.ini"), Buttons());
    WriteFixture(*dir, QStringLiteral("Mod/Data/INI/CommandSet.ini"), Sets());
    mod = dir->filePath(QStringLiteral("Mod/Data/INI"));
    table = WriteFixture(*dir, QStringLiteral("de.csf"), german);
}

void TestHotkeysPane::listsConflictsOfTheOpenTable() {
    Editor editor({table});
    Open(editor);
    QVERIFY(editor.Find<QDockWidget>("dckHotkeys")->isVisible());
    // The "free" letters are those of "Aufpassen" other than the clashing A, each taken once in
    // order: U, F, P, S, E, N.
    QCOMPARE(Lines(editor),
             (QStringList{"Tank|A|Command_Attack=CONTROLBAR:Attack \u201c&Angriff\u201d  \u00b7  "
                          "Command_Guard=CONTROLBAR:Guard \u201c&Aufpassen\u201d|Command_Guard "
                          "gets no key; free: UFPSEN",
                          "Plant||Command_Gone=CONTROLBAR:Gone \u201cMISSING: "
                          "'CONTROLBAR:Gone'\u201d|The table has no such label"}));
    QVERIFY(editor.Find<QLabel>("lblHotkeysMod")->text().endsWith(QLatin1String("CommandSet.ini")));
}

void TestHotkeysPane::followsEditsAndUndo() {
    Editor editor({table});
    Open(editor);
    editor.ClickLine(1); // CONTROLBAR:Guard
    // Retyping Guard as "&Bewachen" moves it to B. Tank's conflict goes away, and only Plant's
    // missing-label row remains.
    editor.TypeValue(QStringLiteral("&Bewachen"));
    editor.ClickLine(0);
    QCOMPARE(Lines(editor).size(), 1);
    QVERIFY(Lines(editor)[0].startsWith(QLatin1String("Plant||")));
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(Lines(editor).size(), 2);
    // A rename takes the label away from the buttons, and back.
    editor.ClickLine(0);
    // Renaming CONTROLBAR:Attack leaves Command_Attack without a text, so Tank's row has an empty
    // key column.
    editor.TypeName(QStringLiteral("CONTROLBAR:Other"));
    editor.ClickLine(2);
    QCOMPARE(Lines(editor).size(), 2);
    QVERIFY(Lines(editor)[0].startsWith(QLatin1String("Plant||")));
    QVERIFY(Lines(editor)[1].startsWith(QLatin1String("Tank||Command_Attack")));
    editor.Action("mnuEditUndo")->trigger();
    // Undo restores the name, and Tank's A conflict returns as the first row.
    QVERIFY(Lines(editor)[0].startsWith(QLatin1String("Tank|A|")));
}

void TestHotkeysPane::doubleClickGoesToTheLabel() {
    Editor editor({table});
    Open(editor);
    QTableView* lines = editor.Find<QTableView>("tblHotkeys");
    // Scrolling first keeps row 0 on screen, so its rect lies inside the viewport.
    lines->scrollTo(lines->model()->index(0, 0));
    const QRect rect = lines->visualRect(lines->model()->index(0, 0));
    // As the system sends it: a click, then the second press as a double click.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, rect.center());
    // Row 0 is Tank's conflict. The double click selects the label of the button that gets no key.
    QCOMPARE(editor.Name(), QStringLiteral("CONTROLBAR:Guard"));
}

void TestHotkeysPane::remembersTheModPerTable() {
    Editor first({table});
    Open(first);
    // The queued answer was consumed by the file question Open triggered.
    QVERIFY(first.desktop.openNames.isEmpty());
    const QString other = WriteFixture(*dir, QStringLiteral("fr.csf"), german);
    // The same table: no question, the mod read anew.
    Editor again({table}, first.settings.path);
    again.Action("mnuViewHotkeys")->trigger();
    // filters counts file questions asked. Zero means the stored mod was used without asking, and
    // both rows came back.
    QCOMPARE(again.desktop.filters.size(), 0);
    QCOMPARE(Lines(again).size(), 2);
    // Another table: asked, and cancelled.
    Editor elsewhere({other}, first.settings.path);
    // openNames is empty here, so the question asked for the new table gets no file.
    elsewhere.Action("mnuViewHotkeys")->trigger();
    QCOMPARE(elsewhere.desktop.filters.size(), 1);
    QVERIFY(!elsewhere.Find<QDockWidget>("dckHotkeys")->isVisible());
}

void TestHotkeysPane::tellsModDataItCannotRead() {
    WriteFixture(*dir, QStringLiteral("Mod/Data/INI/CommandSet.ini"),
                 "CommandSet Tank\n 1 = Command_Nothing\nEnd\n");
    Editor editor({table});
    Open(editor);
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY2(editor.desktop.errors[0].contains(QLatin1String("CommandSet.ini:2: slot 1")),
             qPrintable(editor.desktop.errors[0]));
    QVERIFY(!editor.Find<QDockWidget>("dckHotkeys")->isVisible());
}

void TestHotkeysPane::showsTextsThatLostTheReferencesHotkey() {
    const QString english = WriteFixture(*dir, QStringLiteral("en.csf"),
                                         CsfBuilder()
                                             .Header(2, 2)
                                             .Entry("CONTROLBAR:Stop", "&Stop")
                                             .Entry("CONTROLBAR:Attack", "&Attack")
                                             .bytes);
    Editor editor({table});
    Open(editor);
    // Queues the English table as the reference. It binds S on Stop, while the German "Stopp"
    // binds nothing.
    editor.desktop.openNames = {english};
    editor.Action("mnuViewOpenReference")->trigger();
    // The Stop row comes last, and it takes its key column, S, from the reference.
    QCOMPARE(Lines(editor).last(),
             QStringLiteral("Plant (+1)|S|Command_Stop=CONTROLBAR:Stop \u201cStopp\u201d|The "
                            "reference binds S; this text binds no key"));
}

QTEST_MAIN(TestHotkeysPane)
#include "tst_fHotkeys.moc"

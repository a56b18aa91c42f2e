// What the window remembers between runs (its size, place, state and
// splitter, the recent files) and the files dropped on it.
#include "Builders.h"
#include "EditorHarness.h"

#include <QDockWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Table(const QByteArray& name) {
    return CsfBuilder().Header(1, 1).Entry(name, QStringLiteral("text")).bytes;
}

// The captions of File > Open Recent, newest first, without their numbers.
QStringList Recent(const Editor& editor) {
    QStringList captions;
    for (QAction* item : editor.Find<QMenu>("mnuFileOpenRecent")->actions())
        if (!item->isSeparator() && item->objectName() != "mnuFileOpenRecentClear")
            captions.append(item->text().section(u' ', 1));
    return captions;
}

// Drops the files on the window as a file manager does, and waits until
// the window has taken the drop in.
// A file manager's drag also carries the names as text, which a box would
// take. target: the window, or the widget under the pointer.
void Drop(Editor& editor, const QStringList& paths, QWidget* target = nullptr) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    data.setText(paths.join(u'\n'));
    if (!target)
        target = &editor.window;
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QTest::qWait(0); // the opening runs once the drop is over
    QCoreApplication::processEvents();
}

} // namespace

class TestMainState : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstStartTakesTwoThirdsOfTheScreen();
    void nextWindowStartsAsTheLastOneClosed();
    void recentFilesNewestFirstTenAtMost();
    void recentArchiveEntryReopensThatEntry();
    void recentFileThatIsGoneSaysSoAndLeaves();
    void recentFilesClear();
    void dropOpensAsOpenWould_data();
    void dropOpensAsOpenWould();
    void dropAsksAboutUnsavedChangesFirst();
    void dropOnABoxOpensTheFile();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(*dir, name, bytes);
    }
    // Opens the file through File > Open.
    static void Open(Editor& editor, const QString& path) {
        editor.desktop.openNames = {path};
        editor.Action("mnuFileOpen")->trigger();
    }
};

void TestMainState::init() {
    dir = std::make_unique<QTemporaryDir>();
}

void TestMainState::firstStartTakesTwoThirdsOfTheScreen() {
    Editor editor;
    const QRect screen = editor.window.screen()->availableGeometry();
    const QRect window = editor.window.geometry();
    // Two thirds at least, never past the screen, and on a small screen
    // (the test screen is 800 x 600) room for the list and the boxes.
    QVERIFY(window.width() >= screen.width() * 2 / 3 && window.height() >= screen.height() * 2 / 3);
    QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
    QCOMPARE(window.width(), qMin(screen.width(), qMax(960, screen.width() * 2 / 3)));
    QCOMPARE(window.height(), qMin(screen.height(), qMax(680, screen.height() * 2 / 3)));
    QVERIFY((window.center() - screen.center()).manhattanLength() <= 2);
}

// Size, place, the splitter and the docks, through one settings file. The
// table has a problem (two labels that differ only in case), so that the
// Problems dock has something to show.
void TestMainState::nextWindowStartsAsTheLastOneClosed() {
    const QString settings = dir->filePath("settings.ini");
    const QString table = Write("twins.csf", CsfBuilder()
                                                 .Header(2, 2)
                                                 .Entry("GUI:Ok", QStringLiteral("a"))
                                                 .Entry("GUI:OK", QStringLiteral("b"))
                                                 .bytes);
    QList<int> splitter;
    const QRect geometry(40, 30, 700, 500);
    {
        Editor first({table}, settings);
        first.window.setGeometry(geometry);
        auto* split = first.Find<QSplitter>("sSplitter");
        split->setSizes({300, split->width() - 300 - split->handleWidth()});
        splitter = split->sizes();
        first.Action("mnuViewProblems")->trigger();
        QVERIFY(first.Find<QDockWidget>("dckProblems")->isVisible());
        QVERIFY(first.window.close());
    }
    Editor second({table}, settings);
    QCOMPARE(second.window.geometry().size(), geometry.size());
    QCOMPARE(second.window.geometry().topLeft(), geometry.topLeft());
    QCOMPARE(second.Find<QSplitter>("sSplitter")->sizes(), splitter);
    QVERIFY(second.Find<QDockWidget>("dckProblems")->isVisible());
    QVERIFY(second.Action("mnuViewProblems")->isChecked());
}

void TestMainState::recentFilesNewestFirstTenAtMost() {
    Editor editor;
    QCOMPARE(Recent(editor), QStringList());
    QVERIFY(!editor.Action("mnuFileOpenRecentClear")->isEnabled());
    for (int i = 1; i <= 12; ++i)
        Open(editor, Write(QStringLiteral("t%1.csf").arg(i), Table("A")));
    QStringList expected;
    for (int i = 12; i >= 3; --i)
        expected.append(QStringLiteral("t%1.csf").arg(i));
    QCOMPARE(Recent(editor), expected);
    // Reopened, a table moves to the top, once.
    editor.Action("mnuFileOpenRecent4")->trigger();
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [t9.csf][*]");
    expected.move(3, 0);
    QCOMPARE(Recent(editor), expected);
    // Saved under another name, the new file is the newest.
    editor.desktop.saveNames = {dir->filePath("saved.str")};
    editor.Action("mnuFileSaveAs")->trigger();
    QCOMPARE(Recent(editor).first(), "saved.str");
    QCOMPARE(Recent(editor).size(), 10);
    // Tables of one name tell their folders apart.
    QVERIFY(QDir(dir->path()).mkpath("other"));
    Open(editor, Write("other/t12.csf", Table("B")));
    QCOMPARE(Recent(editor).mid(0, 4),
             (QStringList{"t12.csf (" + QDir::toNativeSeparators(dir->filePath("other")) + ")",
                          "saved.str", "t9.csf",
                          "t12.csf (" + QDir::toNativeSeparators(dir->path()) + ")"}));
    Open(editor, dir->filePath("saved.str"));
    // A window started later offers the same list, and reopens a .str as .str.
    Editor next({}, editor.settings.path);
    QCOMPARE(Recent(next), Recent(editor));
    next.Action("mnuFileOpenRecent1")->trigger();
    QCOMPARE(next.desktop.errors, QStringList());
    QCOMPARE(next.window.Document().Format().Name(), "str");
    QCOMPARE(next.Lines(), QStringList{"A"});
}

// An entry of an archive is reopened as that entry, without the chooser.
void TestMainState::recentArchiveEntryReopensThatEntry() {
    const QString archive = Write("Game.big", BigBuilder()
                                                  .Add("Data\\English\\generals.csf", Table("EN"))
                                                  .Add("Data\\German\\generals.csf", Table("DE"))
                                                  .Bytes());
    Editor editor;
    editor.desktop.openNames = {archive};
    editor.desktop.chosen = {1};
    editor.Action("mnuFileImportFromBIG")->trigger();
    QCOMPARE(editor.Lines(), QStringList{"DE"});
    Open(editor, Write("other.csf", Table("OTHER")));
    QCOMPARE(Recent(editor), (QStringList{"other.csf", "generals.csf in Game.big"}));
    QCOMPARE(editor.Action("mnuFileOpenRecent2")->statusTip(),
             QDir::toNativeSeparators(archive) + ":Data\\German\\generals.csf");
    editor.Action("mnuFileOpenRecent2")->trigger();
    QCOMPARE(editor.desktop.offered.size(), 1); // asked the first time only
    QCOMPARE(editor.Lines(), QStringList{"DE"});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [Game.big:Data\\German\\generals.csf][*]");
    QCOMPARE(editor.window.Document().ArchiveEntry(), QByteArray("Data\\German\\generals.csf"));
}

void TestMainState::recentFileThatIsGoneSaysSoAndLeaves() {
    Editor editor;
    const QString gone = Write("gone.csf", Table("GONE"));
    Open(editor, gone);
    const QString archive = Write("a.big", BigBuilder().Add("x.csf", Table("X")).Bytes());
    editor.desktop.openNames = {archive};
    editor.Action("mnuFileImportFromBIG")->trigger();
    Open(editor, Write("kept.csf", Table("KEPT")));
    QVERIFY(QFile::remove(gone));
    // The archive is still there, but no longer holds the entry.
    Write("a.big", BigBuilder().Add("y.csf", Table("Y")).Bytes());
    QCOMPARE(Recent(editor), (QStringList{"kept.csf", "x.csf in a.big", "gone.csf"}));
    editor.Action("mnuFileOpenRecent3")->trigger();
    QCOMPARE(editor.desktop.errors,
             QStringList{QDir::toNativeSeparators(gone) +
                         " no longer exists. It was taken off the recent files."});
    editor.Action("mnuFileOpenRecent2")->trigger();
    QCOMPARE(editor.desktop.errors.size(), 2);
    QCOMPARE(editor.desktop.errors[1],
             "a.big no longer holds x.csf. It was taken off the recent files.");
    QCOMPARE(Recent(editor), QStringList{"kept.csf"});
    QCOMPARE(editor.Lines(), QStringList{"KEPT"}); // the table shown stays
}

void TestMainState::recentFilesClear() {
    Editor editor;
    Open(editor, Write("a.csf", Table("A")));
    QVERIFY(editor.Action("mnuFileOpenRecentClear")->isEnabled());
    editor.Action("mnuFileOpenRecentClear")->trigger();
    QCOMPARE(Recent(editor), QStringList());
    QVERIFY(!editor.Action("mnuFileOpenRecentClear")->isEnabled());
    Editor next({}, editor.settings.path);
    QCOMPARE(Recent(next), QStringList());
}

void TestMainState::dropOpensAsOpenWould_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("offered"); // lists the chooser was shown
    QTest::newRow(".csf") << "d.csf" << Table("DROPPED") << "d.csf" << 0;
    QTest::newRow(".str") << "d.str" << QByteArray("DROPPED\n\"text\"\nEND\n") << "d.str" << 0;
    QTest::newRow("archive, through the chooser")
        << "d.big"
        << BigBuilder().Add("a.csf", Table("OTHER")).Add("b.csf", Table("DROPPED")).Bytes()
        << "d.big:b.csf" << 1;
}

void TestMainState::dropOpensAsOpenWould() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(int, offered);
    Editor editor({Write("t.csf", Table("SHOWN"))});
    editor.desktop.chosen = {1};
    Drop(editor, {Write(name, bytes), Write("second.csf", Table("SECOND"))});
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.Lines(), QStringList{"DROPPED"});
    QCOMPARE(editor.window.windowTitle(), "Verbatel - [" + title + "][*]");
    QCOMPARE(editor.desktop.offered.size(), offered);
    QCOMPARE(editor.desktop.questions, 0); // nothing unsaved to ask about
}

void TestMainState::dropAsksAboutUnsavedChangesFirst() {
    Editor editor({Write("t.csf", Table("SHOWN"))});
    editor.TypeValue("typed");
    const QString dropped = Write("d.csf", Table("DROPPED"));
    Drop(editor, {dropped}); // no answer: Cancel
    QCOMPARE(editor.desktop.questions, 1);
    QCOMPARE(editor.Lines(), QStringList{"SHOWN"});
    QCOMPARE(editor.Value(), "typed");
    editor.desktop.answers = {IDesktop::Answer::Discard};
    Drop(editor, {dropped});
    QCOMPARE(editor.desktop.questions, 2);
    QCOMPARE(editor.Lines(), QStringList{"DROPPED"});
    // A broken file dropped is named; the table shown stays.
    Drop(editor, {Write("bad.csf", "not a table, though long enough for a header")});
    QCOMPARE(editor.desktop.errors, QStringList{"bad.csf: Invalid CSF File Format!"});
    QCOMPARE(editor.Lines(), QStringList{"DROPPED"});
}

// Dropped on the value box or the filter, a file opens; its name is not typed.
void TestMainState::dropOnABoxOpensTheFile() {
    Editor editor({Write("t.csf", Table("SHOWN"))});
    Drop(editor, {Write("d.csf", Table("DROPPED"))}, editor.ValueBox()->viewport());
    QCOMPARE(editor.desktop.errors, QStringList());
    QCOMPARE(editor.Lines(), QStringList{"DROPPED"});
    QCOMPARE(editor.Value(), "text");
    QVERIFY(!editor.window.isWindowModified());
    Drop(editor, {Write("e.csf", Table("AGAIN"))}, editor.Find<QLineEdit>("txtFilter"));
    QCOMPARE(editor.Lines(), QStringList{"AGAIN"});
    QCOMPARE(editor.Find<QLineEdit>("txtFilter")->text(), QString());
}

QTEST_MAIN(TestMainState)
#include "tst_fMainState.moc"

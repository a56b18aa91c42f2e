/*
 * Tests QtDesktop against live Qt dialogs. Before each call that opens a modal window, a test arms
 * WhenModal; the queued callback then runs inside that window's event loop and answers it by
 * choosing a filter, selecting a file, accepting, rejecting or pressing a key. Before every test,
 * init points Settings at a new temporary file, so remembered folders and filter choices start
 * empty and pass between QtDesktop objects only through that file. The progress tests depend on
 * the dialog's half-second delay and on its object name, dlgProgress.
 */
#include "Desktop.h"
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Runs act on the modal window once it is shown.
void WhenModal(const std::function<void(QWidget*)>& act) {
    // A zero-delay timer runs only once an event loop processes events, and here that is the loop
    // of the dialog opened by the next call, so WhenModal must be called before that call. If no
    // modal window is up when the timer fires, qFatal ends the whole run instead of leaving it
    // waiting.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            qFatal("no modal window was shown");
        act(modal);
    });
}

} // namespace

// QtTest runs each private slot in turn, calling init before each one, and runs every _data row of
// a slot separately.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void init();
    void nameFilters_data();
    void nameFilters();
    void fileDialogOutlivesItsOwner();
    void fileDialogRemembersFilterChoice();
    void fileDialogsRememberTheirFolders();
    void fileDialogsStartNearTheFileWorkedOn();
    void saveDialogStartsOnTheNamesType_data();
    void saveDialogStartsOnTheNamesType();
    void questionsCancelWithEsc_data();
    void questionsCancelWithEsc();
    void messageBoxes_data();
    void messageBoxes();
    void progressShowsOnlyWhenLong();
    void progressCancelStops();

private:
    // Held as a member so the settings file outlives each test; the next init replaces it and
    // deletes the old folder.
    std::unique_ptr<QTemporaryDir> settings;
};

// The dialogs' folders go to a settings file of the test's own.
void TestDesktop::init() {
    settings = std::make_unique<QTemporaryDir>();
    Settings::UseFile(settings->filePath("settings.ini"));
}

// A filter is a '|'-separated series of description/pattern pairs. The name shown in the dialog
// turns "*.*" into "*" and joins ';'-separated patterns with spaces. For example,
// "Archives|*.big;*.BIG" is shown as "Archives (*.big *.BIG)". A description with no patterns
// gives no names and no pairs.
void TestDesktop::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("tables") << "Generals .CSF Files (*.csf)|*.csf|All Files (*.*)|*.*"
                            << QStringList{"Generals .CSF Files (*.csf)", "All Files (*)"}
                            << QStringList{"Generals .CSF Files (*.csf)|*.csf",
                                           "All Files (*.*)|*.*"};
    QTest::newRow("INI") << "INI Files (*.ini)|*.ini" << QStringList{"INI Files (*.ini)"}
                         << QStringList{"INI Files (*.ini)|*.ini"};
    QTest::newRow("several patterns")
        << "Archives|*.big;*.BIG" << QStringList{"Archives (*.big *.BIG)"}
        << QStringList{"Archives|*.big;*.BIG"};
    QTest::newRow("a description without patterns")
        << "Tables (*.csf)" << QStringList() << QStringList();
}

void TestDesktop::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QFETCH(QStringList, pairs);
    QCOMPARE(NameFilters(filter), names);
    QCOMPARE(FilterPairs(filter), pairs);
}

// The window that owned a file dialog while it was shown goes first, as at
// the program's end; the dialog must not go with it.
void TestDesktop::fileDialogOutlivesItsOwner() {
    // The first owner is destroyed after its dialog is cancelled. The second call, on a window
    // never shown, checks that a file dialog still opens and returns.
    QtDesktop desktop;
    {
        QMainWindow owner;
        owner.show();
        // Rejecting the dialog stands for Cancel, which gives an empty name.
        WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        QCOMPARE(desktop.OpenFileName(&owner, "All Files (*.*)|*.*"), QString());
    }
    QMainWindow other;
    WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(desktop.SaveFileName(&other, "x.csf", "All Files (*.*)|*.*"), QString());
}

void TestDesktop::fileDialogRemembersFilterChoice() {
    QTemporaryDir dir;
    const QString path = dir.filePath("table.txt");
    // Creates an empty file so the open dialog has an existing file to accept.
    QFile(path).open(QIODevice::WriteOnly);
    QtDesktop desktop;
    QMainWindow owner;
    const QString filter = "Generals .CSF Files (*.csf)|*.csf|All Files (*.*)|*.*";
    WhenModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        QCOMPARE(dialog->selectedNameFilter(), "Generals .CSF Files (*.csf)");
        // The filter is selected by the name the dialog shows, "All Files (*)", while ChosenFilter
        // answers with the pair "All Files (*.*)|*.*".
        dialog->selectNameFilter("All Files (*)");
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(desktop.OpenFileName(&owner, filter), path);
    QCOMPARE(desktop.ChosenFilter(), "All Files (*.*)|*.*"); // the pair, as it was given
    // Opening with the same list again starts on the filter chosen last. A cancelled dialog leaves
    // ChosenFilter empty.
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        QCOMPARE(dialog->selectedNameFilter(), "All Files (*)");
        dialog->reject();
    });
    QCOMPARE(desktop.OpenFileName(&owner, filter), QString());
    QCOMPARE(desktop.ChosenFilter(), QString());
    // Another list of types starts on its own first, not on the index chosen
    // in the other list.
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        QCOMPARE(dialog->selectedNameFilter(), "Generals Tables (*.csf *.str)");
        dialog->reject();
    });
    // The two literals join into one filter of two pairs.
    QCOMPARE(desktop.OpenFileName(&owner, "Generals Tables (*.csf *.str)|*.csf;*.str|"
                                          "Generals .CSF Files (*.csf)|*.csf"),
             QString());
}

// Each dialog starts in the folder it last returned a file from, in a
// later run too.
void TestDesktop::fileDialogsRememberTheirFolders() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("opened") && QDir(dir.path()).mkpath("saved"));
    const QString opened = dir.filePath("opened/a.csf");
    QFile(opened).open(QIODevice::WriteOnly);
    // The saved file is never created; a save dialog accepts a new name.
    const QString saved = dir.filePath("saved/b.csf");
    const QString filter = "Generals .CSF Files (*.csf)|*.csf";
    QMainWindow owner;
    const auto answer = [](const QString& path) {
        WhenModal([path](QWidget* modal) {
            auto* dialog = static_cast<QFileDialog*>(modal);
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    {
        // The first desktop is destroyed at the end of this block, so the next one can learn the
        // folders only from the settings file.
        QtDesktop first;
        answer(opened);
        QCOMPARE(first.OpenFileName(&owner, filter), opened);
        answer(saved);
        QCOMPARE(first.SaveFileName(&owner, QString(), filter), saved);
    }
    QtDesktop next;
    const auto folderShown = [](const QString& folder) {
        WhenModal([folder](QWidget* modal) {
            auto* dialog = static_cast<QFileDialog*>(modal);
            QCOMPARE(dialog->directory().absolutePath(), folder);
            dialog->reject();
        });
    };
    // The open and save dialogs each keep their own folder.
    folderShown(dir.filePath("opened"));
    QCOMPARE(next.OpenFileName(&owner, filter), QString());
    folderShown(dir.filePath("saved"));
    QCOMPARE(next.SaveFileName(&owner, QString(), filter), QString());
}

// A table opened from the command line: Open Reference starts beside it,
// until a dialog has returned a file of its own.
void TestDesktop::fileDialogsStartNearTheFileWorkedOn() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("mod"));
    QtDesktop desktop;
    // Only the folder exists and generals.csf is never created; the dialog still starts in mod.
    desktop.StartDialogsNear(dir.filePath("mod/generals.csf"));
    QMainWindow owner;
    QString shown;
    WhenModal([&](QWidget* modal) {
        shown = static_cast<QFileDialog*>(modal)->directory().absolutePath();
        static_cast<QDialog*>(modal)->reject();
    });
    QCOMPARE(desktop.OpenFileName(&owner, "All Files (*.*)|*.*"), QString());
    QCOMPARE(shown, dir.filePath("mod"));
}

// Save As of an opened "map.str" must not offer to save it as a .csf; a name
// of no listed type keeps the type chosen last.
void TestDesktop::saveDialogStartsOnTheNamesType_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("its own type") << "map.str"
                                  << "Generals .STR Files (*.str *.txt)";
    QTest::newRow("letter case aside") << "MAP.STR"
                                       << "Generals .STR Files (*.str *.txt)";
    QTest::newRow("a second pattern") << "old.txt"
                                      << "Generals .STR Files (*.str *.txt)";
    QTest::newRow("no listed type") << "notes.doc"
                                    << "All Files (*)";
    QTest::newRow("no extension") << "README"
                                  << "All Files (*)";
}

void TestDesktop::saveDialogStartsOnTheNamesType() {
    QFETCH(QString, fileName);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QtDesktop desktop;
    QMainWindow owner;
    // The second description is written with ';' but shown with spaces, as "(*.str *.txt)", and
    // that shown form is what the rows compare against.
    const QString filter = "Generals .CSF Files (*.csf)|*.csf|"
                           "Generals .STR Files (*.str;*.txt)|*.str;*.txt|All Files (*.*)|*.*";
    // The last choice was "All Files".
    WhenModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        dialog->selectNameFilter("All Files (*)");
        dialog->selectFile(dir.filePath("first"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // Saving "first", which has no extension, under All Files makes that the last choice. The rows
    // with no listed type expect the dialog to stay on it.
    QCOMPARE(desktop.SaveFileName(&owner, QString(), filter), dir.filePath("first"));
    QString seen;
    WhenModal([&](QWidget* modal) {
        seen = static_cast<QFileDialog*>(modal)->selectedNameFilter();
        static_cast<QDialog*>(modal)->reject();
    });
    // The suggested name is a full path, and its extension picks the filter the dialog starts on,
    // ignoring letter case.
    QCOMPARE(desktop.SaveFileName(&owner, dir.filePath(fileName), filter), QString());
    QCOMPARE(seen, shown);
}

void TestDesktop::questionsCancelWithEsc_data() {
    QTest::addColumn<bool>("withNo"); // Yes, No and Cancel; else OK and Cancel
    QTest::addColumn<int>("key");
    // Esc must give Cancel, -1, in both kinds of box. Enter presses the default button, which
    // gives Yes or OK, 1.
    QTest::addColumn<int>("answer"); // -1 Cancel, 0 No, 1 Yes or OK
    QTest::newRow("Yes/No/Cancel, Esc") << true << int(Qt::Key_Escape) << -1;
    QTest::newRow("Yes/No/Cancel, Enter") << true << int(Qt::Key_Return) << 1;
    QTest::newRow("OK/Cancel, Esc") << false << int(Qt::Key_Escape) << -1;
    QTest::newRow("OK/Cancel, Enter") << false << int(Qt::Key_Return) << 1;
}

void TestDesktop::questionsCancelWithEsc() {
    QFETCH(bool, withNo);
    QFETCH(int, key);
    QFETCH(int, answer);
    QtDesktop desktop;
    QMainWindow owner;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), withNo ? 3 : 2);
        QCOMPARE(box->text(), "Add them?");
        // The key goes to the box itself, which closes it and lets the Ask call return.
        QTest::keyClick(box, Qt::Key(key));
    });
    if (withNo) {
        const std::optional<bool> said = desktop.AskYesNoCancel(&owner, "Add them?");
        // An empty optional stands for Cancel; otherwise false means No (0) and true means Yes
        // (1).
        QCOMPARE(said ? int(*said) : -1, answer);
    } else {
        QCOMPARE(desktop.AskOkCancel(&owner, "Add them?") ? 1 : -1, answer);
    }
}

void TestDesktop::messageBoxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << true << "Error" << int(QMessageBox::Critical);
    QTest::newRow("information") << false << "Information" << int(QMessageBox::Information);
}

// Each box must have exactly one OK button that is both default and escape button, so Esc closes
// it just as OK does.
void TestDesktop::messageBoxes() {
    QFETCH(bool, error);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QtDesktop desktop;
    QMainWindow owner;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->text(), "Some text");
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->defaultButton()->text(), "OK");
        QCOMPARE(box->escapeButton(), box->defaultButton());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The call returns only after Esc has closed the box opened by WhenModal.
    if (error)
        desktop.ShowError(&owner, "Some text");
    else
        desktop.ShowInformation(&owner, "Some text");
}

// The dialog waits half a second before it shows.
void TestDesktop::progressShowsOnlyWhenLong() {
    // All eleven reports, 0 to 100 in steps of 10, arrive well within half a second. The dialog
    // already exists as a child of the owner but stays hidden, and each Advance returns true
    // because nothing was cancelled.
    QtDesktop desktop;
    QMainWindow owner;
    owner.show();
    const auto progress = desktop.StartProgress(&owner, "Writing");
    for (qint64 done = 0; done <= 100; done += 10)
        QVERIFY(progress->Advance(done, 100));
    QProgressDialog* dialog = owner.findChild<QProgressDialog*>("dlgProgress");
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
}

void TestDesktop::progressCancelStops() {
    QtDesktop desktop;
    QMainWindow owner;
    owner.show();
    const auto progress = desktop.StartProgress(&owner, "Writing the table into game.big...");
    QVERIFY(progress->Advance(0, 100));
    // Waiting 600 ms, past the half-second delay, makes the next report show the dialog.
    QTest::qWait(600);
    QVERIFY(progress->Advance(1, 100));
    QProgressDialog* dialog = owner.findChild<QProgressDialog*>("dlgProgress");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->labelText(), "Writing the table into game.big...");
    // The first push button found in the dialog is checked to be Cancel. After it is clicked, the
    // next Advance returns false, which tells the caller to stop.
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QCOMPARE(cancel->text(), "Cancel");
    cancel->click();
    QVERIFY(!progress->Advance(2, 100));
}

// QTEST_MAIN starts a QApplication for the widgets and runs the slots. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDesktop)
#include "tst_Desktop.moc"

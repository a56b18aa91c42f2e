// Times the editor window on a generated 100,000-entry table: opening it
// and showing its first entry, picking a line, Insert, Delete, a Find Next
// that finds nothing and the name filter. Given tables as arguments, it also
// times opening each of them. Run with QT_QPA_PLATFORM=offscreen, or on a
// desktop. Prints the median of several runs.
#include "Desktop.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"
#include "mCSF.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

constexpr int Entries = 100000;
constexpr int Runs = 7;

// Answers nothing: no question is expected while the commands run.
class SilentDesktop : public IDesktop {
public:
    void ShowError(QWidget*, const QString& text) override {
        qFatal("error: %s", qPrintable(text));
    }
    void ShowInformation(QWidget*, const QString&) override {}
    Answer AskToSaveChanges(QWidget*) override { return Answer::Discard; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    QString OpenFileName(QWidget*, const QString&) override { return QString(); }
    QString SaveFileName(QWidget*, const QString&, const QString&) override { return QString(); }
    void OpenWithShell(const QString&) override {}
};

QString MakeTable(const QTemporaryDir& dir) {
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < Entries; ++i) {
        // Names in an order unlike the sorted one, as in real tables.
        const int scrambled = int((qint64(i) * 7919) % Entries);
        table.AddEntry("OBJECT:Generated" + QByteArray::number(scrambled),
                       QStringLiteral("Value of entry %1\nsecond line").arg(i));
    }
    const QString path = dir.filePath("table.csf");
    table.SaveToFile(path);
    return path;
}

double Median(QList<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A control of the window, by its object name.
template <class T> T* Child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

double Milliseconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    QApplication::processEvents(); // paint what the command changed
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = MakeTable(dir);
    SilentDesktop desktop;
    QList<double> open, pick, insert, remove, findNothing, filter;
    int filtered = 0;
    for (int run = 0; run < Runs; ++run) {
        TfrmMain window(desktop);
        TfrmInsert frmInsert(desktop, &window);
        TfrmNew frmNew(&window);
        TfrmSearch frmSearch(&window);
        window.SetDialogs(&frmInsert, &frmNew, &frmSearch);
        window.show();
        QApplication::processEvents();
        open.append(Milliseconds([&] { window.OpenStartupFile({"verbatel", path}); }));
        auto* list = Child<QListView>(window, "lstItems");
        const QModelIndex middle = list->model()->index(Entries / 2, 0);
        pick.append(Milliseconds([&] { list->setCurrentIndex(middle); }));
        QTimer::singleShot(0, &frmInsert, [&] {
            frmInsert.txtName->setText(QStringLiteral("BENCH:Inserted"));
            frmInsert.Button1->click();
        });
        insert.append(Milliseconds([&] { Child<QAction>(window, "mnuActionInsert")->trigger(); }));
        list->setCurrentIndex(list->model()->index(Entries / 3, 0));
        remove.append(Milliseconds([&] { Child<QAction>(window, "mnuActionDelete")->trigger(); }));
        list->setCurrentIndex(list->model()->index(0, 0));
        QTimer::singleShot(0, &frmSearch, [&] {
            frmSearch.txtFind->setText(QStringLiteral("found nowhere"));
            frmSearch.chkDown->setChecked(true);
            frmSearch.cmdFind->click();
        });
        Child<QAction>(window, "mnuActionFind")->trigger(); // shows "No string found" once
        findNothing.append(
            Milliseconds([&] { Child<QAction>(window, "mnuActionFindNext")->trigger(); }));
        Child<QTabBar>(window, "tTabs")->setCurrentIndex(1); // the filter panel shown
        auto* filterBox = Child<QLineEdit>(window, "txtFind");
        filter.append(Milliseconds([&] {
            filterBox->setText(QStringLiteral("generated1"));
            emit filterBox->textEdited(filterBox->text());
        }));
        filtered = Child<QListWidget>(window, "lstFind")->count();
        if (window.Table().LabelCount() != Entries)
            qFatal("the table does not hold what the commands left");
    }
    QTextStream out(stdout);
    out << "window: " << Entries << " entries; median of " << Runs << " runs\n";
    out << QString::asprintf("open and show first entry %9.2f ms\n", Median(open));
    out << QString::asprintf("pick a line               %9.2f ms\n", Median(pick));
    out << QString::asprintf("Insert                    %9.2f ms\n", Median(insert));
    out << QString::asprintf("Delete                    %9.2f ms\n", Median(remove));
    out << QString::asprintf("Find Next, nothing found  %9.2f ms\n", Median(findNothing));
    out << QString::asprintf("name filter               %9.2f ms (%d names)\n", Median(filter),
                             filtered);
    for (const QString& table : QApplication::arguments().mid(1)) {
        QList<double> times;
        for (int run = 0; run < Runs; ++run) {
            TfrmMain window(desktop);
            window.show();
            QApplication::processEvents();
            times.append(Milliseconds([&] { window.OpenStartupFile({"verbatel", table}); }));
        }
        out << QString::asprintf("open %s %9.2f ms\n", qPrintable(table), Median(times));
    }
    return 0;
}

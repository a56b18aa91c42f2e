// Times the editor window on a generated table (100,000 entries, or as many
// as --entries says; names in random order, values in several scripts):
// opening it and showing its first entry, picking a line, Insert, Delete of
// one line and of 1,000 highlighted lines, Undo and Redo of that, a Find Next
// that finds nothing and the list's text filter. Given tables
// as arguments, it also times opening each of them. Run with
// QT_QPA_PLATFORM=offscreen, or on a desktop. Prints medians with their
// minimum and maximum.
#include "Generate.h"
#include "WindowBench.h"
#include "mCSF.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// Highlights every step-th line, count of them.
void HighlightLines(QAbstractItemView* list, int count, int step) {
    QItemSelection lines;
    for (int i = 0; i < count; ++i)
        lines.select(list->model()->index(i * step, 0), list->model()->index(i * step, 0));
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::NoUpdate);
    list->selectionModel()->select(lines, QItemSelectionModel::ClearAndSelect);
}

struct Figures {
    QList<double> open, pick, insert, insertAgain, remove, removeMany, undoMany, redoMany,
        findNothing, filter;
    int filtered = 0;
};

void RunOnce(const QString& path, int entries, Figures& figures) {
    TBenchWindow bench;
    TfrmMain& window = bench.window;
    TfrmInsert& frmInsert = bench.frmInsert;
    TfrmSearch& frmSearch = bench.frmSearch;
    window.show();
    QApplication::processEvents();
    figures.open.append(Milliseconds([&] { window.OpenStartupFile({"verbatel", path}); }));
    auto* list = Child<QAbstractItemView>(window, "lstItems");
    const QModelIndex middle = list->model()->index(entries / 2, 0);
    figures.pick.append(Milliseconds([&] { list->setCurrentIndex(middle); }));
    QTimer::singleShot(0, &frmInsert, [&] {
        Child<QLineEdit>(frmInsert, "txtName")->setText(QStringLiteral("BENCH:Inserted"));
        Child<QPushButton>(frmInsert, "cmdAdd")->click();
    });
    figures.insert.append(
        Milliseconds([&] { Child<QAction>(window, "mnuActionInsert")->trigger(); }));
    // The first lookup by name builds the name index; the next Insert shows the command alone.
    QTimer::singleShot(0, &frmInsert, [&] {
        Child<QLineEdit>(frmInsert, "txtName")->setText(QStringLiteral("BENCH:Inserted again"));
        Child<QPushButton>(frmInsert, "cmdAdd")->click();
    });
    figures.insertAgain.append(
        Milliseconds([&] { Child<QAction>(window, "mnuActionInsert")->trigger(); }));
    list->setCurrentIndex(list->model()->index(entries / 3, 0));
    figures.remove.append(
        Milliseconds([&] { Child<QAction>(window, "mnuActionDelete")->trigger(); }));
    HighlightLines(list, 1000, entries / 1000 - 1);
    figures.removeMany.append(
        Milliseconds([&] { Child<QAction>(window, "mnuActionDelete")->trigger(); }));
    figures.undoMany.append(
        Milliseconds([&] { Child<QAction>(window, "mnuEditUndo")->trigger(); }));
    figures.redoMany.append(
        Milliseconds([&] { Child<QAction>(window, "mnuEditRedo")->trigger(); }));
    list->setCurrentIndex(list->model()->index(0, 0));
    QTimer::singleShot(0, &frmSearch, [&] {
        Child<QLineEdit>(frmSearch, "txtFind")->setText(QStringLiteral("found nowhere"));
        Child<QRadioButton>(frmSearch, "optDown")->setChecked(true);
        Child<QPushButton>(frmSearch, "cmdFind")->click();
    });
    Child<QAction>(window, "mnuActionFind")->trigger(); // says once that nothing was found
    figures.findNothing.append(
        Milliseconds([&] { Child<QAction>(window, "mnuActionFindNext")->trigger(); }));
    auto* filterBox = Child<QLineEdit>(window, "txtFilter");
    figures.filter.append(Milliseconds([&] { filterBox->setText(QStringLiteral("tank1")); }));
    figures.filtered = list->model()->rowCount();
    if (window.Table().LabelCount() != entries + 1 - 1000)
        qFatal("the table does not hold what the commands left");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ScratchSettings settings;
    QStringList tables = QApplication::arguments().mid(1);
    int entries = 100000;
    if (tables.size() >= 2 && tables[0] == "--entries") {
        entries = tables[1].toInt();
        tables = tables.mid(2);
    }
    const int runs = entries >= 1000000 ? 3 : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csf");
    Generate::GenerateTable(entries, 20261216).SaveToFile(path);
    Figures figures;
    for (int run = 0; run < runs; ++run)
        RunOnce(path, entries, figures);
    QTextStream out(stdout);
    out << "window: " << entries << " entries; median [min .. max] of " << runs << " runs\n";
    out << "open, first in this process     " << Figure({figures.open.first()}) << "\n";
    out << "open and show first entry       " << Figure(figures.open) << "\n";
    out << "pick a line                     " << Figure(figures.pick) << "\n";
    out << "Insert (builds the name index)  " << Figure(figures.insert) << "\n";
    out << "Insert again                    " << Figure(figures.insertAgain) << "\n";
    out << "Delete one line                 " << Figure(figures.remove) << "\n";
    out << "Delete 1,000 highlighted lines  " << Figure(figures.removeMany) << "\n";
    out << "Undo of that                    " << Figure(figures.undoMany) << "\n";
    out << "Redo of that                    " << Figure(figures.redoMany) << "\n";
    out << "Find Next, nothing found        " << Figure(figures.findNothing) << "\n";
    out << "text filter \"tank1\"            " << Figure(figures.filter) << " (" << figures.filtered
        << " lines)\n";
    SilentDesktop desktop;
    for (const QString& table : tables) {
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            TfrmMain window(desktop);
            window.show();
            QApplication::processEvents();
            times.append(Milliseconds([&] { window.OpenStartupFile({"verbatel", table}); }));
        }
        out << "open " << table << " " << Figure(times) << "\n";
    }
    return 0;
}

// Times sorting the entry list by its columns on generated tables (7,000,
// 100,000 and 1,000,000 entries, or the counts given), the table's own
// copy open as the reference: the list's model alone (TEntryModel::sort),
// and in the window as a click on a column's header sorts it (the filter's
// mapping and the view laid out again included). Beside them, the plain
// work: the same value keys (decoded and case-folded) made one by one into
// strings, and sorted with std::sort. Run with QT_QPA_PLATFORM=offscreen,
// or on a desktop. Prints medians with their minimum and maximum.
#include "EntryModel.h"
#include "EntryView.h"
#include "Generate.h"
#include "Settings.h"
#include "WindowBench.h"
#include "fMain.h"
#include "mDocument.h"
#include "mReview.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int Runs = 5;

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

void Print(const char* what, const QList<double>& times) {
    Out() << QString::asprintf("  %-44s", what) << Figure(times) << Qt::endl;
}

// The plain work: every value decoded and folded into a string of its own,
// then the strings sorted.
void PlainSort(const TCSF& table, QList<double>& keysTimes, QList<double>& sortTimes) {
    std::vector<std::u16string> keys;
    keysTimes.append(Milliseconds([&] {
        keys.resize(size_t(table.LabelCount()));
        QString value;
        for (int p = 1; p <= table.LabelCount(); ++p) {
            table.ValueInto(p, value);
            std::u16string& key = keys[size_t(p - 1)];
            key.resize(size_t(value.size()));
            for (qsizetype i = 0; i < value.size(); ++i)
                key[size_t(i)] = char16_t(QChar::toCaseFolded(value[i].unicode()));
        }
    }));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    sortTimes.append(Milliseconds([&] {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[size_t(a)] != keys[size_t(b)] ? keys[size_t(a)] < keys[size_t(b)] : a < b;
        });
    }));
}

void RunModel(const QString& path) {
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(path);
    review.OpenReference(path);
    TEntryModel model(review);
    struct Sort {
        const char* what;
        int column;
        Qt::SortOrder order;
    };
    const Sort sorts[] = {
        {"model: by value", TEntryModel::ValueColumn, Qt::AscendingOrder},
        {"model: by value, the other way", TEntryModel::ValueColumn, Qt::DescendingOrder},
        {"model: by reference", TEntryModel::ReferenceColumn, Qt::AscendingOrder},
        {"model: by state", TEntryModel::StateColumn, Qt::AscendingOrder},
        {"model: by label (the first order)", TEntryModel::LabelColumn, Qt::AscendingOrder},
        {"model: by label, the other way", TEntryModel::LabelColumn, Qt::DescendingOrder}};
    QList<double> times[std::size(sorts)];
    for (int run = 0; run < Runs; ++run)
        for (size_t s = 0; s < std::size(sorts); ++s)
            times[s].append(Milliseconds([&] { model.sort(sorts[s].column, sorts[s].order); }));
    for (size_t s = 0; s < std::size(sorts); ++s)
        Print(sorts[s].what, times[s]);
}

void RunWindow(const QString& path) {
    SilentDesktop desktop;
    TfrmMain window(desktop);
    window.OpenStartupFile({QStringLiteral("verbatel"), path});
    window.resize(1400, 975);
    window.show();
    QApplication::processEvents();
    QHeaderView* header = Child<TEntryView>(window, "lstItems")->horizontalHeader();
    QList<double> byValue, byLabel;
    for (int run = 0; run < Runs; ++run) {
        byValue.append(Milliseconds(
            [&] { header->setSortIndicator(TEntryModel::ValueColumn, Qt::AscendingOrder); }));
        byLabel.append(Milliseconds(
            [&] { header->setSortIndicator(TEntryModel::LabelColumn, Qt::AscendingOrder); }));
    }
    Print("window: a click on Value", byValue);
    Print("window: a click on Label", byLabel);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir folder;
    Settings::UseFile(folder.filePath(QStringLiteral("settings.ini")));
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLatin1(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {7000, 100000, 1000000};
    for (int count : counts) {
        const QString path = folder.filePath(QStringLiteral("t%1.csf").arg(count));
        {
            const TCSF table = Generate::GenerateTable(count, 20261217);
            table.SaveToFile(path);
            QList<double> keys, sorted;
            for (int run = 0; run < (count >= 1000000 ? 2 : Runs); ++run)
                PlainSort(table, keys, sorted);
            Out() << count << " entries (" << Runs << " runs each, the plain sort "
                  << (count >= 1000000 ? 2 : Runs) << ")" << Qt::endl;
            Print("plain: value keys decoded and folded", keys);
            Print("plain: std::sort of those keys", sorted);
        }
        RunModel(path);
        RunWindow(path);
    }
    return 0;
}

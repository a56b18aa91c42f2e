// Times the entry list's first order (mNameOrder::Sort, as a table opens)
// on tables read from their bytes: the generated table, and the names of
// real tables given on the command line repeated to the same size, as they
// are (every name shared by many entries) and with a number after each
// (long shared prefixes, every name its own). Beside it, the least any
// order by name costs: a plain copy of every name into one buffer, in table
// order. Each with the memory the sort takes beyond the table while it runs
// (the peak resident memory, in bytes per entry, the result included).
// Prints medians with their minimum and maximum.
//
//   bench_nameorder [--sample FILE.csf ...] [ENTRIES ...]   (default: 7000 1000000)
#include "Generate.h"
#include "mCSF.h"
#include "mNameOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int Runs = 7;

double Milliseconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

void Print(const char* what, QList<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("  %-40s %9.2f ms  [%9.2f .. %9.2f]\n", what, times[times.size() / 2],
                times.first(), times.last());
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 where there is none.
qint64 StatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// How far above what it held before the process's resident memory rose
// while run ran, in KiB: the memory left free is given back and the peak
// reset first, where the system allows.
qint64 PeakGrowthKiB(const std::function<void()>& run) {
#if defined(__GLIBC__)
    malloc_trim(0); // what earlier tables left free goes back, out of the count
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = StatusKiB("VmRSS");
    run();
    return StatusKiB("VmHWM") - before;
}

void Run(const char* what, const TCSF& table) {
    const int count = table.LabelCount();
    std::printf("%s: %d entries, %d runs\n", what, count, Runs);
    // The peak first, in a process that has not yet held the sort's memory.
    qint64 growth = 0;
    {
        TNameOrder order;
        growth = PeakGrowthKiB([&] { order = mNameOrder::Sort(table); });
    }
    QList<double> copyTimes, sortTimes;
    for (int run = 0; run < Runs; ++run) {
        QByteArray names;
        copyTimes.append(Milliseconds([&] {
            for (int i = 1; i <= count; ++i)
                names.append(table.NameView(i));
        }));
        TNameOrder order;
        sortTimes.append(Milliseconds([&] { order = mNameOrder::Sort(table); }));
    }
    Print("plain: every name copied into one buffer", copyTimes);
    Print("mNameOrder::Sort", sortTimes);
    std::printf("  %-40s %9lld KiB  (%.1f bytes an entry)\n", "peak memory of the sort, result in",
                growth, count > 0 ? double(growth) * 1024 / count : 0.0);
}

// The table read back from its bytes, as a file is opened.
TCSF FromBytes(const TCSF& built) {
    TCSF table;
    table.LoadFromBytes(built.ToBytes());
    return table;
}

// count entries with the names and values of samples in turn, numbered
// after the name or not.
TCSF Repeated(const std::vector<TCSF>& samples, int count, bool numbered) {
    TCsfBuilder builder;
    int made = 0;
    while (made < count) {
        for (const TCSF& sample : samples) {
            for (int i = 1; i <= sample.LabelCount() && made < count; ++i, ++made) {
                QByteArray name = sample.GetName(i);
                if (numbered)
                    name += QByteArray::number(made);
                builder.StartLabel(name);
                builder.AppendValue(sample.Value(i));
                builder.FinishLabel(true);
            }
        }
    }
    TCSF table;
    builder.MakeTable(0, table);
    return table;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    std::vector<TCSF> samples;
    QList<int> counts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sample") && i + 1 < arguments.size()) {
            TCSF sample;
            if (!sample.LoadFromFile(arguments[++i], 0) || sample.LabelCount() == 0) {
                std::fprintf(stderr, "bench_nameorder: %s is not a table with entries\n",
                             qPrintable(arguments[i]));
                return 1;
            }
            samples.push_back(std::move(sample));
        } else {
            counts.append(arguments[i].toInt());
        }
    }
    if (counts.isEmpty())
        counts = {7000, 1000000};
    for (int count : counts) {
        Run("generated", FromBytes(Generate::GenerateTable(count, 20261217)));
        if (!samples.empty()) {
            Run("sample names repeated", Repeated(samples, count, false));
            Run("sample names numbered", Repeated(samples, count, true));
        }
    }
    return 0;
}

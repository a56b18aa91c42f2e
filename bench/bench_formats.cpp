// Times the text formats on generated tables (100,000 and 1,000,000 entries
// unless told): reading and writing .str (UTF-8 and one byte a character),
// PO and CSV beside loading the .csf, each beside the machine's limits (a
// plain read of the same file, a plain durable write of the same bytes), and
// verbatel-cli diff of two tables. Figures are medians with their minimum and
// maximum; ratios are of medians, and "paired" ratios the median of each
// run's ratio to a .csf load run just after it. Warm: runs in this process, files in the page
// cache. Fresh: each run a new process that does one thing.
//
//   bench_formats [ENTRIES ...]
//   bench_formats --fresh STEP FILE      (run by bench_formats itself)
#include "Generate.h"
#include "PlainRead.h"
#include "mCSF.h"
#include "mCSV.h"
#include "mFormats.h"
#include "mPO.h"
#include "mSTR.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Timing {
    double median = 0, min = 0, max = 0; // milliseconds
};

Timing Summarize(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.first(), ms.last()};
}

double Milliseconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

Timing TimeRuns(int runs, const std::function<void()>& run) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.append(Milliseconds(run));
    return Summarize(ms);
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_formats: %s\n", what);
    std::exit(1);
}

// Runs a and b in turn: a's times, and the ratio a/b of each pair, which the
// machine's speed drifting between runs does not move.
struct TPaired {
    Timing times;
    Timing ratios;
};

TPaired Paired(int runs, const std::function<double()>& a, const std::function<double()>& b) {
    QList<double> times;
    QList<double> ratios;
    for (int i = 0; i < runs; ++i) {
        times.append(a());
        ratios.append(times.last() / b());
    }
    return {Summarize(times), Summarize(ratios)};
}

void ReportRatio(const Timing& ratio, const char* baseName) {
    const QByteArray what = QByteArray("  paired with ") + baseName;
    std::printf("  %-44s %9.2fx    (%.2f .. %.2f)\n", what.constData(), ratio.median, ratio.min,
                ratio.max);
}

void Report(const char* what, const Timing& t, double base = 0, const char* baseName = "") {
    std::printf("  %-44s %9.1f ms  (%.1f .. %.1f)", what, t.median, t.min, t.max);
    if (base > 0)
        std::printf("  %5.2fx %s", t.median / base, baseName);
    std::printf("\n");
}

// write, fdatasync and close: what a durable save cannot go below.
void PlainDurableWrite(const QByteArray& bytes, const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fdatasync(fd) != 0)
        Fail("plain write failed");
    ::close(fd);
}

const TTableFormat& Format(const char* name) {
    return *mFormats::ByName(QString::fromLatin1(name));
}

struct TStep {
    const char* name;
    const char* format;
    bool save;
};
const TStep Steps[] = {{"csf-load", "csf", false}, {"str-load", "str", false},
                       {"str-save", "str", true},  {"po-load", "po", false},
                       {"po-save", "po", true},    {"csv-load", "csv", false},
                       {"csv-save", "csv", true}};

QString PathFor(const QTemporaryDir& dir, const TTableFormat& format, const char* stem = "table") {
    return dir.filePath(QString::fromLatin1(stem) + u'.' + format.Name());
}

// One step in this fresh process; prints its nanoseconds.
int RunFresh(const QString& stepName, const QString& csf) {
    for (const TStep& step : Steps) {
        if (stepName != QLatin1String(step.name))
            continue;
        const TTableFormat& format = Format(step.format);
        QString path = csf;
        path.replace(QStringLiteral(".csf"), u'.' + format.Name());
        TCSF table;
        if (step.save && !table.LoadFromFile(csf, 0))
            Fail("cannot load the table");
        QElapsedTimer timer;
        timer.start();
        if (step.save)
            format.Write(table, path + QStringLiteral(".out"));
        else
            format.Read(path, table);
        std::printf("%lld\n", timer.nsecsElapsed());
        return 0;
    }
    Fail("unknown step");
}

Timing Fresh(const char* step, const QString& csf, int runs) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--fresh"), QString::fromLatin1(step), csf});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            Fail("a fresh child failed");
        ms.append(child.readAllStandardOutput().trimmed().toDouble() / 1e6);
    }
    return Summarize(ms);
}

// verbatel-cli diff of two tables, a whole process each run.
Timing DiffProcess(const QString& a, const QString& b, int runs, int& exitCode) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        ms.append(Milliseconds([&] {
            diff.start(QStringLiteral(VERBATEL_CLI), {QStringLiteral("diff"), a, b});
            if (!diff.waitForFinished(-1))
                Fail("diff did not finish");
        }));
        exitCode = diff.exitCode();
    }
    return Summarize(ms);
}

void Bench(int entries) {
    const int runs = entries > 200000 ? 3 : 5;
    QTemporaryDir dir;
    const TCSF table = Generate::GenerateTable(entries, 20261216);
    const QString csf = PathFor(dir, Format("csf"));
    table.SaveToFile(csf);
    for (const char* name : {"str", "gamestr", "po", "csv"})
        Format(name).Write(table, PathFor(dir, Format(name)));
    std::printf("%d entries (.csf %lld bytes), %d runs each\n", entries,
                qint64(PlainRead(QFile::encodeName(csf)).size()), runs);

    TCSF loaded;
    const Timing csfLoad = TimeRuns(runs, [&] { loaded.LoadFromFile(csf, 0); });
    std::printf(" warm, reading\n");
    Report("LoadFromFile .csf", csfLoad);
    for (const char* name : {"str", "gamestr", "po", "csv"}) {
        const TTableFormat& format = Format(name);
        const QString path = PathFor(dir, format);
        const Timing read = TimeRuns(runs, [&] { PlainRead(QFile::encodeName(path)); });
        const TPaired load = Paired(
            runs, [&] { return Milliseconds([&] { format.Read(path, loaded); }); },
            [&] { return Milliseconds([&] { loaded.LoadFromFile(csf, 0); }); });
        if (loaded.LabelCount() != entries)
            Fail("a text form lost entries");
        std::printf("   .%s (%lld bytes)\n", name, qint64(QFile(path).size()));
        Report("plain read of the file (limit)", read);
        Report("read into a table", load.times, csfLoad.median, "loading the .csf");
        ReportRatio(load.ratios, "a .csf load, run by run");
    }
    std::printf(" warm, writing\n");
    for (const char* name : {"csf", "str", "gamestr", "po", "csv"}) {
        const TTableFormat& format = Format(name);
        const QString path = PathFor(dir, format, "written");
        const QByteArray bytes = PlainRead(QFile::encodeName(PathFor(dir, format)));
        std::printf("   .%s\n", name);
        Report("write + fdatasync of the same bytes (limit)",
               TimeRuns(runs, [&] { PlainDurableWrite(bytes, path + ".plain"); }));
        const TPaired save = Paired(
            runs, [&] { return Milliseconds([&] { format.Write(table, path); }); },
            [&] { return Milliseconds([&] { loaded.LoadFromFile(csf, 0); }); });
        Report("written from the table", save.times, csfLoad.median, "loading the .csf");
        ReportRatio(save.ratios, "a .csf load, run by run");
    }
    std::printf(" fresh process, one step each\n");
    const Timing freshCsf = Fresh("csf-load", csf, runs);
    Report("csf-load", freshCsf);
    for (const TStep& step : Steps) {
        if (&Format(step.format) == &mFormats::Csf())
            continue;
        const TPaired fresh = Paired(
            runs, [&] { return Fresh(step.name, csf, 1).median; },
            [&] { return Fresh("csf-load", csf, 1).median; });
        Report(step.name, fresh.times, freshCsf.median, "fresh .csf load");
        ReportRatio(fresh.ratios, "a fresh .csf load, run by run");
    }
    // A second table: every hundredth value changed, 1% of the labels gone, as many new.
    TCSF other;
    other.LoadFromFile(csf, 0);
    QList<int> gone;
    for (int i = 1; i <= entries; i += 100) {
        other.SetValue(i, QStringLiteral("changed"));
        if (i + 1 <= entries)
            gone.append(i + 1);
    }
    other.DeleteEntries(gone);
    for (int i = 0; i < gone.size(); ++i)
        other.AddEntry("NEW:Label" + QByteArray::number(i), QStringLiteral("new"));
    const QString b = PathFor(dir, mFormats::Csf(), "other");
    other.SaveToFile(b);
    int exitCode = -1;
    std::printf(" verbatel-cli diff, whole process\n");
    Report("diff of two tables (3% of lines differ)", DiffProcess(csf, b, runs, exitCode),
           freshCsf.median, "fresh .csf load");
    Report("diff of a table with itself", DiffProcess(csf, csf, runs, exitCode), freshCsf.median,
           "fresh .csf load");
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--fresh"))
        return RunFresh(args[1], args[2]);
    QList<int> sizes;
    for (const QString& arg : args)
        sizes.append(arg.toInt());
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    for (int entries : sizes)
        Bench(entries);
    return 0;
}

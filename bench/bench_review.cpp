// Times a translation against its reference on generated tables (100,000
// entries each unless told): opening the reference (reading it and pairing
// its labels with the table's), the states of every label, and every check,
// each beside a plain read of the reference's file into a new buffer, the
// least that opening it can cost. Every figure is the median, minimum and
// maximum of several runs, in a warm process and in fresh ones.
//
//   bench_review [ENTRIES]
//   bench_review --fresh TABLE REFERENCE   (run by bench_review itself)
#include "Generate.h"
#include "PlainRead.h"
#include "ReviewPair.h"
#include "mCSF.h"
#include "mChecks.h"
#include "mStates.h"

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
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Wall-clock milliseconds, and the thread's processor time beside them: on
// a machine others share, the second shows what a run cost without the
// time it waited for a processor.
struct Timing {
    double median = 0, min = 0, max = 0; // wall clock, milliseconds
    double cpu = 0;                      // median processor time, milliseconds
};

Timing Summarize(QList<double> ms, QList<double> cpu = {}) {
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return Timing{ms[ms.size() / 2], ms.first(), ms.last(),
                  cpu.isEmpty() ? 0 : cpu[cpu.size() / 2]};
}

using Step = std::function<void()>;

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timing TimeRuns(int runs, const Step& prepare, const Step& run) {
    QList<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        const double cpuStart = ThreadMilliseconds();
        timer.start();
        run();
        ms.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(ThreadMilliseconds() - cpuStart);
    }
    return Summarize(ms, cpu);
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_review: %s\n", what);
    std::abort();
}

void Report(const char* what, const Timing& t, double limit, const char* limitName) {
    std::printf("  %-48s %8.2f ms [%8.2f .. %8.2f]", what, t.median, t.min, t.max);
    if (t.cpu > 0)
        std::printf(" cpu %7.2f", t.cpu);
    if (limit > 0)
        std::printf("  %6.2fx %s", t.median / limit, limitName);
    std::printf("\n");
    std::fflush(stdout);
}

struct TReview {
    TStateCounts counts;
    qsizetype problems = 0;
};

TReview StatesAndChecks(const TCSF& table, const TCSF& reference, const TReferenceMatch& match,
                        const TMarks& marks) {
    return {mStates::CountStates(table, reference, match, marks),
            mChecks::CheckTable(table, &reference, &match).size()};
}

// What the window does for each line: its state and its problems.
qsizetype PerEntry(const TCSF& table, const TCSF& reference, const TReferenceMatch& match,
                   const TMarks& marks) {
    qsizetype seen = 0;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const int r = match.ReferenceOf(i);
        seen +=
            qsizetype(r ? mStates::StateAt(table, i, reference, match, marks) : TState::OnlyHere);
        seen += mChecks::CheckEntry(table, i, &reference, r).size();
    }
    return seen;
}

// The child's part: in a fresh process with the table loaded, the first
// plain read of the reference, opening it, then the states and checks.
// Prints the three in milliseconds, each as wall clock and processor time.
int Fresh(const char* tablePath, const char* referencePath) {
    TCSF table, reference;
    if (!table.LoadFromFile(QString::fromLocal8Bit(tablePath), 0))
        Fail("the table did not load");
    QByteArray bytes;
    TReferenceMatch match;
    TReview review;
    const Timing read = TimeRuns(
        1, [] {}, [&] { bytes = PlainRead(referencePath); });
    const Timing open = TimeRuns(
        1, [] {},
        [&] {
            if (!reference.LoadFromFile(QString::fromLocal8Bit(referencePath), 0))
                Fail("the reference did not load");
            match.Match(table, reference);
        });
    const Timing check = TimeRuns(
        1, [] {}, [&] { review = StatesAndChecks(table, reference, match, TMarks()); });
    std::printf("%f %f %f %f %f %f\n", read.median, read.cpu, open.median, open.cpu, check.median,
                check.cpu);
    return bytes.isEmpty() || review.counts.translated == 0 ? 1 : 0;
}

int Run(int entries, const QTemporaryDir& dir) {
    const int runs = entries >= 1000000 ? 5 : 9;
    const QString tablePath = dir.filePath("table.csf"), referencePath = dir.filePath("ref.csf");
    Generate::GeneratePair(entries, tablePath, referencePath);
    TCSF table, reference;
    if (!table.LoadFromFile(tablePath, 0) || !reference.LoadFromFile(referencePath, 0))
        Fail("the generated tables did not load");
    TReferenceMatch match;
    match.Match(table, reference);
    TMarks marks;
    for (int i = 1; i <= table.LabelCount(); i += 100)
        marks.Mark(table.GetName(i));
    const TReview review = StatesAndChecks(table, reference, match, marks);
    std::printf(
        "bench_review: table of %d labels (%lld bytes), reference of %d (%lld bytes),"
        " %d runs per figure\n"
        "  translated %d, untranslated %d, missing %d, only here %d; %lld problems\n"
        "  figures: wall-clock median [min .. max] and processor-time median in ms; ratios are of"
        " wall-clock medians\n",
        table.LabelCount(), static_cast<long long>(QFile(tablePath).size()), reference.LabelCount(),
        static_cast<long long>(QFile(referencePath).size()), runs, review.counts.translated,
        review.counts.untranslated, review.counts.missing, review.counts.onlyHere,
        static_cast<long long>(review.problems));

    std::printf("warm (same process, files in the page cache, the table indexed)\n");
    QByteArray bytes;
    const Timing read = TimeRuns(
        runs, [&] { bytes = QByteArray(); },
        [&] { bytes = PlainRead(QFile::encodeName(referencePath)); });
    Report("plain read of the reference (limit)", read, 0, "");
    const Timing load = TimeRuns(
        runs, [&] { reference.ResetTable(); }, [&] { reference.LoadFromFile(referencePath, 0); });
    Report("reference LoadFromFile", load, read.median, "plain read");
    const Timing matching = TimeRuns(
        runs, [] {}, [&] { match.Match(table, reference); });
    Report("TReferenceMatch::Match (reference indexed)", matching, read.median, "plain read");
    const Timing open = TimeRuns(
        runs, [&] { reference.ResetTable(); },
        [&] {
            reference.LoadFromFile(referencePath, 0);
            match.Match(table, reference);
        });
    Report("opening: LoadFromFile + Match", open, read.median, "plain read");
    const Timing states = TimeRuns(
        runs, [] {}, [&] { mStates::CountStates(table, reference, match, marks); });
    Report("CountStates", states, read.median, "plain read");
    const Timing checks = TimeRuns(
        runs, [] {}, [&] { mChecks::CheckTable(table, &reference, &match); });
    Report("CheckTable", checks, read.median, "plain read");
    Report("CountStates + CheckTable",
           TimeRuns(
               runs, [] {}, [&] { StatesAndChecks(table, reference, match, marks); }),
           read.median, "plain read");
    Report("per entry: StateAt + CheckEntry",
           TimeRuns(
               runs, [] {}, [&] { PerEntry(table, reference, match, marks); }),
           read.median, "plain read");

    const int processes = runs;
    QList<double> figures[6];
    for (int i = 0; i < processes; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--fresh"), tablePath, referencePath});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            Fail("the fresh child failed");
        const QList<QByteArray> ms = child.readAllStandardOutput().trimmed().split(' ');
        if (ms.size() != 6)
            Fail("the fresh child printed no figures");
        for (int f = 0; f < 6; ++f)
            figures[f].append(ms[f].toDouble());
    }
    std::printf("fresh process (%d processes; the table loaded first, untimed; files in the page"
                " cache)\n",
                processes);
    const Timing limit = Summarize(figures[0], figures[1]);
    Report("first plain read of the reference (limit)", limit, 0, "");
    Report("opening: LoadFromFile + Match (table unindexed)", Summarize(figures[2], figures[3]),
           limit.median, "plain read");
    Report("CountStates + CheckTable", Summarize(figures[4], figures[5]), limit.median,
           "plain read");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::string_view(argv[1]) == "--fresh")
        return Fresh(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    bool ok = argc < 2;
    const int entries = ok ? 100000 : QByteArray(argv[1]).toInt(&ok);
    if (!ok || entries < 1) {
        std::fprintf(stderr, "usage: bench_review [ENTRIES]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("cannot make a temporary folder");
    return Run(entries, dir);
}

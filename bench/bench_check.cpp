// Times "verbatel-cli check TABLE --reference REF" as whole processes on a
// generated translation and its reference (ReviewPair.h; 100,000 and
// 1,000,000 labels each unless told), beside the least such a process can
// cost: "cat TABLE REF > /dev/null", and a fresh process that only loads
// the two tables. Every figure is the median [min .. max] of the wall clock
// and the median processor time (user + system) of the process, over 7
// runs (5 from 500,000 labels on) after one warm-up, the files in the page
// cache; ratios are of medians. The tables are loaded twice: read one
// after the other into fresh memory (as the window opens a table) and
// mapped both at the same time (as check loads them). Last, each size
// against the first: the check should take as many times longer as it has
// entries more.
//
//   bench_check [ENTRIES ...]   (VERBATEL_CLI=PROGRAM times another build of verbatel-cli)
//   bench_check --write ENTRIES TABLE REFERENCE   (the pair alone, to profile by hand)
//   bench_check --load|--map TABLE REFERENCE   (run by bench_check itself)
#include "ReviewPair.h"
#include "mCSF.h"
#include "mGlobal.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_check: %s\n", what);
    std::exit(1);
}

struct TRun {
    double wall = 0; // milliseconds
    double cpu = 0;  // user + system, milliseconds
    int exitCode = 0;
};

double Milliseconds(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

double NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One whole process, its standard output into outPath, its processor time
// as the kernel counts it.
TRun Spawn(const std::vector<QByteArray>& command, const char* outPath = "/dev/null") {
    std::vector<char*> argv;
    for (const QByteArray& arg : command)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const double start = NowMilliseconds();
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        Fail("cannot start a process");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        Fail("a process did not end normally");
    TRun run;
    run.wall = NowMilliseconds() - start;
    run.cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.exitCode = WEXITSTATUS(status);
    return run;
}

struct TTiming {
    double median = 0, min = 0, max = 0; // wall clock
    double cpu = 0;                      // median
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One warm-up, then runs timed runs; every exit code must be one of those allowed.
TTiming Measure(int runs, const std::vector<QByteArray>& command, int allowedA = 0,
                int allowedB = 0) {
    std::vector<double> wall, cpu;
    for (int i = 0; i <= runs; ++i) {
        const TRun run = Spawn(command);
        if (run.exitCode != allowedA && run.exitCode != allowedB)
            Fail("a process failed");
        if (i == 0)
            continue;
        wall.push_back(run.wall);
        cpu.push_back(run.cpu);
    }
    return {Median(wall), *std::min_element(wall.begin(), wall.end()),
            *std::max_element(wall.begin(), wall.end()), Median(cpu)};
}

void Report(const char* what, const TTiming& t) {
    std::printf("  %-46s %9.1f ms [%8.1f .. %8.1f]  cpu %9.1f ms\n", what, t.median, t.min, t.max,
                t.cpu);
}

// How busy the machine was: the figures mean most on a quiet one.
double LoadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

void Ratio(const char* what, double a, double b) {
    std::printf("  %-46s %9.2fx\n", what, a / b);
}

// The child's part: both tables loaded, nothing else; read one after the
// other into fresh memory, as a table is opened, or mapped at the same
// time, as check loads them.
int LoadOnly(const char* tablePath, const char* referencePath, bool mapped) {
    TCSF table, reference;
    const QString paths[] = {QString::fromLocal8Bit(tablePath),
                             QString::fromLocal8Bit(referencePath)};
    TCSF* tables[] = {&table, &reference};
    bool loaded[] = {false, false};
    mGlobal::RunOnThreads(mapped ? 2 : 1, [&](unsigned worker) {
        for (unsigned k = worker; k < 2; k += mapped ? 2 : 1)
            loaded[k] =
                mapped ? tables[k]->MapFromFile(paths[k]) : tables[k]->LoadFromFile(paths[k], 0);
    });
    if (!loaded[0] || !loaded[1])
        Fail("the tables did not load");
    return table.LabelCount() > 0 && reference.LabelCount() > 0 ? 0 : 1;
}

// The problems check reports, by kind, as "blanks 12, empty 3, ...".
QByteArray KindsReported(const QString& outPath) {
    QFile file(outPath);
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read the check's output");
    QMap<QByteArray, qsizetype> counts;
    qsizetype lines = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        ++counts[fields[1]];
        ++lines;
    }
    QByteArray text = QByteArray::number(lines) + " problems:";
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        text += ' ' + it.key() + ' ' + QByteArray::number(it.value()) + ',';
    text.chop(1);
    return text;
}

struct TSize {
    int entries = 0;
    TTiming cat, load, map, check;
};

TSize Bench(int entries, const QTemporaryDir& dir) {
    const int runs = entries >= 500000 ? 5 : 7;
    const QString tablePath = dir.filePath(QStringLiteral("table.csf"));
    const QString referencePath = dir.filePath(QStringLiteral("reference.csf"));
    Generate::GeneratePair(entries, tablePath, referencePath);
    const QByteArray table = QFile::encodeName(tablePath);
    const QByteArray reference = QFile::encodeName(referencePath);
    const QByteArray outPath = QFile::encodeName(dir.filePath(QStringLiteral("problems.txt")));
    const QByteArray cli = qEnvironmentVariableIsSet("VERBATEL_CLI") ? qgetenv("VERBATEL_CLI")
                                                                     : QByteArray(VERBATEL_CLI);
    const std::vector<QByteArray> check = {cli, "check", table, "--reference", reference};
    const TRun once = Spawn(check, outPath.constData());
    if (once.exitCode != 0 && once.exitCode != 1)
        Fail("check failed");
    std::printf("bench_check: %d labels, table %lld bytes, reference %lld bytes; %d runs after one"
                " warm-up,\n  whole processes, files in the page cache\n  %s\n",
                entries, qint64(QFile(tablePath).size()), qint64(QFile(referencePath).size()), runs,
                KindsReported(QFile::decodeName(outPath)).constData());
    TSize size;
    size.entries = entries;
    size.cat = Measure(runs, {"cat", table, reference});
    Report("cat TABLE REF > /dev/null (limit)", size.cat);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    size.load = Measure(runs, {self, "--load", table, reference});
    Report("read both tables, one after the other", size.load);
    size.map = Measure(runs, {self, "--map", table, reference});
    Report("map both at the same time (as check)", size.map);
    size.check = Measure(runs, check, 0, 1);
    Report("verbatel-cli check TABLE --reference REF", size.check);
    Ratio("check / cat", size.check.median, size.cat.median);
    Ratio("check / map", size.check.median, size.map.median);
    Ratio("read / cat", size.load.median, size.cat.median);
    Ratio("map / cat", size.map.median, size.cat.median);
    std::printf("  %-46s %9.2f\n", "load average (1 minute) after the runs", LoadAverage());
    std::fflush(stdout);
    return size;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::string_view(argv[1]) == "--load")
        return LoadOnly(argv[2], argv[3], false);
    if (argc == 4 && std::string_view(argv[1]) == "--map")
        return LoadOnly(argv[2], argv[3], true);
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::string_view(argv[1]) == "--write") {
        Generate::GeneratePair(atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                               QString::fromLocal8Bit(argv[4]));
        return 0;
    }
    QList<int> sizes;
    for (const QString& arg : app.arguments().mid(1)) {
        bool ok = false;
        sizes.append(arg.toInt(&ok));
        if (!ok || sizes.last() < 1) {
            std::fprintf(stderr, "usage: bench_check [ENTRIES ...]\n");
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    std::vector<TSize> done;
    for (int entries : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid())
            Fail("cannot make a temporary folder");
        done.push_back(Bench(entries, dir));
    }
    if (done.size() > 1)
        std::printf("growth against %d labels\n", done.front().entries);
    for (size_t i = 1; i < done.size(); ++i) {
        const TSize& a = done.front();
        const TSize& b = done[i];
        std::printf("  %d labels: %.1fx the entries\n", b.entries, double(b.entries) / a.entries);
        Ratio("  check, wall clock", b.check.median, a.check.median);
        Ratio("  check, processor time", b.check.cpu, a.check.cpu);
        Ratio("  read, processor time", b.load.cpu, a.load.cpu);
        Ratio("  map, processor time", b.map.cpu, a.map.cpu);
        Ratio("  cat, wall clock", b.cat.median, a.cat.median);
    }
    return 0;
}

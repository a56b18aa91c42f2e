// Times the string table on a generated table (100,000 entries unless told,
// about 250 bytes each) against the limits the machine sets: a plain read of
// the same file, and a plain durable write of the same bytes. Every figure
// is the median, minimum and maximum of several runs; ratios are of medians.
//
//   bench_csf [ENTRIES]
//   bench_csf --first-load FILE [--load-first]   (run by bench_csf itself)
#include "Generate.h"
#include "PlainRead.h"
#include "mCSF.h"
#include "mConvert.h"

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
#include <memory>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Child processes for the first-load figure. With 9, the children at i = 1, 3, 5 and 7 load first
// and the other five read first.
constexpr int FirstLoadProcesses = 9;

struct Timing {
    double median = 0, min = 0, max = 0; // milliseconds
};

// Takes its own copy and sorts it, so callers' lists are untouched. The median is the element at
// size/2: the fifth of 9 runs, or the upper middle of an even count. Needs at least one value.
Timing Summarize(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.first(), ms.last()};
}

using Step = std::function<void()>;

// nsecsElapsed is divided by 1e6, so 2,500,000 ns becomes 2.5 ms.
double Milliseconds(const Step& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times run, each time after an untimed prepare.
Timing TimeRuns(int runs, const Step& prepare, const Step& run) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        // prepare runs outside Milliseconds, so resetting buffers or tables never enters the
        // figure.
        prepare();
        ms.append(Milliseconds(run));
    }
    return Summarize(ms);
}

// Times a and b in turns, each after its untimed prepare, swapping which goes
// first every run so that a drift in the machine's speed falls on both.
std::pair<Timing, Timing> TimeInTurns(int runs, const Step& prepareA, const Step& a,
                                      const Step& prepareB, const Step& b) {
    QList<double> msA, msB;
    for (int i = 0; i < runs; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            // A goes first when i is even and B first when i is odd. Run 0 is A then B, run 1 is B
            // then A, and so on.
            if ((turn == 0) == (i % 2 == 0)) {
                prepareA();
                msA.append(Milliseconds(a));
            } else {
                prepareB();
                msB.append(Milliseconds(b));
            }
        }
    }
    return {Summarize(msA), Summarize(msB)};
}

// Prints the reason with the program's prefix and aborts, so no further figure is printed after a
// failed check.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_csf: %s\n", what);
    std::abort();
}

// The bytes to a new file, synced to disk, then renamed over target: what a
// durable, atomic save cannot avoid doing.
void PlainDurableWrite(const QByteArray& bytes, const QByteArray& scratch,
                       const QByteArray& target) {
    // O_TRUNC empties a scratch file left by the previous run, so each run writes the full byte
    // count again.
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create the file for a plain write");
    qsizetype done = 0;
    // write may take fewer bytes than asked, so this loops until every byte is written; a zero or
    // negative return stops the benchmark.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            Fail("plain write failed");
        done += n;
    }
    // fdatasync comes before rename, so the new name points only at data already on disk. The ||
    // chain skips the later calls once one fails.
    if (::fdatasync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(scratch.constData(), target.constData()) != 0)
        Fail("plain write could not be completed");
}

// The child's part of the first-load figure: the first plain read of the file
// in this process and its first LoadFromFile, in the order asked for.
// Prints both in nanoseconds, plain read first.
int FirstLoad(const char* path, bool loadFirst) {
    QByteArray bytes;
    TCSF table;
    QElapsedTimer timer;
    qint64 readNs = 0, loadNs = 0;
    // With loadFirst set, step 0 loads and step 1 reads; without it, the order is reversed. Either
    // way each figure is the first of its kind in this process.
    for (int step = 0; step < 2; ++step) {
        const bool load = (step == 0) == loadFirst;
        // The timer restarts for each step, so each figure covers only its own step.
        timer.start();
        if (load && !table.LoadFromFile(QString::fromLocal8Bit(path), 0))
            Fail("the table did not load");
        if (!load)
            bytes = PlainRead(path);
        (load ? loadNs : readNs) = timer.nsecsElapsed();
    }
    std::printf("%lld %lld\n", static_cast<long long>(readNs), static_cast<long long>(loadNs));
    // Exit code 0 only when both the read and the load produced something; the parent treats any
    // other code as failure.
    return bytes.size() > 0 && table.LabelCount() > 0 ? 0 : 1;
}

class TBench {
public:
    // Tables of a million entries or more get 5 runs per figure; smaller ones get 9.
    TBench(int entries, const QTemporaryDir& dir)
        : entries(entries), runs(entries >= 1000000 ? 5 : 9), dir(dir) {}
    int Run();

private:
    int entries;
    int runs;
    // Held by reference: the folder must outlive the bench.
    const QTemporaryDir& dir;
    QString path;
    qint64 fileSize = 0;
    // Baselines filled by earlier steps for later ratios. plainReadMs comes from LoadAgainstRead,
    // loadMs is used by Indexing and Ini, and saveMs comes from Saving for Ini, so Run's order
    // matters.
    double plainReadMs = 0;
    double loadMs = 0;
    double saveMs = 0;
    // Loaded by LoadAgainstRead; later steps read, index and delete on it.
    TCSF table; // loaded from path
    const Step nothing = [] {};

    // Local 8-bit path for the POSIX calls in PlainDurableWrite.
    QByteArray Place(const char* name) const { return dir.filePath(name).toLocal8Bit(); }
    void Report(const char* what, const Timing& t, double limit, const char* limitName) const;
    void Generate();
    void LoadAgainstRead();
    void FirstLoads();
    void Saving();
    void Indexing();
    void Finding();
    void Deleting();
    void Ini();
};

// A ratio is printed only when limit > 0; rows that are themselves the limit pass 0.
void TBench::Report(const char* what, const Timing& t, double limit, const char* limitName) const {
    std::printf("  %-44s %10.2f ms  [%9.2f .. %9.2f]", what, t.median, t.min, t.max);
    if (limit > 0)
        std::printf("  %8.3fx %s", t.median / limit, limitName);
    std::printf("\n");
    std::fflush(stdout);
}

void TBench::Generate() {
    path = dir.filePath("table.csf");
    Generate::GenerateTable(entries, 1).SaveToFile(path);
    // The size is taken by reading the saved file back, so it is the exact byte count later checks
    // compare against.
    fileSize = PlainRead(path.toLocal8Bit()).size();
    std::printf("bench_csf: %d entries, %lld bytes (%.1f bytes per entry), %d runs per figure"
                " (first loads: %d processes)\n"
                "  figures: median [min .. max] in ms; ratios are of medians\n",
                entries, static_cast<long long>(fileSize), double(fileSize) / entries, runs,
                FirstLoadProcesses);
}

void TBench::LoadAgainstRead() {
    const QByteArray file = path.toLocal8Bit();
    QByteArray bytes;
    // Read runs into a freshly emptied buffer; load runs after ResetTable, so neither reuses the
    // previous run's memory.
    const auto [read, load] = TimeInTurns(
        runs, [&] { bytes = QByteArray(); }, [&] { bytes = PlainRead(file); },
        [&] { table.ResetTable(); }, [&] { table.LoadFromFile(path, 0); });
    // Checked after the last run: the buffer must hold the whole file and the table every
    // generated entry.
    if (bytes.size() != fileSize || table.LabelCount() != entries)
        Fail("the table did not load whole");
    // The same read into a buffer already written to: the copy alone, without
    // the page faults that a new buffer takes.
    const Timing reused = TimeRuns(runs, nothing, [&] { PlainReadInto(file, bytes); });
    const Timing smallPages = TimeRuns(
        runs, [&] { bytes = QByteArray(); }, [&] { PlainReadInto(file, bytes, true); });
    // The limit is the faster way of reading into new memory: in a warm
    // process small pages may come back from the heap already touched.
    plainReadMs = std::min(read.median, smallPages.median);
    loadMs = load.median;
    std::printf("loading (warm: same process, file in the page cache; the limit is the faster of"
                " the first two)\n");
    Report("plain read, new buffer, large pages", read, plainReadMs, "limit");
    Report("plain read, new buffer, 4 KiB pages", smallPages, plainReadMs, "limit");
    Report("plain read into a reused buffer", reused, plainReadMs, "limit");
    Report("LoadFromFile", load, plainReadMs, "plain read");
}

void TBench::FirstLoads() {
    QList<double> read, load;
    for (int i = 0; i < FirstLoadProcesses; ++i) {
        QProcess child;
        QStringList arguments{QStringLiteral("--first-load"), path};
        if (i % 2 == 1)
            arguments.append(QStringLiteral("--load-first"));
        // The child is this same program started with --first-load, so main sends it to FirstLoad.
        child.start(QCoreApplication::applicationFilePath(), arguments);
        // A wait of -1 has no timeout; a nonzero exit means the child's own checks failed.
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            Fail("the first-load child failed");
        // The child prints "readNs loadNs" on one line; both are turned into milliseconds in that
        // order.
        const QList<QByteArray> ns = child.readAllStandardOutput().trimmed().split(' ');
        if (ns.size() != 2)
            Fail("the first-load child printed no figures");
        read.append(ns[0].toDouble() / 1e6);
        load.append(ns[1].toDouble() / 1e6);
    }
    const Timing firstRead = Summarize(read);
    std::printf("first load in a fresh process (%d processes; odd runs read first, even runs"
                " load first; file in the page cache)\n",
                FirstLoadProcesses);
    Report("first plain read (limit)", firstRead, 0, "");
    Report("first LoadFromFile", Summarize(load), firstRead.median, "first plain read");
}

void TBench::Saving() {
    QByteArray sink;
    // sink is emptied before each run, so each ToBytes result goes into new memory.
    const Timing toBytes = TimeRuns(
        runs, [&] { sink = QByteArray(); }, [&] { sink = table.ToBytes(); });
    if (sink.size() != fileSize)
        Fail("ToBytes gave a different size");
    const QByteArray scratch = Place("plain.tmp"), target = Place("plain.csf");
    const QString saved = dir.filePath("saved.csf");
    // Each plain run writes to the scratch file and renames it over the same target, so the rename
    // replaces an existing file every time.
    const auto [plain, save] = TimeInTurns(
        runs, nothing, [&] { PlainDurableWrite(sink, scratch, target); }, nothing,
        [&] { table.SaveToFile(saved); });
    std::printf("saving\n");
    Report("ToBytes", toBytes, plainReadMs, "plain read");
    Report("write + fdatasync + rename (limit)", plain, 0, "");
    Report("SaveToFile", save, plain.median, "plain durable write");
    // Kept for Ini, which compares the INI export against it.
    saveMs = save.median;
    QFile::remove(saved);
    QFile::remove(QString::fromLocal8Bit(target));
}

void TBench::Indexing() {
    // Positions are 1-based, so a loadIndexed load is good only when FindLabel finds this name at
    // position 1.
    const QByteArray firstName = table.GetName(1);
    const auto loadIndexed = [&](TCSF& t, const QString& file, const QByteArray& name) {
        if (!t.LoadFromFile(file, 0) || t.FindLabel(name) != 1)
            Fail("the table did not load with its index");
    };
    std::printf("load + first FindLabel (the name index is built)\n");
    // The colliding table is built only for exactly 100,000 entries; any other count times
    // ordinary names alone and returns.
    if (entries != 100000) {
        Report("ordinary names",
               TimeRuns(
                   runs, [&] { table.ResetTable(); }, [&] { loadIndexed(table, path, firstName); }),
               loadMs, "LoadFromFile");
        return;
    }
    const QString collidingPath = dir.filePath("colliding.csf");
    {
        const TCSF colliding = Generate::GenerateCollidingTable(entries, 2);
        if (!Generate::AllShareOldHash(colliding))
            Fail("the colliding names do not share one old hash");
        colliding.SaveToFile(collidingPath);
    }
    TCSF other;
    // Loaded once just to fetch the name at position 1 for the lookups.
    other.LoadFromFile(collidingPath, 0);
    const QByteArray collidingName = other.GetName(1);
    const auto [ordinary, colliding] = TimeInTurns(
        runs, [&] { table.ResetTable(); }, [&] { loadIndexed(table, path, firstName); },
        [&] { other.ResetTable(); }, [&] { loadIndexed(other, collidingPath, collidingName); });
    Report("ordinary names", ordinary, loadMs, "LoadFromFile");
    Report("names colliding under the old hash", colliding, ordinary.median, "ordinary");
    QFile::remove(collidingPath);
}

void TBench::Finding() {
    QList<QByteArray> names;
    for (int i = 1; i <= table.LabelCount(); ++i)
        names.append(table.GetName(i));
    // Every name must be found at its own position before the timed loop counts for anything.
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (table.FindLabel(names[i - 1]) != i)
            Fail("FindLabel did not find a name where it is");
    }
    // Every result is added into found, so each lookup's value is used. The per-name line is
    // median × 1e6 / entries: 50 ms over 100,000 names gives 500 ns.
    qint64 found = 0;
    const Timing find = TimeRuns(runs, nothing, [&] {
        for (const QByteArray& name : names)
            found += table.FindLabel(name);
    });
    std::printf("lookups (index built)\n");
    Report("FindLabel for every name", find, plainReadMs, "plain read");
    std::printf("  %-44s %10.1f ns per name\n", "", find.median * 1e6 / entries);
}

void TBench::Deleting() {
    // A fixed seed makes the same sequence of position sets on every invocation; the generator
    // advances, so each run gets a different set.
    std::mt19937_64 random(3);
    QList<int> positions;
    // Each run reloads the table, since DeleteEntries shrinks it. When indexed, one FindLabel
    // builds the name index first.
    const auto prepare = [&](bool indexed) {
        table.LoadFromFile(path, 0);
        if (indexed)
            table.FindLabel(table.NameView(1));
        positions.clear();
        // Keeps the first 1,000 values of Shuffled, each plus one; with fewer entries it keeps
        // them all.
        for (int i : Generate::Shuffled(entries, random))
            if (positions.size() < 1000)
                positions.append(i + 1);
    };
    const Step remove = [&] { table.DeleteEntries(positions); };
    const Timing plain = TimeRuns(
        runs, [&] { prepare(false); }, remove);
    const Timing indexed = TimeRuns(
        runs, [&] { prepare(true); }, remove);
    // Left over from the last run: 100,000 entries should leave 99,000, and 500 entries none.
    if (table.LabelCount() != entries - qMin(entries, 1000))
        Fail("DeleteEntries left the wrong number of entries");
    std::printf("deleting 1,000 random positions (fresh load before each run, untimed)\n");
    Report("DeleteEntries", plain, plainReadMs, "plain read");
    Report("DeleteEntries, index built", indexed, plainReadMs, "plain read");
    // Reloads the whole table for Ini.
    table.LoadFromFile(path, 0);
}

// The INI layout as the programs use it: the export written piece by piece
// to a file (with its flush), the import read as text into a new table.
void TBench::Ini() {
    const QString iniPath = dir.filePath("table.ini");
    const Timing toIni = TimeRuns(
        runs, [] {}, [&] { mConvert::SaveTableAsINI(table, iniPath); });
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        Fail("the INI export was not written");
    const QByteArray ini = file.readAll();
    // back is replaced before each timed import, so every run fills an empty table.
    auto back = std::make_unique<TCSF>();
    const Timing fromIni = TimeRuns(
        runs, [&] { back = std::make_unique<TCSF>(); },
        [&] { mConvert::TableFromINIText(ini, *back); });
    if (back->LabelCount() != entries)
        Fail("the INI round trip lost entries");
    std::printf("INI (%lld bytes)\n", static_cast<long long>(ini.size()));
    Report("SaveTableAsINI (durable)", toIni, saveMs, "SaveToFile");
    Report("TableFromINIText", fromIni, loadMs, "LoadFromFile");
}

int TBench::Run() {
    // Steps run in this order because later ones use the table and baselines set by earlier ones.
    Generate();
    LoadAgainstRead();
    FirstLoads();
    Saving();
    Indexing();
    Finding();
    Deleting();
    Ini();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Child mode is checked before any QCoreApplication exists, so a --first-load child builds
    // none and only reads and loads the file.
    if (argc >= 3 && std::string_view(argv[1]) == "--first-load")
        return FirstLoad(argv[2], argc >= 4 && std::string_view(argv[3]) == "--load-first");
    QCoreApplication app(argc, argv);
    // With no argument, ok starts true and the count is 100,000. Otherwise toInt decides, so "abc"
    // clears ok and "0" fails the check below; both print the usage and return 2.
    bool ok = argc < 2;
    const int entries = ok ? 100000 : QByteArray(argv[1]).toInt(&ok);
    if (!ok || entries < 1) {
        std::fprintf(stderr, "usage: bench_csf [ENTRIES]\n");
        return 2;
    }
    // The folder and its files live until Run returns, which keeps TBench's reference to it valid
    // for the whole benchmark.
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("cannot make a temporary folder");
    return TBench(entries, dir).Run();
}

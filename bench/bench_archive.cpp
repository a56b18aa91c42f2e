// Times writing a table into a generated archive (500 MB by default) beside
// copying the whole archive with cp (into the page cache) and with dd
// conv=fdatasync (the least a durable copy can take), in the same run, and
// reports the peak resident size of each process. The replacement runs both
// as fresh verbatel-cli processes and in this process, warm; each run puts
// the other of two generated tables of about 1 MB into the entry, so every
// run writes the archive anew. Times are medians with their minimum and
// maximum.
//
//   bench_archive [--megabytes N] [--runs N] [--folder DIR]
#include "Generate.h"
#include "mBIG.h"
#include "mCSF.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray TableName = "Data\\English\\generals.csf";

struct Timing {
    double median = 0, min = 0, max = 0; // milliseconds
    long peakKiB = 0;                    // the largest resident size of the runs
};

[[noreturn]] void Fail(const QString& what) {
    fprintf(stderr, "bench_archive: %s\n", qPrintable(what));
    exit(1);
}

struct Run {
    double ms = 0;
    long peakKiB = 0;
};

QString PeakFile;

// Runs a program to its end under /usr/bin/time, which starts it from its
// own small process (a child started from this one would count this
// process's pages as its own): its wall time and peak resident size.
Run Spawn(const QStringList& program) {
    const QStringList arguments =
        QStringList{"/usr/bin/time", "-f", "%M", "-o", PeakFile} + program;
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        Fail("cannot start /usr/bin/time (Debian package time)");
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("failed: " + program.join(' '));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile peak(PeakFile);
    if (!peak.open(QIODevice::ReadOnly))
        Fail("no peak size from /usr/bin/time");
    return {ms, peak.readAll().trimmed().toLong()};
}

Timing Summarize(const QList<Run>& runs) {
    QList<double> ms;
    Timing timing;
    for (const Run& run : runs) {
        ms.append(run.ms);
        timing.peakKiB = std::max(timing.peakKiB, run.peakKiB);
    }
    std::sort(ms.begin(), ms.end());
    timing.median = ms[ms.size() / 2];
    timing.min = ms.first();
    timing.max = ms.last();
    return timing;
}

void BigWord(QByteArray& out, quint32 value) {
    char raw[4];
    qToBigEndian(value, raw);
    out.append(raw, 4);
}

// An archive of about megabytes MB: files of 2.5 MB of random bytes, the
// table in the middle, written a mebibyte at a time.
void WriteArchive(const QString& path, qint64 megabytes, const QByteArray& table) {
    constexpr qint64 FileSize = 2500000;
    const int files = int(std::max<qint64>(2, megabytes * 1000000 / FileSize));
    const int tableAt = files / 2;
    QList<QByteArray> names;
    QList<qint64> sizes;
    qint64 indexEnd = 16;
    for (int i = 0; i < files; ++i) {
        names.append(i == tableAt ? TableName
                                  : "Art\\Textures\\texture" + QByteArray::number(i) + ".tga");
        sizes.append(i == tableAt ? table.size() : FileSize + i);
        indexEnd += 8 + names[i].size() + 1;
    }
    qint64 total = indexEnd;
    for (qint64 size : sizes)
        total += size;
    QByteArray head = "BIGF";
    char size[4];
    qToLittleEndian(quint32(total), size);
    head.append(size, 4);
    BigWord(head, quint32(files));
    BigWord(head, quint32(indexEnd));
    qint64 offset = indexEnd;
    for (int i = 0; i < files; ++i) {
        BigWord(head, quint32(offset));
        BigWord(head, quint32(sizes[i]));
        head.append(names[i]).append('\0');
        offset += sizes[i];
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        Fail("cannot write " + path);
    std::mt19937_64 random(20261216);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < files; ++i) {
        if (i == tableAt) {
            file.write(table);
            continue;
        }
        for (qint64 left = sizes[i]; left > 0;) {
            const qint64 n = std::min<qint64>(left, piece.size());
            auto* words = reinterpret_cast<quint64*>(piece.data());
            for (qint64 w = 0; w < (n + 7) / 8; ++w)
                words[w] = random();
            if (file.write(piece.constData(), n) != n)
                Fail("cannot write " + path);
            left -= n;
        }
    }
    if (!file.flush())
        Fail("cannot write " + path);
}

void Print(const char* what, const Timing& timing, double archiveMB) {
    const QByteArray peak =
        timing.peakKiB > 0 ? QByteArray::number(qlonglong(timing.peakKiB)) + " KiB" : "-";
    printf("  %-44s %8.0f ms  (min %6.0f, max %6.0f)  %6.0f MB/s  peak %10s\n", what, timing.median,
           timing.min, timing.max, archiveMB / (timing.median / 1000), peak.constData());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qint64 megabytes = 500;
    int runs = 5;
    QString folder = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--megabytes")
            megabytes = args[i + 1].toLongLong();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--folder")
            folder = args[i + 1];
        else
            Fail("unknown option " + args[i]);
    }
    const QString cli = QStringLiteral(VERBATEL_CLI);
    QTemporaryDir dir(folder + "/bench_archive-XXXXXX");
    if (!dir.isValid())
        Fail("cannot make a folder in " + folder);

    // Two tables of about 1 MB, put into the entry in turns.
    const QString tables[2] = {dir.filePath("a.csf"), dir.filePath("b.csf")};
    QByteArray tableBytes[2];
    for (int t = 0; t < 2; ++t) {
        const TCSF table = Generate::GenerateTable(4000 + t * 100, 7 + t);
        table.SaveToFile(tables[t]);
        tableBytes[t] = table.ToBytes();
    }
    PeakFile = dir.filePath("peak");
    const QString archive = dir.filePath("English.big");
    const QString copy = dir.filePath("copy.big");
    WriteArchive(archive, megabytes, tableBytes[0]);
    const double archiveMB = double(QFileInfo(archive).size()) / 1e6;
    printf("archive %.1f MB, tables %.2f and %.2f MB, %d runs, in %s\n", archiveMB,
           tableBytes[0].size() / 1e6, tableBytes[1].size() / 1e6, runs, qPrintable(folder));

    QList<Run> cp, dd, fresh, warm;
    int next = 1;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(copy);
        cp.append(Spawn({"cp", archive, copy}));
        QFile::remove(copy);
        dd.append(
            Spawn({"dd", "if=" + archive, "of=" + copy, "bs=1M", "conv=fdatasync", "status=none"}));
        QFile::remove(copy);
        fresh.append(
            Spawn({cli, "replace", archive, QString::fromLatin1(TableName), tables[next]}));
        next = 1 - next;
        QElapsedTimer timer;
        timer.start();
        TBIG index;
        if (!index.ReplaceEntry(archive, TableName, tableBytes[next]))
            Fail("the replacement stopped");
        warm.append({double(timer.nsecsElapsed()) / 1e6, 0});
        next = 1 - next;
    }
    rusage self{};
    getrusage(RUSAGE_SELF, &self);

    TBIG index;
    if (!index.LoadIndex(archive))
        Fail("the archive does not read back");
    const int entry = index.FindEntry(TableName);
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        Fail("the archive does not read back");
    file.seek(index.EntryOffset(entry));
    if (file.read(index.EntrySize(entry)) != tableBytes[1 - next] ||
        QFileInfo(archive).size() != qint64(qFromLittleEndian(index.secondWord)))
        Fail("the archive does not hold the last table written");

    const Timing copyTiming = Summarize(cp);
    const Timing durable = Summarize(dd);
    const Timing freshTiming = Summarize(fresh);
    const Timing warmTiming = Summarize(warm);
    Print("cp of the archive (page cache)", copyTiming, archiveMB);
    Print("dd bs=1M conv=fdatasync (durable copy)", durable, archiveMB);
    Print("verbatel-cli replace (fresh process)", freshTiming, archiveMB);
    Print("TBIG::ReplaceEntry (warm, in process)", warmTiming, archiveMB);
    printf("  replace / cp: %.2f   replace / dd fdatasync: %.2f   (fresh process, medians)\n",
           freshTiming.median / copyTiming.median, freshTiming.median / durable.median);
    printf("  peak resident size of this process (tables and generation included): %ld KiB\n",
           self.ru_maxrss);
    return 0;
}

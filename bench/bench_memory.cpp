// Times the translation memory on a generated pair of tables (100,000 entries
// unless told): building it from the pair, beside a plain walk that decodes
// every value of both tables (the least a build must read), and the
// suggestions for one label, exact and similar, beside a scan that measures
// the similarity of every pair (what the index saves); then the open
// table's memory in the window's document: an edit of a value and the
// suggestions right after it, beside the same edits with no memory
// following them (what an edit costs anyway). Medians with minimum and
// maximum.
//
//   bench_memory [ENTRIES]
#include "Generate.h"
#include "mDocument.h"
#include "mMemory.h"
#include "mReview.h"
#include "mTableMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <time.h>

namespace {

// Wall-clock milliseconds, and the thread's processor time beside them: on
// a machine others share, the second shows what a run cost without the
// time it waited for a processor.
struct Timing {
    double median = 0, min = 0, max = 0; // wall clock, milliseconds
    double cpu = 0;                      // median processor time
};

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timing TimeRuns(int runs, const std::function<void(int)>& run) {
    QList<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = ThreadMilliseconds();
        timer.start();
        run(i);
        ms.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(ThreadMilliseconds() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.first(), ms.last(), cpu[cpu.size() / 2]};
}

void Report(const char* what, const Timing& t, const Timing& limit, const char* limitName) {
    std::printf("  %-42s %8.3f ms [%8.3f .. %8.3f] cpu %8.3f   %-26s %8.3f ms [%8.3f .. %8.3f]\n",
                what, t.median, t.min, t.max, t.cpu, limitName, limit.median, limit.min, limit.max);
    std::fflush(stdout);
}

// A translation of the text: Latin letters become Cyrillic ones, other
// letters the next character of their script.
QString Translated(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(0x0430 + (c.unicode() - 'a'));
        else if (c.isLetter())
            c = QChar(c.unicode() + 1);
    }
    return out;
}

// The reference's labels, nine in ten translated.
TCSF TranslationOf(const TCSF& reference) {
    std::mt19937_64 random(5);
    TCSF table;
    table.NewTable(0);
    for (int i = 1; i <= reference.LabelCount(); ++i)
        table.AddEntry(reference.GetName(i), Generate::Below(random, 10) == 0
                                                 ? reference.Value(i)
                                                 : Translated(reference.Value(i)));
    return table;
}

} // namespace

// Edits of values spread over the table, each followed by the suggestions
// for its reference text when a memory follows the document.
Timing TimeEdits(const QString& tablePath, const QString& referencePath, bool withMemory,
                 int& found) {
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(tablePath);
    review.OpenReference(referencePath);
    review.FinishChecks();
    TTableMemory memory(review, QStringLiteral("this table"));
    if (withMemory)
        memory.Memory().Suggest(QStringLiteral("Build")); // built once, as at the first lookup
    std::mt19937_64 random(13);
    const int count = document.Table().LabelCount();
    return TimeRuns(21, [&](int) {
        const int p = int(1 + Generate::Below(random, quint64(count)));
        document.ChangeValue(p, document.Table().Value(p) + QStringLiteral(" x"));
        if (withMemory && review.ReferenceOf(p) > 0)
            found += int(
                memory.Memory().Suggest(review.Reference().Value(review.ReferenceOf(p))).size());
    });
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const TCSF reference = Generate::GenerateTable(entries, 1);
    const TCSF table = TranslationOf(reference);
    std::printf("translation memory, %d entries against their reference\n", entries);

    TTranslationMemory memory;
    const Timing build = TimeRuns(7, [&](int) {
        memory.Clear();
        memory.AddTable(table, reference, memory.AddOrigin(QStringLiteral("table")));
        memory.Suggest(QStringLiteral("Build")); // the index is built at the first lookup
    });
    QString value;
    qint64 units = 0;
    const Timing walk = TimeRuns(7, [&](int) {
        for (int i = 1; i <= table.LabelCount(); ++i) {
            table.ValueInto(i, value);
            units += value.size();
            reference.ValueInto(i, value);
            units += value.size();
        }
    });
    Report("build from the pair", build, walk, "decode both tables");
    std::printf("  pairs: %d\n", memory.Size());

    // Queries: reference texts of labels spread over the table (exact and
    // similar ones), and the same texts with their number changed (similar only).
    std::mt19937_64 random(11);
    QStringList exactQueries, similarQueries;
    for (int i = 0; i < 21; ++i) {
        const QString text = reference.Value(int(1 + Generate::Below(random, quint64(entries))));
        exactQueries.append(text);
        similarQueries.append(text.left(text.lastIndexOf(QLatin1Char(' '))) +
                              QStringLiteral(" 9999999"));
    }
    int found = 0;
    const auto scan = [&](const QString& query) {
        int best = 0;
        for (int i = 1; i <= reference.LabelCount(); ++i) {
            reference.ValueInto(i, value);
            best = qMax(best, TTranslationMemory::Similarity(query, value));
        }
        found += best;
    };
    for (const auto& [name, queries] :
         {std::pair{"suggest, a text it holds", &exactQueries},
          std::pair{"suggest, a text it holds only similar ones", &similarQueries}}) {
        const QStringList& list = *queries;
        const Timing suggest = TimeRuns(
            int(list.size()), [&](int i) { found += int(memory.Suggest(list[i]).size()); });
        const Timing plain = TimeRuns(3, [&](int i) { scan(list[i]); });
        Report(name, suggest, plain, "similarity, every pair");
    }
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("table.csf"));
    const QString referencePath = dir.filePath(QStringLiteral("reference.csf"));
    table.SaveToFile(tablePath);
    reference.SaveToFile(referencePath);
    const Timing edited = TimeEdits(tablePath, referencePath, true, found);
    const Timing alone = TimeEdits(tablePath, referencePath, false, found);
    Report("an edit, then its suggestions", edited, alone, "the edit, no memory");
    std::printf("  (%d found, %lld units read)\n", found, units);
    return 0;
}

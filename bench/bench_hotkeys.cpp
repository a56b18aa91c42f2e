// Times the hotkeys of a generated mod the size of a real one (600 command
// sets, 1,000 buttons, a 7,000-label table unless told): reading the mod's
// INI files beside a plain read of them, every set's conflicts beside the
// label lookups alone, and in the window one edit of a label's text with
// the Hotkeys panel open beside the same edit without it. Every figure is
// the median with the spread of several runs.
//
//   bench_hotkeys [SETS BUTTONS LABELS]
//   bench_hotkeys --write DIR      writes the mod (DIR/Data/INI) and DIR/table.csf, to look at
#include "Generate.h"
#include "PlainRead.h"
#include "WindowBench.h"
#include "mCSF.h"
#include "mCommandSets.h"
#include "mDocument.h"
#include "mHotkeys.h"

#include <QAction>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <random>

namespace {

// One generated mod: the text of CommandButton.ini and CommandSet.ini, the label table, and two
// labels picked out in MakeMod for the edit timings.
struct TMod {
    QByteArray buttons, sets;
    TCSF table;
    QByteArray widest; // the label the most sets show
    QByteArray single; // a label one set shows
};

// Builds a word of 2 + Below(random, 3) syllables, each drawn from the twelve below, then
// capitalises its first letter.
QString Word(std::mt19937_64& random) {
    static const char* const syllables[] = {"ba", "ter", "lon", "gri", "vo", "sar",
                                            "ku", "men", "dra", "fi",  "op", "zu"};
    QString word;
    for (quint64 s = 0, n = 2 + Generate::Below(random, 3); s < n; ++s)
        word += QLatin1String(syllables[Generate::Below(random, 12)]);
    word[0] = word[0].toUpper();
    return word;
}

TMod MakeMod(int sets, int buttons, int labels) {
    // The fixed seed gives the same mod on every run, so figures from separate runs compare, and
    // --write writes the mod that is timed.
    std::mt19937_64 random(21);
    TMod mod;
    mod.table.NewTable(0);
    // For each button, how many set slots point at it; MakeMod uses it to choose widest and
    // single.
    QList<int> usedBy(buttons, 0);
    for (int b = 0; b < buttons; ++b) {
        const QByteArray label = "CONTROLBAR:Button" + QByteArray::number(b);
        QString text = Word(random) + QLatin1Char(' ') + Word(random);
        // The ampersand goes at a random index below the text's size, so it always stands before a
        // character and never ends the text.
        text.insert(int(Generate::Below(random, quint64(text.size()))), QLatin1Char('&'));
        mod.table.AddEntry(label, text);
        mod.buttons += "CommandButton Command_" + QByteArray::number(b) +
                       "\n  Command = UNIT_BUILD\n  TextLabel = " + label + "\n" +
                       (b % 50 == 49 ? "  Options = SCRIPT_ONLY\n" : "") + "End\n\n";
    }
    // The rest of the table is filler that no button uses; when labels is not above buttons, none
    // is added.
    for (int l = buttons; l < labels; ++l)
        mod.table.AddEntry("OBJECT:Thing" + QByteArray::number(l),
                           Word(random) + QLatin1Char(' ') + Word(random));
    // A few buttons (stop, guard, sell) on most sets, the rest spread.
    for (int s = 0; s < sets; ++s) {
        mod.sets += "CommandSet Set" + QByteArray::number(s) + "\n";
        // Each of the 14 slots is left empty one time in four. Slots 12 to 14 always hold buttons
        // 0 to 2 (slot 13 gives Command_1), so those three appear on most sets. Slots 1 to 11 draw
        // from button 3 upward.
        for (int slot = 1; slot <= 14; ++slot) {
            if (Generate::Below(random, 4) == 0)
                continue;
            const int b =
                slot > 11 ? int(slot - 12) : int(3 + Generate::Below(random, quint64(buttons - 3)));
            ++usedBy[b];
            mod.sets +=
                "  " + QByteArray::number(slot) + " = Command_" + QByteArray::number(b) + "\n";
        }
        mod.sets += "End\n\n";
    }
    // widest keeps the first button with the highest count, since ties do not replace it. single
    // is the first button used by exactly one set that is not SCRIPT_ONLY, or -1 when there is
    // none.
    int widest = 0, single = -1;
    for (int b = 0; b < buttons; ++b) {
        if (usedBy[b] > usedBy[widest])
            widest = b;
        if (single < 0 && usedBy[b] == 1 && b % 50 != 49)
            single = b;
    }
    mod.widest = "CONTROLBAR:Button" + QByteArray::number(widest);
    // std::max sends a single of -1 to button 3 and keeps the label off the three shared buttons.
    mod.single = "CONTROLBAR:Button" + QByteArray::number(std::max(single, 3));
    std::printf("mod: %d sets, %d buttons, a table of %d labels; %s on %d sets\n", sets, buttons,
                labels, mod.widest.constData(), usedBy[widest]);
    return mod;
}

// Stops the program if the file cannot be opened or is written short; returns the full path for
// later steps.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// One wall-clock time per run, in milliseconds and in run order; Line turns the list into the
// printed figure.
template <typename Run> QList<double> Times(int runs, Run run) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void Line(const char* what, const QList<double>& times) {
    std::printf("  %-52s %s\n", what, qPrintable(Figure(times)));
}

// Edits the label's text back and forth in the window, each edit with the
// painting it causes.
QList<double> Edits(TBenchWindow& bench, const QByteArray& label, int runs) {
    TCsfDocument& document = bench.window.Document();
    // The position is looked up once; even runs prepend "&Q" to the text and odd runs restore it,
    // so every edit changes the value.
    const int position = document.Table().FindLabel(label);
    const QString text = document.Table().Value(position);
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        const QString next = i % 2 ? text : QStringLiteral("&Q") + text;
        times.append(Milliseconds([&] { document.ChangeValue(position, next); }));
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With exactly "--write DIR", writes the default-sized mod and returns without timing
    // anything.
    if (args.size() == 3 && args[1] == QLatin1String("--write")) {
        const TMod mod = MakeMod(600, 1000, 7000);
        QDir(args[2]).mkpath(QStringLiteral("Data/INI"));
        for (const auto& [name, bytes] :
             {std::pair(QStringLiteral("Data/INI/CommandButton.ini"), mod.buttons),
              std::pair(QStringLiteral("Data/INI/CommandSet.ini"), mod.sets),
              std::pair(QStringLiteral("table.csf"), mod.table.ToBytes())}) {
            QFile file(QDir(args[2]).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        return 0;
    }
    // The three sizes are read only when at least three arguments follow; otherwise the defaults
    // apply.
    const int sets = args.size() > 3 ? args[1].toInt() : 600;
    const int buttons = args.size() > 3 ? args[2].toInt() : 1000;
    const int labels = args.size() > 3 ? args[3].toInt() : 7000;
    const TMod mod = MakeMod(sets, buttons, labels);
    // The temporary directory and its files are removed when main returns.
    QTemporaryDir dir;
    Write(dir, QStringLiteral("CommandButton.ini"), mod.buttons);
    const QString setsPath = Write(dir, QStringLiteral("CommandSet.ini"), mod.sets);
    const QString tablePath = Write(dir, QStringLiteral("table.csf"), mod.table.ToBytes());
    const int runs = 21;

    std::printf("reading the mod:\n");
    Line("plain read of CommandButton.ini and CommandSet.ini", Times(runs, [&] {
             PlainRead(dir.filePath(QStringLiteral("CommandButton.ini")).toLocal8Bit());
             PlainRead(setsPath.toLocal8Bit());
         }));
    // The conflict timings below use the result of the last timed Load.
    TModData read;
    Line("mCommandSets::Load", Times(runs, [&] { read = mCommandSets::Load(dir.path()); }));

    std::printf("every set's conflicts:\n");
    Line("the label lookups alone", Times(runs, [&] {
             int found = 0;
             // Slots are numbered from 1, hence slot - 1 into buttonAt. The sum of FindLabel
             // results must not be zero, or the run stops.
             for (int s = 0; s < read.sets.size(); ++s) {
                 for (const int slot : mHotkeys::RegisteringSlots(read, s))
                     found += mod.table.FindLabel(
                         read.buttons[read.sets[s].buttonAt[size_t(slot - 1)]].textLabel);
             }
             if (found == 0)
                 qFatal("no label found");
         }));
    int conflicts = 0;
    Line("mHotkeys::OfMod", Times(runs, [&] {
             // Reset on each run, so the printed count is one run's total rather than the sum of
             // all 21.
             conflicts = 0;
             for (const TSetHotkeys& set : mHotkeys::OfMod(read, mod.table))
                 conflicts += int(set.conflicts.size());
         }));
    std::printf("  (%d conflicts)\n", conflicts);

    ScratchSettings settings;
    TBenchWindow bench;
    bench.window.resize(1300, 900);
    bench.window.show();
    bench.window.OpenStartupFile({QStringLiteral("verbatel"), tablePath});
    // Lets the opening and its painting finish, so the first timed edit does not pay for them.
    QApplication::processEvents();
    std::printf("one edit in the window:\n");
    Line("the widest label, without the Hotkeys panel", Edits(bench, mod.widest, runs));
    // Set before the action, so the file the Hotkeys panel opens is the generated CommandSet.ini.
    bench.desktop.openFileName = setsPath;
    // Timed once, not as a median, and it takes in the events processed after the trigger, so
    // painting the panel counts.
    QElapsedTimer opening;
    opening.start();
    Child<QAction>(bench.window, "mnuViewHotkeys")->trigger();
    QApplication::processEvents();
    std::printf("  %-52s %9.2f ms\n", "View > Hotkeys (read, compute, list, paint)",
                double(opening.nsecsElapsed()) / 1e6);
    Line("the widest label, with the Hotkeys panel", Edits(bench, mod.widest, runs));
    // Set against the widest label: the same edit when it touches one set instead of most of them.
    Line("a label of one set, with the Hotkeys panel", Edits(bench, mod.single, runs));
    return 0;
}

// Times the review in the window against a reference on generated tables (100,000
// entries each, or as many as --entries says): the states and checks of
// every entry computed from scratch, opening the reference in the window
// (read, matched, checked, listed and shown), each state filter of the
// list and the text filter. A translation is made from the reference: six
// labels in ten translated, two left as the reference has them, one empty,
// one missing, and one label in twenty of its own, in another order. Beside
// them, the physical limit: reading the reference file into a buffer. Run
// with QT_QPA_PLATFORM=offscreen, or on a desktop. Prints medians with
// their minimum and maximum.
#include "Generate.h"
#include "WindowBench.h"
#include "mCSF.h"
#include "mChecks.h"
#include "mStates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

TCSF MakeTranslation(const TCSF& reference) {
    TCsfBuilder builder;
    for (int r = reference.LabelCount(); r >= 1; --r) {
        const QString name = QString::fromLatin1(reference.GetName(r));
        const QString value = reference.Value(r);
        switch (r % 10) {
        case 6:
        case 7:
            builder.Add(name, value); // as the reference has it
            break;
        case 8:
            builder.Add(name, QString());
            break;
        case 9:
            break; // missing
        default:
            builder.Add(name, QString::fromUtf8("Перевод: ") + value);
        }
        if (r % 20 == 0)
            builder.Add(QStringLiteral("MOD:Own") + QString::number(r), QStringLiteral("mod"));
    }
    TCSF table;
    builder.MakeTable(0, table);
    return table;
}

const char* const FilterNames[] = {"All", "Untranslated", "Missing", "Only here", "With problems"};

struct Figures {
    QList<double> readFile, fresh, open;
    QList<double> states[5];
    QList<double> text, typed, textCyrillic, clear;
    int lines[5] = {};
    int textLines = 0;
    int problems = 0;
};

void RunOnce(const QString& tablePath, const QString& referencePath, Figures& figures) {
    figures.readFile.append(Milliseconds([&] {
        QFile file(referencePath);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
            qFatal("cannot read the reference");
    }));
    {
        TCSF table, reference;
        table.LoadFromFile(tablePath, 0);
        reference.LoadFromFile(referencePath, 0);
        figures.fresh.append(Milliseconds([&] {
            TReferenceMatch match;
            match.Match(table, reference);
            const TStateCounts counts = mStates::CountStates(table, reference, match, TMarks());
            figures.problems = int(mChecks::CheckTable(table, &reference, &match).size());
            if (counts.translated == 0)
                qFatal("nothing translated");
        }));
    }
    TBenchWindow bench;
    bench.desktop.openFileName = referencePath;
    TfrmMain& window = bench.window;
    window.show();
    window.OpenStartupFile({"verbatel", tablePath});
    QApplication::processEvents();
    figures.open.append(
        Milliseconds([&] { Child<QAction>(window, "mnuViewOpenReference")->trigger(); }));
    auto* list = Child<QAbstractItemView>(window, "lstItems");
    auto* state = Child<QComboBox>(window, "cboFilter");
    auto* text = Child<QLineEdit>(window, "txtFilter");
    for (int kind : {1, 2, 3, 4, 0}) {
        figures.states[kind].append(Milliseconds([&] { state->setCurrentIndex(kind); }));
        figures.lines[kind] = list->model()->rowCount();
    }
    figures.text.append(Milliseconds([&] { text->setText(QStringLiteral("tank1")); }));
    figures.textLines = list->model()->rowCount();
    text->clear();
    for (const char* typed : {"t", "ta", "tan", "tank", "tank1"})
        figures.typed.append(Milliseconds([&] { text->setText(QString::fromLatin1(typed)); }));
    figures.textCyrillic.append(
        Milliseconds([&] { text->setText(QString::fromUtf8("БРОНЮ ВСЕХ танков")); }));
    figures.clear.append(Milliseconds([&] { text->clear(); }));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ScratchSettings settings;
    QStringList arguments = QApplication::arguments().mid(1);
    int entries = 100000;
    if (arguments.size() >= 2 && arguments[0] == "--entries")
        entries = arguments[1].toInt();
    const int runs = entries >= 1000000 ? 3 : 5;
    QTemporaryDir dir;
    const QString referencePath = dir.filePath("reference.csf");
    const QString tablePath = dir.filePath("table.csf");
    const TCSF reference = Generate::GenerateTable(entries, 20261216);
    reference.SaveToFile(referencePath);
    const TCSF translation = MakeTranslation(reference);
    translation.SaveToFile(tablePath);
    Figures figures;
    for (int run = 0; run < runs; ++run)
        RunOnce(tablePath, referencePath, figures);
    QTextStream out(stdout);
    out << "review: " << translation.LabelCount() << " entries against a reference of " << entries
        << "; median [min .. max] of " << runs << " runs\n";
    out << "read the reference file (limit)  " << Figure(figures.readFile) << "\n";
    out << "states and checks from scratch   " << Figure(figures.fresh) << " (" << figures.problems
        << " problems)\n";
    out << "Open Reference, first in process " << Figure({figures.open.first()}) << "\n";
    out << "Open Reference in the window     " << Figure(figures.open) << "\n";
    for (int kind : {1, 2, 3, 4, 0})
        out << QString("filter %1").arg(QLatin1String(FilterNames[kind]), -24) << " "
            << Figure(figures.states[kind]) << " (" << figures.lines[kind] << " lines)\n";
    out << "filter text \"tank1\"              " << Figure(figures.text) << " ("
        << figures.textLines << " lines)\n";
    out << "each key typing \"tank1\"         " << Figure(figures.typed) << "\n";
    out << "filter text, Cyrillic folded     " << Figure(figures.textCyrillic) << "\n";
    out << "filter text cleared              " << Figure(figures.clear) << "\n";
    return 0;
}

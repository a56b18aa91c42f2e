// Times Replace All on generated tables (7,000 entries, a real table's size,
// and 100,000 by default, or the counts given; names in random order, values
// in several scripts) for three searches: a word letter case aside, a whole
// word in its letter case, and an expression with a group that matches every
// value. Each is timed as the rule alone (mReplace::PlanReplaceAll), as the
// document's one step with the review following it (and its Undo and Redo),
// and in the window through the Find and Replace dialog's button, the
// list, the boxes and the review following (and Undo and Redo there),
// beside a plain loop of QString::replace over the same values and a plain
// read of every value. Run with QT_QPA_PLATFORM=offscreen, or on a desktop.
// Prints medians with their minimum and maximum.
#include "Generate.h"
#include "WindowBench.h"
#include "mDocument.h"
#include "mReplace.h"
#include "mReview.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUndoStack>

namespace {

constexpr int Runs = 7;

struct TSearch {
    const char* what;
    QString find;
    QString replacement;
    bool matchCase;
    bool wholeWords;
    bool regularExpression;
};

const TSearch Searches[] = {
    {"a word, letter case aside", QStringLiteral("tank"), QStringLiteral("Panzer"), false, false,
     false},
    {"a whole word in its case", QStringLiteral("Barracks"), QStringLiteral("Kaserne"), true, true,
     false},
    {"an expression, every value", QStringLiteral("(\\d+)$"), QStringLiteral("#\\1"), false, false,
     true},
};

mSearch::TSearchOptions OptionsOf(const TSearch& search) {
    mSearch::TSearchOptions options;
    options.text = search.find;
    options.caseSensitive = search.matchCase;
    options.wholeWords = search.wholeWords;
    options.regularExpression = search.regularExpression;
    return options;
}

QList<double> Times(const std::function<void()>& run) {
    QList<double> times;
    for (int i = 0; i < Runs; ++i)
        times.append(Milliseconds(run));
    return times;
}

// The plain loop: every value read, and replaced by QString::replace.
void Baselines(const TCSF& table, const TSearch& search, QTextStream& out) {
    QString value;
    qint64 sink = 0;
    const QList<double> read = Times([&] {
        for (int p = 1; p <= table.LabelCount(); ++p) {
            table.ValueInto(p, value);
            sink += value.size();
        }
    });
    const QRegularExpression expression(
        search.wholeWords ? QStringLiteral("\\b%1\\b").arg(search.find) : search.find,
        search.matchCase ? QRegularExpression::NoPatternOption
                         : QRegularExpression::CaseInsensitiveOption);
    const QList<double> replaced = Times([&] {
        for (int p = 1; p <= table.LabelCount(); ++p) {
            table.ValueInto(p, value);
            if (search.regularExpression || search.wholeWords)
                value.replace(expression, search.replacement);
            else
                value.replace(search.find, search.replacement,
                              search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
            sink += value.size();
        }
    });
    out << "  read every value (floor)      " << Figure(read) << "\n"
        << "  QString::replace loop          " << Figure(replaced) << "\n";
    if (sink == 42)
        out << "";
}

void ModelAndDocument(const QString& path, const TSearch& search, QTextStream& out) {
    TCsfDocument document;
    document.LoadFile(path);
    TReview review(document);
    const mSearch::TMatcher matcher(OptionsOf(search));
    mReplace::TReplacePlan plan;
    const QList<double> rule = Times(
        [&] { plan = mReplace::PlanReplaceAll(document.Table(), matcher, search.replacement); });
    QList<double> step, undo, redo;
    for (int i = 0; i < Runs; ++i) {
        step.append(Milliseconds([&] {
            const mReplace::TReplacePlan now =
                mReplace::PlanReplaceAll(document.Table(), matcher, search.replacement);
            document.ReplaceTexts(now.entries, QStringLiteral("Replace"));
        }));
        undo.append(Milliseconds([&] { document.UndoStack()->undo(); }));
        redo.append(Milliseconds([&] { document.UndoStack()->redo(); }));
        document.UndoStack()->undo();
    }
    const QLocale english(QLocale::English);
    out << "  " << english.toString(plan.occurrences) << " occurrences in "
        << english.toString(qsizetype(plan.entries.size())) << " entries\n"
        << "  the rule (PlanReplaceAll)      " << Figure(rule) << "\n"
        << "  the document's step, reviewed  " << Figure(step) << "\n"
        << "  its Undo                       " << Figure(undo) << "\n"
        << "  its Redo                       " << Figure(redo) << "\n";
}

void Window(const QString& path, const TSearch& search, QTextStream& out) {
    TBenchWindow bench;
    TfrmMain& window = bench.window;
    window.show();
    window.OpenStartupFile({"verbatel", path});
    QApplication::processEvents();
    Child<QAction>(window, "mnuActionReplace")->trigger();
    auto* dialog = Child<QDialog>(window, "frmReplace");
    Child<QLineEdit>(*dialog, "txtFind")->setText(search.find);
    Child<QLineEdit>(*dialog, "txtReplace")->setText(search.replacement);
    Child<QCheckBox>(*dialog, "chkMatchCase")->setChecked(search.matchCase);
    Child<QCheckBox>(*dialog, "chkWholeWords")->setChecked(search.wholeWords);
    Child<QCheckBox>(*dialog, "chkRegularExpression")->setChecked(search.regularExpression);
    auto* replaceAll = Child<QPushButton>(*dialog, "cmdReplaceAll");
    QAction* undoAction = Child<QAction>(window, "mnuEditUndo");
    QAction* redoAction = Child<QAction>(window, "mnuEditRedo");
    // The checks a command leaves for idle moments run before the next one,
    // as they do while the user looks at the result; timed apart.
    QList<double> all, undo, redo, idle;
    const auto settle = [&] {
        idle.append(Milliseconds([&] {
            while (window.Review().IdleWorkLeft())
                QApplication::processEvents();
        }));
    };
    settle();
    idle.clear();
    QString status;
    for (int i = 0; i < Runs; ++i) {
        all.append(Milliseconds([&] { replaceAll->click(); }));
        status = Child<QStatusBar>(window, "sbHint")->currentMessage();
        settle();
        undo.append(Milliseconds([&] { undoAction->trigger(); }));
        settle();
        redo.append(Milliseconds([&] { redoAction->trigger(); }));
        settle();
        undoAction->trigger();
        settle();
    }
    out << "  window: \"" << status << "\"\n"
        << "  window: Replace All            " << Figure(all) << "\n"
        << "  window: Undo                   " << Figure(undo) << "\n"
        << "  window: Redo                   " << Figure(redo) << "\n"
        << "  then, in idle moments, checks  " << Figure(idle) << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ScratchSettings settings; // the dialog remembers its texts: never in the user's file
    QTemporaryDir dir;
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {7000, 100000};
    QTextStream out(stdout);
    const QLocale english(QLocale::English);
    for (int entries : counts) {
        const QString path = dir.filePath(QStringLiteral("t%1.csf").arg(entries));
        Generate::GenerateTable(entries, 7).SaveToFile(path);
        TCSF table;
        table.LoadFromFile(path, 0);
        for (const TSearch& search : Searches) {
            out << english.toString(entries) << " entries, " << search.what << " (\"" << search.find
                << "\" -> \"" << search.replacement << "\"), " << Runs << " runs:\n";
            Baselines(table, search, out);
            ModelAndDocument(path, search, out);
            Window(path, search, out);
            out.flush();
        }
    }
    return 0;
}

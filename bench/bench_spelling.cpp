// Times spelling in the value box: a keystroke in a box with a dictionary
// (en_US unless told) re-highlights the line typed in: the words found, the
// new one looked up (the others were looked up before), the underlines set;
// and the first look at a value, every word looked up; beside the same box with no dictionary (the
// highlighter's own cost) and a plain walk over the value's characters.
// Values of real size (a short label, a tooltip of 120 characters) and a
// long one (20,000 characters on one line); and the spelling problem of the
// box the Problems panel lists at a pause in the typing. Medians with
// minimum and maximum.
//
//   QT_QPA_PLATFORM=offscreen bench_spelling [DICTIONARY]
#include "Spelling.h"
#include "mSpelling.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Timing {
    double median = 0, min = 0, max = 0; // milliseconds
};

Timing TimeRuns(int runs, const std::function<void()>& run) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.first(), ms.last()};
}

void Report(const char* what, const Timing& t) {
    std::printf("  %-44s %9.4f ms [%9.4f .. %9.4f]\n", what, t.median, t.min, t.max);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("en_US");
    TSpeller speller, none;
    if (!speller.Open(mSpelling::DictionaryNamed(name))) {
        std::fprintf(stderr, "bench_spelling: no dictionary %s\n", qPrintable(name));
        return 1;
    }
    const QString tooltip = QStringLiteral(
        "Upgrades the armour of all tanks in the feild: %d%% more against rockets. &Build it at "
        "the War Factory");
    QString longValue;
    while (longValue.size() < 20000)
        longValue += tooltip + u' ';
    const QList<std::pair<const char*, QString>> values{
        {"short label", QStringLiteral("&Load Game")},
        {"tooltip, 120 characters", tooltip},
        {"one line of 20,000 characters", longValue}};
    std::printf("spelling in the value box, dictionary %s\n", qPrintable(name));
    for (const auto& [what, value] : values) {
        QTextDocument document(value);
        TSpellHighlighter highlighter(&document, speller);
        QTextDocument plainDocument(value);
        TSpellHighlighter plain(&plainDocument, none);
        int letters = 0, told = 0;
        std::printf(" %s\n", what);
        Report("first look, every word looked up", TimeRuns(31, [&] {
                   highlighter.Forget();
                   highlighter.rehighlight();
               }));
        Report("a keystroke: the line again, one word new", TimeRuns(31, [&] {
                   QTextCursor cursor(&document);
                   cursor.movePosition(QTextCursor::End);
                   cursor.insertText(QStringLiteral("x")); // re-highlights the line
               }));
        // At a pause in the typing: the box's problem for the Problems panel,
        // its words looked up before by the highlighter.
        Report("the typing pause: the box's spelling problem", TimeRuns(31, [&] {
                   told += highlighter.ProblemOf(document.toPlainText()) ? 1 : 0;
               }));
        Report("highlight without one", TimeRuns(31, [&] { plain.rehighlight(); }));
        Report("plain walk over the characters", TimeRuns(31, [&] {
                   for (const QChar c : value)
                       letters += c.isLetter() ? 1 : 0;
               }));
        std::printf("  (%d letters, %d problems told)\n", letters, told);
    }
    return 0;
}

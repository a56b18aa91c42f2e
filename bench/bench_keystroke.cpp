// Times a keystroke in the value box, from the key event to the window idle
// again (the edit, the live checks against the reference, the title and the
// painting), with a reference open, on generated tables of real size (7,000
// entries) and 100 times that, or the sizes --entries gives. Beside it, the
// physical limit: the same keystroke in a plain text box alone in a window.
// A second line types into a value of 20,000 characters, wrapped; both again
// with the Game Preview shown, which follows every keystroke. Run with
// QT_QPA_PLATFORM=offscreen, or on a desktop (DISPLAY). Prints medians with
// their minimum and maximum.
#include "Generate.h"
#include "WindowBench.h"
#include "mCSF.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int KeysPerRun = 60;
constexpr int Runs = 5;

// Every label translated, one in ten with a placeholder the reference does
// not have, so that the checks have work.
TCSF MakeTranslation(const TCSF& reference) {
    TCsfBuilder builder;
    for (int r = 1; r <= reference.LabelCount(); ++r) {
        const QString name = QString::fromLatin1(reference.GetName(r));
        QString value = QString::fromUtf8("Перевод: ") + reference.Value(r);
        if (r % 10 == 0)
            value += QStringLiteral(" %d");
        builder.Add(name, value);
    }
    TCSF table;
    builder.MakeTable(0, table);
    return table;
}

// One key pressed and let go, then everything it set off.
void Press(QWidget* box, QChar c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
}

void TypeInto(QPlainTextEdit* box, QList<double>& times) {
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (int k = 0; k < KeysPerRun; ++k)
        times.append(Milliseconds([&] { Press(box, QChar(u'a' + k % 26)); }));
}

QString LongValue() {
    return QString(2000, u' ').replace(u' ', QStringLiteral("word ")).left(20000);
}

struct TFigures {
    QList<double> plain, window, plainLong, longValue, previewWindow, previewLong;
};

void RunWindow(const QString& tablePath, const QString& referencePath, bool preview,
               QList<double>& usual, QList<double>& long_) {
    TBenchWindow bench;
    bench.desktop.openFileName = referencePath;
    TfrmMain& window = bench.window;
    window.resize(1400, 1000);
    window.show();
    window.OpenStartupFile({"verbatel", tablePath});
    Child<QAction>(window, "mnuViewOpenReference")->trigger();
    auto* showPreview = Child<QAction>(window, "mnuViewPreview");
    if (showPreview->isChecked() != preview)
        showPreview->trigger();
    QApplication::processEvents();
    auto* list = Child<QAbstractItemView>(window, "lstItems");
    auto* box = Child<QPlainTextEdit>(window, "txtMain");
    // A line in the middle of the list, with its reference text shown.
    const QModelIndex middle = list->model()->index(list->model()->rowCount() / 2, 0);
    list->setCurrentIndex(middle);
    list->scrollTo(middle);
    QApplication::processEvents();
    TypeInto(box, usual);
    // A value of 20,000 characters, wrapped at the box's width.
    box->selectAll();
    box->insertPlainText(LongValue());
    QApplication::processEvents();
    TypeInto(box, long_);
    Child<QAction>(window, "mnuEditUndo")->trigger(); // nothing asks on close
    Child<QAction>(window, "mnuEditUndo")->trigger();
}

void RunOnce(const QString& tablePath, const QString& referencePath, TFigures& figures) {
    {
        QPlainTextEdit plain; // the size of the value box at 1400 x 1000
        plain.resize(1060, 600);
        plain.setPlainText(QStringLiteral("Перевод: a text of a usual length"));
        plain.show();
        QApplication::processEvents();
        TypeInto(&plain, figures.plain);
        plain.setPlainText(LongValue());
        QApplication::processEvents();
        TypeInto(&plain, figures.plainLong);
    }
    RunWindow(tablePath, referencePath, false, figures.window, figures.longValue);
    RunWindow(tablePath, referencePath, true, figures.previewWindow, figures.previewLong);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ScratchSettings settings; // the preview's switch is remembered: never in the user's file
    const QStringList arguments = QApplication::arguments().mid(1);
    QList<int> sizes{7000, 700000};
    if (arguments.size() >= 2 && arguments[0] == "--entries") {
        sizes.clear();
        for (const QString& size : arguments.mid(1))
            sizes.append(size.toInt());
    }
    QTextStream out(stdout);
    out << "a keystroke in the value box until the window is idle, reference open; median [min "
           ".. max] of "
        << Runs << " runs x " << KeysPerRun << " keys\n";
    for (int entries : sizes) {
        QTemporaryDir dir;
        const QString referencePath = dir.filePath("reference.csf");
        const QString tablePath = dir.filePath("table.csf");
        const TCSF reference = Generate::GenerateTable(entries, 20261217);
        reference.SaveToFile(referencePath);
        MakeTranslation(reference).SaveToFile(tablePath);
        TFigures figures;
        for (int run = 0; run < Runs; ++run)
            RunOnce(tablePath, referencePath, figures);
        out << entries << " entries:\n";
        out << "  plain text box alone (limit)    " << Figure(figures.plain) << "\n";
        out << "  value box in the window         " << Figure(figures.window) << "\n";
        out << "  plain box, 20,000 chars (limit) " << Figure(figures.plainLong) << "\n";
        out << "  value of 20,000 chars, wrapped  " << Figure(figures.longValue) << "\n";
        out << "  value box, Game Preview shown   " << Figure(figures.previewWindow) << "\n";
        out << "  20,000 chars, Game Preview shown " << Figure(figures.previewLong) << "\n";
        out.flush();
    }
    return 0;
}

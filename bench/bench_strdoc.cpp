// Times a generated .str file of 12 languages and 6,500 labels (about 4.6 MB,
// the size of the community patch's file; --labels N for another size):
// verbatel-cli languages and split in fresh processes, the window opening it
// in a fresh process (until the list shows its first entry) and in this one,
// a Save with one edit beside a plain durable write of the file, and the
// window switching the language it edits. Prints medians with their
// minimum and maximum, a plain read of the file beside them. Run with
// QT_QPA_PLATFORM=offscreen. --write OUT writes the file alone, to profile by
// hand.
#include "PlainRead.h"
#include "WindowBench.h"
#include "mDocument.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QList<QByteArray> Codes{"US", "DE", "FR", "ES", "IT", "KO",
                              "ZH", "BP", "PL", "RU", "AR", "UK"};

// Words of each language's script, so that every line is as long as real ones.
QByteArray Word(int k, QRandomGenerator& random) {
    static const char* const latin[] = {"attack", "Einheit", "bâtiment", "ataque", "unità"};
    static const char* const other[] = {"\xEA\xB3\xB5\xEA\xB2\xA9",                  // Korean
                                        "\xE6\x94\xBB\xE6\x93\x8A",                  // Chinese
                                        "ataque",                                    // Portuguese
                                        "atak",                                      // Polish
                                        "\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBA\xD0\xB0",  // Russian
                                        "\xD9\x87\xD8\xAC\xD9\x88\xD9\x85",          // Arabic
                                        "\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBA\xD0\xB0"}; // Ukrainian
    return k < 5 ? latin[random.bounded(5)] : other[k - 5];
}

QByteArray Generate(int labels) {
    QRandomGenerator random(6500);
    QByteArray text = "// generated: a file of every language\n\n";
    for (int i = 0; i < labels; ++i) {
        if (i % 3 == 0)
            text += "// context: what label " + QByteArray::number(i) + " is for\n";
        text += "OBJECT:Label" + QByteArray::number(i) + "\n";
        for (int k = 0; k < Codes.size(); ++k) {
            if (k > 0 && random.bounded(50) == 0)
                continue; // a language that lacks the label
            QByteArray line = "  " + Codes[k] + ": \"";
            for (int w = 3 + random.bounded(5); w > 0; --w)
                line += Word(k, random) + ' ';
            line += "&" + QByteArray::number(i) + "\\n%d\"\n";
            text += line;
        }
        text += "END\n\n";
    }
    return text;
}

void PlainDurableWrite(const QByteArray& bytes, const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fdatasync(fd) != 0)
        qFatal("plain write failed");
    ::close(fd);
}

double
FreshProcess(const QStringList& arguments, const QString& program = VERBATEL_CLI,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("verbatel-cli %s failed: %s", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e6;
}

void Print(const char* what, const QList<double>& times) {
    std::printf("  %-46s %s\n", what, qPrintable(Figure(times)));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ScratchSettings settings;
    int labels = 6500;
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--labels")); at > 0)
        labels = arguments.value(at + 1).toInt();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--write")); at > 0) {
        PlainDurableWrite(Generate(labels), arguments.value(at + 1));
        return 0;
    }
    const int runs = 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("generals.str"));
    const QByteArray text = Generate(labels);
    PlainDurableWrite(text, path);
    std::printf("%d labels, %d languages, %.2f MB\n", labels, int(Codes.size()), text.size() / 1e6);
    QList<double> plainRead, plainWrite, freshLanguages, freshSplit, open, save, toGerman, toUS;
    QList<double> freshStart, freshWindow, freshWindowSmall;
    const QString small = dir.filePath(QStringLiteral("small.str"));
    PlainDurableWrite("OBJECT:Label0\n  US: \"one\"\n  DE: \"eins\"\nEND\n", small);
    // The window quits once its list shows the first entry, and remembers
    // nothing from one run to the next.
    QProcessEnvironment shown = QProcessEnvironment::systemEnvironment();
    shown.insert(QStringLiteral("VERBATEL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    shown.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    for (int run = 0; run < runs; ++run) {
        plainRead.append(Milliseconds([&] { PlainRead(QFile::encodeName(path)); }));
        plainWrite.append(
            Milliseconds([&] { PlainDurableWrite(text, dir.filePath(QStringLiteral("plain"))); }));
        freshStart.append(FreshProcess({QStringLiteral("help")}));
        freshLanguages.append(FreshProcess({QStringLiteral("languages"), path}));
        freshSplit.append(FreshProcess({QStringLiteral("split"), path, QStringLiteral("DE"),
                                        dir.filePath(QStringLiteral("de.csf"))}));
        freshWindow.append(FreshProcess({path}, QStringLiteral(VERBATEL_APP), shown));
        freshWindowSmall.append(FreshProcess({small}, QStringLiteral(VERBATEL_APP), shown));
        TBenchWindow bench;
        bench.window.show();
        QApplication::processEvents();
        const QString copy = dir.filePath(QStringLiteral("edited.str"));
        QFile::remove(copy);
        QFile::copy(path, copy);
        open.append(Milliseconds([&] { bench.window.OpenStartupFile({"verbatel", copy}); }));
        toGerman.append(
            Milliseconds([&] { Child<QAction>(bench.window, "mnuViewLanguageDE")->trigger(); }));
        toUS.append(
            Milliseconds([&] { Child<QAction>(bench.window, "mnuViewLanguageUS")->trigger(); }));
        TCsfDocument& document = bench.window.Document();
        document.ChangeValue(labels / 2, QStringLiteral("edited %1").arg(run));
        save.append(Milliseconds([&] { document.Save(); }));
    }
    Print("plain read of the file", plainRead);
    Print("plain durable write of the file", plainWrite);
    Print("fresh process: verbatel-cli help", freshStart);
    Print("fresh process: verbatel-cli languages", freshLanguages);
    Print("fresh process: verbatel-cli split DE .csf", freshSplit);
    Print("fresh process: the window, first entry shown", freshWindow);
    Print("fresh process: the same, a file of one label", freshWindowSmall);
    Print("window: open", open);
    Print("window: Save with one edit", save);
    Print("window: switch the language to DE", toGerman);
    Print("window: switch the language back to US", toUS);
    return 0;
}

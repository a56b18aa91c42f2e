// Times the string table on a generated 100,000-entry table (about 10 MB):
// load, save, FindLabel for every name and DeleteEntry in the middle, each
// beside a plain read of the same file. Prints the median of several runs.
#include "mCSF.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

constexpr int Entries = 100000;
constexpr int Runs = 9;

QString ValueFor(int i) {
    static const QString words[] = {QStringLiteral("Build a Barracks to train infantry units."),
                                    QString::fromUtf8("보병을 훈련시키려면 막사를 지으십시오.\n"),
                                    QString::fromUtf8("Постройте казармы для пехоты."),
                                    QStringLiteral("Command Center\nHeadquarters")};
    return words[i % 4] + QString::number(i);
}

TCSF MakeTable() {
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < Entries; ++i)
        table.AddEntry("OBJECT:Generated" + QByteArray::number(i), ValueFor(i));
    return table;
}

double MedianMilliseconds(const std::function<void()>& prepare, const std::function<void()>& run) {
    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

void Report(QTextStream& out, const char* what, double ms, double plainRead) {
    out << qSetFieldWidth(28) << Qt::left << what << qSetFieldWidth(0)
        << QString::asprintf("%9.2f ms  %6.1fx plain read\n", ms, ms / plainRead);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csf");
    const QString copy = dir.filePath("copy.csf");
    MakeTable().SaveToFile(path);
    const auto nothing = [] {};

    QByteArray bytes;
    const double plainRead = MedianMilliseconds(nothing, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    });
    const double plainWrite = MedianMilliseconds(nothing, [&] {
        QFile file(copy);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    });
    TCSF table;
    const double load =
        MedianMilliseconds([&] { table.ResetTable(); }, [&] { table.LoadFromFile(path, 0); });
    const double save = MedianMilliseconds(nothing, [&] { table.SaveToFile(copy); });
    qint64 found = 0;
    const double find = MedianMilliseconds(nothing, [&] {
        for (int i = 1; i <= table.LabelCount(); ++i)
            found += table.FindLabel(table.GetName(i));
    });
    const double remove = MedianMilliseconds([&] { table.LoadFromFile(path, 0); },
                                             [&] { table.DeleteEntry(Entries / 2); });

    QTextStream out(stdout);
    out << "table: " << Entries << " entries, " << bytes.size() << " bytes; median of " << Runs
        << " runs\n";
    Report(out, "plain read", plainRead, plainRead);
    Report(out, "plain write", plainWrite, plainRead);
    Report(out, "LoadFromFile", load, plainRead);
    Report(out, "SaveToFile", save, plainRead);
    Report(out, "FindLabel for every name", find, plainRead);
    Report(out, "DeleteEntry in the middle", remove, plainRead);
    return found > 0 ? 0 : 1;
}

// Writes a generated string table: make_table ENTRIES OUT.csf [--colliding]
// [--seed N]. For the benchmark scripts and for fuzz seeds.
#include "Generate.h"
#include "mGlobal.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Prints the synopsis on standard error and returns 2, which main passes on as the exit code for
// any argument it cannot read.
int Usage() {
    std::fprintf(stderr, "usage: make_table ENTRIES OUT.csf [--colliding] [--seed N]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList positional;
    bool colliding = false;
    quint32 seed = 1;
    const QStringList arguments = app.arguments().mid(1);
    // Options may stand anywhere among the positional arguments; "--seed" takes the next argument
    // only when one follows, so a trailing "--seed" counts as a third positional argument and
    // fails the count check below.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool ok = true;
        if (arguments[i] == QLatin1String("--colliding"))
            colliding = true;
        else if (arguments[i] == QLatin1String("--seed") && i + 1 < arguments.size())
            seed = arguments[++i].toUInt(&ok);
        else
            positional.append(arguments[i]);
        // Only a seed that toUInt cannot read, such as "--seed x", clears ok here.
        if (!ok)
            return Usage();
    }
    bool ok = false;
    // Exactly two positional arguments are needed; with any other count ok stays false and Usage
    // runs, as it does for a negative count.
    const int entries = positional.size() == 2 ? positional[0].toInt(&ok) : 0;
    if (!ok || entries < 0)
        return Usage();
    try {
        const TCSF table = colliding ? Generate::GenerateCollidingTable(entries, seed)
                                     : Generate::GenerateTable(entries, seed);
        // A colliding table whose names do not all share one old hash is refused with exit code 1
        // before anything is saved.
        if (colliding && !Generate::AllShareOldHash(table)) {
            std::fprintf(stderr, "make_table: generated names do not share one old hash\n");
            return 1;
        }
        table.SaveToFile(positional[1]);
    } catch (const EError& error) {
        std::fprintf(stderr, "make_table: %s\n", error.what());
        return 1;
    }
    return 0;
}

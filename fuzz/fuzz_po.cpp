// Any file either reads through libgettextpo or is refused with a message;
// a table read is written as PO again and reads back the same values.
#include "mCSF.h"
#include "mGlobal.h"
#include "mPO.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library reads files by name.
    static QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.po"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abort();
    file.close();
    TCSF table;
    try {
        if (!mPO::LoadTable(in, table))
            abort();
    } catch (const EError&) {
        return 0;
    }
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (table.NameView(i).contains('\x04'))
            return 0;
    }
    const QString out = dir.filePath(QStringLiteral("out.po"));
    mPO::SaveTable(table, out);
    TPOFile back;
    if (!mPO::ReadFile(out, back))
        abort();
    int message = 0;
    QList<QByteArray> seen;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (seen.contains(table.GetName(i)))
            continue; // later duplicates are left out
        seen.append(table.GetName(i));
        if (message >= back.messages.size() || back.messages[message++].value != table.Value(i))
            abort();
    }
    return 0;
}

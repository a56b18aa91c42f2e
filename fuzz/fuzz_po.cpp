// Any file either reads through libgettextpo or is refused with a message,
// and a refusal leaves the table and the file read into as they were. A
// table read is written as PO again and reads back the same messages: the
// same labels (later entries of a name left out, as the writer does) with
// the same values, the same language, and nothing left out.
#include "mCSF.h"
#include "mGlobal.h"
#include "mPO.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// What a refused read must leave as it was.
TCSF Sentinel() {
    TCSF table;
    table.NewTable(5);
    table.AddEntry("Sentinel", QStringLiteral("kept"));
    return table;
}

bool NothingLeftOut(const mPO::TLeftOut& leftOut) {
    return leftOut.fuzzy == 0 && leftOut.withoutLabel == 0 && leftOut.obsolete == 0 &&
           leftOut.pluralForms == 0 && leftOut.cutAtNul == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library reads files by name.
    static QTemporaryDir dir;
    static const QByteArray sentinel = Sentinel().ToBytes();
    const QString in = dir.filePath(QStringLiteral("in.po"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abort();
    file.close();
    TCSF table = Sentinel();
    try {
        if (!mPO::LoadTable(in, table))
            abort();
    } catch (const EError&) {
        if (table.ToBytes() != sentinel)
            abort();
        TPOFile read;
        read.withoutLabel = -1;
        try {
            mPO::ReadFile(in, read);
        } catch (const EError&) {
            if (read.withoutLabel != -1 || !read.messages.isEmpty())
                abort();
            return 0;
        }
        abort(); // refused once, taken the next time
    }
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (table.NameView(i).contains('\x04'))
            return 0; // a name the writer refuses
    }
    const QString out = dir.filePath(QStringLiteral("out.po"));
    mPO::SaveTable(table, out);
    TCSF back;
    mPO::TLeftOut leftOut;
    if (!mPO::LoadTable(out, back, false, &leftOut) || !NothingLeftOut(leftOut) ||
        back.Language() != table.Language())
        abort();
    int message = 0;
    QSet<QByteArray> seen;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (seen.contains(table.GetName(i)))
            continue; // later duplicates are left out
        seen.insert(table.GetName(i));
        ++message;
        // Ctrl+D, gettext's context separator, is written as "?".
        if (message > back.LabelCount() || back.GetName(message) != table.GetName(i) ||
            back.Value(message) != table.Value(i).replace(u'\x04', u'?'))
            abort();
    }
    if (message != back.LabelCount())
        abort();
    return 0;
}

// Any text reads into a document without fault, and so does what it writes;
// a text that is all UTF-8 gets no note, any other at most one. The table
// import either takes the text, with the document's notes, or leaves the
// table handed in empty and the report without a note; a table it takes,
// when the layout can hold all of it, comes back through the layout the same.
#include "mCSF.h"
#include "mConvert.h"
#include "mGlobal.h"
#include "IniDocument.h"
#include "mLosses.h"
#include "mReadReport.h"

#include <cstdlib>

namespace {

bool SameTable(const TCSF& a, const TCSF& b) {
    if (a.Language() != b.Language() || a.LabelCount() != b.LabelCount())
        return false;
    for (int i = 1; i <= a.LabelCount(); ++i) {
        if (a.NameView(i) != b.NameView(i) || a.Value(i) != b.Value(i))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TINI document;
    TReadReport report;
    document.LoadText(input, &report);
    if (report.Notes().size() > (mGlobal::FirstNotUtf8(input) < 0 ? 0 : 1))
        abort();
    for (int s = 1; s <= document.SectionCount(); ++s)
        document.FindKey(s, QStringLiteral("Language"));
    TINI again;
    again.LoadText(document.ToBytes());

    TCSF table;
    table.NewTable(0);
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport tableReport;
    bool isTable = false;
    try {
        isTable = mConvert::TableFromINIText(input, table, &tableReport);
    } catch (const EConvertError&) {
    }
    if (!isTable) {
        if (table.LabelCount() != 0 || !tableReport.IsEmpty())
            abort();
        return 0;
    }
    if (tableReport.Notes() != report.Notes())
        abort();
    if (!mLosses::Of(table, *mFormats::ByName(QStringLiteral("ini"))).IsEmpty())
        return 0;
    TINI exported;
    TableToINI(table, exported);
    TCSF back;
    TReadReport backReport;
    if (!mConvert::TableFromINIText(exported.ToBytes(), back, &backReport) ||
        !backReport.IsEmpty() || !SameTable(table, back))
        abort();
    return 0;
}

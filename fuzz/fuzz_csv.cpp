// Any text either reads as a table or is refused with a message, and then
// leaves the table handed in empty and the report without a note; a text
// that is all UTF-8 gets no note, any other one note. A table read, written
// again, reads back entry by entry the same, without a note.
#include "mCSF.h"
#include "mCSV.h"
#include "mGlobal.h"
#include "mReadReport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TCSF table;
    table.NewTable(0);
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport report;
    try {
        mCSV::TableFromText(input, table, &report);
    } catch (const EConvertError&) {
        if (table.LabelCount() != 0 || !report.IsEmpty())
            abort();
        return 0;
    }
    if (report.Notes().size() != (mGlobal::FirstNotUtf8(input) < 0 ? 0 : 1))
        abort();
    TCSF again;
    TReadReport againReport;
    mCSV::TableFromText(mCSV::ToText(table), again, &againReport);
    if (again.LabelCount() != table.LabelCount() || !againReport.IsEmpty())
        abort();
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (again.NameView(i) != table.NameView(i) || again.Value(i) != table.Value(i))
            abort();
    }
    return 0;
}

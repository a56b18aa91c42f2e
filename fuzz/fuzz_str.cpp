// Any text either reads as a table or is refused with a message, and then
// leaves the table handed in empty and the report without a note; a text
// that is all UTF-8 gets no note, any other one note. A table read, written
// again, reads back entry by entry the same, without a note.
#include "mCSF.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mSTR.h"

#include <cstdlib>

namespace {

bool SameEntries(const TCSF& a, const TCSF& b) {
    if (a.LabelCount() != b.LabelCount())
        return false;
    for (int i = 1; i <= a.LabelCount(); ++i) {
        const t_csf_stringheader x = a.Entry(i);
        const t_csf_stringheader y = b.Entry(i);
        if (x.name != y.name || x.value != y.value || x.stringCount != y.stringCount)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TCSF table;
    table.NewTable(0);
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport report;
    try {
        mSTR::TableFromText(input, table, &report);
    } catch (const EConvertError&) {
        if (table.LabelCount() != 0 || !report.IsEmpty())
            abort();
        return 0;
    }
    if (report.Notes().size() != (mGlobal::FirstNotUtf8(input) < 0 ? 0 : 1))
        abort();
    if (!mSTR::EntriesItCannotName(table).isEmpty())
        return 0;
    TCSF again;
    TReadReport againReport;
    mSTR::TableFromText(mSTR::ToText(table), again, &againReport);
    if (!SameEntries(table, again) || !againReport.IsEmpty())
        abort();
    return 0;
}

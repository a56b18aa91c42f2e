// Any text either reads as a table or is refused with a message; a table
// read, written again, reads back entry by entry the same.
#include "mCSF.h"
#include "mGlobal.h"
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
    try {
        mSTR::TableFromText(input, table);
    } catch (const EConvertError&) {
        return 0;
    }
    if (!mSTR::EntriesItCannotName(table).isEmpty())
        return 0;
    TCSF again;
    mSTR::TableFromText(mSTR::ToText(table), again);
    if (!SameEntries(table, again))
        abort();
    return 0;
}

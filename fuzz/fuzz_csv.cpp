// Any text either reads as a table or is refused with a message; a table
// read, written again, reads back entry by entry the same.
#include "mCSF.h"
#include "mCSV.h"
#include "mGlobal.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TCSF table;
    try {
        mCSV::TableFromText(input, table);
    } catch (const EConvertError&) {
        return 0;
    }
    TCSF again;
    mCSV::TableFromText(mCSV::ToText(table), again);
    if (again.LabelCount() != table.LabelCount())
        abort();
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (again.NameView(i) != table.NameView(i) || again.Value(i) != table.Value(i))
            abort();
    }
    return 0;
}

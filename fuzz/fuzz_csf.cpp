// Any input either loads or is refused, and a refused one leaves the table
// empty; a loaded table decodes every entry, finds each by its name at or
// before its place, and writes back exactly the bytes it was read from,
// trailing bytes included.
#include "mCSF.h"
#include "mGlobal.h"

#include <QBuffer>
#include <cstdlib>

namespace {

void CheckEntries(const TCSF& table) {
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const t_csf_stringheader entry = table.Entry(i);
        if (entry.name != table.NameView(i) || entry.value != table.Value(i))
            abort();
        const int found = table.FindLabel(table.NameView(i));
        if (found < 1 || found > i)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    TCSF table;
    table.NewTable(0);
    table.AddEntry("Left:Over", QStringLiteral("from before"));
    bool loaded = false;
    try {
        loaded = table.LoadFromDevice(buffer, 0);
    } catch (const EInOutError&) {
    }
    if (!loaded) {
        if (table.LabelCount() != 0 || !table.TrailingBytes().isEmpty())
            abort();
        return 0;
    }
    CheckEntries(table);
    if (table.ToBytes() != input)
        abort();
    return 0;
}

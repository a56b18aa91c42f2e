// Any input either loads or is refused; a loaded table writes back exactly
// the bytes it was read from.
#include "mCSF.h"
#include "mGlobal.h"

#include <QBuffer>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    TCSF table;
    try {
        if (table.LoadFromDevice(buffer, 0) && !input.startsWith(table.ToBytes()))
            abort();
    } catch (const EInOutError&) {
    }
    return 0;
}

// Any input either gives an index or is refused, without reading past it.
#include "mBIG.h"
#include "mGlobal.h"

#include <QBuffer>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    TBIG archive;
    try {
        if (archive.LoadIndexFromDevice(buffer) && archive.FileCount() * 9 > qsizetype(size))
            abort();
        for (int i = 1; i <= archive.FileCount(); ++i)
            archive.EntryOffset(i), archive.EntrySize(i);
        archive.FirstLanguageFile();
    } catch (const EInOutError&) {
    }
    return 0;
}

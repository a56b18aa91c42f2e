// Any input either gives an index or is refused, without reading past it; a
// refused one leaves the index empty, and every entry is either readable or
// flagged broken.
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
        const bool loaded = archive.LoadIndexFromDevice(buffer);
        if ((loaded && archive.FileCount() * 9 > qsizetype(size)) ||
            (!loaded && archive.FileCount() != 0))
            abort();
        for (int i = 1; i <= archive.FileCount(); ++i) {
            const qint64 end = qint64(archive.EntryOffset(i)) + archive.EntrySize(i);
            const bool inside =
                end <= qint64(size) &&
                (qint64(archive.EntryOffset(i)) >= archive.IndexEnd() || archive.EntrySize(i) == 0);
            if (archive.IsBroken(i) == inside)
                abort();
        }
        archive.FirstLanguageFile();
    } catch (const EInOutError&) {
    }
    return 0;
}

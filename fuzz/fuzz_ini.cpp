// Any text reads into a document without fault, and so does what it writes.
#include "mINI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TINI document;
    document.LoadText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (int s = 1; s <= document.SectionCount(); ++s)
        document.FindKey(s, QStringLiteral("Language"));
    TINI again;
    again.LoadText(document.ToBytes());
    return 0;
}

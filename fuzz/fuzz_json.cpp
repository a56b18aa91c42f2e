// The marks file beside a table: any input either gives marks or is refused
// with a message, and marks read come back the same through their layout.
#include "mGlobal.h"
#include "mSidecar.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TMarks marks =
            mSidecar::FromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (!(mSidecar::FromJson(mSidecar::ToJson(marks)) == marks))
            abort();
    } catch (const EError&) {
    }
    return 0;
}

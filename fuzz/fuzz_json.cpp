// The marks file beside a table: any input either gives marks or is refused
// with a message, and marks read come back the same through their layout,
// each language's too.
#include "mGlobal.h"
#include "mSidecar.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TLanguageMarks marks = mSidecar::LanguagesFromJson(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (!(mSidecar::FromJson(mSidecar::ToJson(marks.shared)) == marks.shared))
            abort();
        const TLanguageMarks back = mSidecar::LanguagesFromJson(mSidecar::ToJson(marks));
        if (back.perLanguage != marks.perLanguage || !(back.shared == marks.shared))
            abort();
        for (auto at = marks.languages.cbegin(); at != marks.languages.cend(); ++at)
            if (!(back.Of(at.key()) == at.value()))
                abort();
    } catch (const EError&) {
    }
    return 0;
}

/*
 * Linear lookups in the Languages and LanguageCodes tables: by numeric code for an entry, its name
 * or its tag (empty when unknown), and by code text ignoring letter case.
 */
#include "mLanguages.h"

#include <QByteArray>

// The first entry with the code wins; nullptr when none has it.
const TLanguage* mLanguages::Find(qint32 code) {
    for (const TLanguage& language : Languages) {
        if (language.code == code)
            return &language;
    }
    return nullptr;
}

QString mLanguages::NameOf(qint32 code) {
    const TLanguage* language = Find(code);
    return language ? QString::fromLatin1(language->name) : QString();
}

QString mLanguages::TagOf(qint32 code) {
    const TLanguage* language = Find(code);
    return language ? QString::fromLatin1(language->tag) : QString();
}

const mLanguages::TLanguageCode* mLanguages::FindCode(const QByteArray& code) {
    for (const TLanguageCode& each : LanguageCodes) {
        if (code.compare(each.code, Qt::CaseInsensitive) == 0)
            return &each;
    }
    return nullptr;
}

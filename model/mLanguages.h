// The languages a table can say it is in: the game's language ids, with the
// name the program shows and the tag PO files carry. The New dialog offers
// them in this order.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

struct TLanguage {
    qint32 code;      // the id in a .csf header
    const char* name; // "German"
    const char* tag;  // "de", as a PO header's Language
};

namespace mLanguages {

// Every id the game's own source knows (its Language.h); a language it has
// no id for is written as 9, Unknown. The game reads the id and never uses
// it, so a table's texts work whatever it says.
inline constexpr std::array<TLanguage, 10> Languages{{
    {0, "English", "en"},
    {1, "British English", "en_GB"},
    {2, "German", "de"},
    {3, "French", "fr"},
    {4, "Spanish", "es"},
    {5, "Italian", "it"},
    {6, "Japanese", "ja"},
    {7, "Jabber (test language)", ""},
    {8, "Korean", "ko"},
    {9, "Unknown (any other language)", ""},
}};

// The two-letter codes the text files of several languages mark their lines
// with (`DE: "Spieloptionen"`), with the language's name and the game's id
// for it: 9, Unknown, where the game has none. UK there is Ukrainian, not
// British English.
struct TLanguageCode {
    const char* code; // "DE"
    const char* name; // "German"
    qint32 id;        // 2
};
inline constexpr std::array<TLanguageCode, 13> LanguageCodes{{
    {"US", "English", 0},
    {"DE", "German", 2},
    {"FR", "French", 3},
    {"ES", "Spanish", 4},
    {"IT", "Italian", 5},
    {"JA", "Japanese", 6},
    {"KO", "Korean", 8},
    {"ZH", "Chinese", 9},
    {"BP", "Brazilian Portuguese", 9},
    {"PL", "Polish", 9},
    {"RU", "Russian", 9},
    {"AR", "Arabic", 9},
    {"UK", "Ukrainian", 9},
}};
// The entry of a code, letter case ignored, or nullptr.
const TLanguageCode* FindCode(const QByteArray& code);

// The language with the id, or nullptr for an id not in the table.
const TLanguage* Find(qint32 code);
// Its name, or an empty text.
QString NameOf(qint32 code);
// Its PO tag, or an empty text.
QString TagOf(qint32 code);

} // namespace mLanguages

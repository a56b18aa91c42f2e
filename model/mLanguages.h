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

// The game's ids for its released languages (7 is a test language the game
// never shipped).
inline constexpr std::array<TLanguage, 9> Languages{{
    {0, "English", "en"},
    {1, "English (UK)", "en_GB"},
    {2, "German", "de"},
    {3, "French", "fr"},
    {4, "Spanish", "es"},
    {5, "Italian", "it"},
    {6, "Japanese", "ja"},
    {8, "Korean", "ko"},
    {9, "Chinese", "zh"},
}};

// The language with the id, or nullptr for an id not in the table.
const TLanguage* Find(qint32 code);
// Its name, or an empty text.
QString NameOf(qint32 code);
// Its PO tag, or an empty text.
QString TagOf(qint32 code);

} // namespace mLanguages

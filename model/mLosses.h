// What a file format cannot hold of a table: counted per kind before the
// table is written in it, so the user can be told what will be simplified.
#pragma once

#include "mFormats.h"

#include <QList>
#include <QString>
#include <array>

class TCSF;

enum class TLoss {
    ExtraText,      // "WRTS" strings: their extra text is left out
    SeveralStrings, // string records after the first are left out
    EmptyString,    // an empty string reads back as a label without a string
    RecordIds,      // label or string ids other than " LBL", " RTS", "WRTS" read back as those
    Tails,          // stored bytes after a name's or value's terminating zero are left out
    Characters,     // characters of values the format cannot carry are replaced
    Duplicates,     // later entries of a name already written are left out
    Language,       // the table's language code, which the format does not keep
    Version,        // a version other than 3, which the format does not keep
    Reserved,       // the header's reserved word other than 0, which the format does not keep
    StringTotal,    // the header's string count other than the label count
    Trailing,       // bytes after the last label the header announces are left out
    Names,          // names the format cannot give back: the table is refused until renamed
};
constexpr int LossKinds = int(TLoss::Names) + 1;

class TLosses {
public:
    // Entries of each kind (1 for the language, the version, the header's
    // words and the trailing bytes).
    int Count(TLoss kind) const { return counts[size_t(kind)]; }
    // The first entry of the kind, 1-based; 0 for the table-wide kinds.
    int First(TLoss kind) const { return first[size_t(kind)]; }
    bool IsEmpty() const;
    // True when the table cannot be written at all: names the format cannot hold.
    bool Refuses() const { return Count(TLoss::Names) > 0; }
    void Add(TLoss kind, int position);
    // Some value holds a literal "|", which the format reads back as a line
    // break (the INI layout); Lines says so.
    void SetBarsBecomeBreaks() { barsBecomeBreaks = true; }
    // The format has one byte a character; Lines says what becomes of the rest.
    void SetBeyondOneByte() { beyondOneByte = true; }

    // One line per kind found, what happens and to how many entries, with
    // the first of them named.
    QStringList Lines(const TCSF& table) const;

private:
    std::array<int, LossKinds> counts{};
    std::array<int, LossKinds> first{};
    bool barsBecomeBreaks = false;
    bool beyondOneByte = false;
};

namespace mLosses {

// What writing the table in the format and reading it back would change.
TLosses Of(const TCSF& table, const TTableFormat& format);

} // namespace mLosses

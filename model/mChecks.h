// The checks that catch a value the game would show wrongly or crash on:
// against the reference's text of the same label (placeholders, hotkey
// markers, line breaks, blanks, empty values) and on the table alone (names
// that differ only in letter case, string counts, control characters).
#pragma once

#include "mCSF.h"
#include "mStates.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mChecks {

// The kinds of problem, as the command line prints them.
extern const char* const Placeholder;      // "placeholder"
extern const char* const Hotkey;           // "hotkey"
extern const char* const LineBreaks;       // "line-breaks"
extern const char* const Blanks;           // "blanks"
extern const char* const Empty;            // "empty"
extern const char* const CaseDuplicate;    // "case-duplicate"
extern const char* const TrailingBytes;    // "trailing-bytes", of the table: position 0
extern const char* const StringCount;      // "string-count"
extern const char* const ControlCharacter; // "control-character"

// How many of the other entries of a case-duplicate group are named.
constexpr int OthersNamed = 3;

struct TProblem {
    int position = 0; // the table's entry, 1-based
    QByteArray label; // as stored
    QString kind;     // one of the kinds above
    QString detail;   // for the user: what differs, in a few words
};

// The printf-style placeholders the game formats in a text, in order: "%d",
// "%-5.2f", "%ls" and the like; "%%" and a "%" followed by a blank are text.
QStringList Placeholders(QStringView text);
// The text with its placeholders taken out: "%d left" gives " left".
QString WithoutPlaceholders(QStringView text);

// The problems of a value against the reference's text of its label, both
// with line breaks as single LF characters. Positions and labels are left empty.
QList<TProblem> CompareWithReference(QStringView value, QStringView reference);

// Every problem of the entry at position: those against the reference's entry
// referencePosition (0 or no reference: none of those) and those of the table alone.
QList<TProblem> CheckEntry(const TCSF& table, int position, const TCSF* reference,
                           int referencePosition);

// Sorts problems by label (stored bytes), then position, then kind; problems
// alike in all three keep their order.
void SortProblems(QList<TProblem>& problems);

// Every problem of the table, in the order SortProblems gives. The reference
// and its match may be null.
QList<TProblem> CheckTable(const TCSF& table, const TCSF* reference, const TReferenceMatch* match);

} // namespace mChecks

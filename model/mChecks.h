// The checks that catch a value the game would show wrongly or crash on:
// against the reference's text of the same label (placeholders, hotkeys as
// the game binds them, line breaks, blanks, empty values) and on the table
// alone (names that differ only in letter case, string counts, control
// characters, labels and texts too long for the game's buffers).
#pragma once

#include "mCSF.h"
#include "mPlaceholders.h"
#include "mStates.h"

class TSpeller;

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The kinds of problem, declared in the order of their names, so that
// problems sorted by kind stand in the order of the names printed.
enum class TProblemKind : quint8 {
    Blanks,
    CaseDuplicate,
    ControlCharacter,
    Empty,
    Hotkey,
    Inconsistent,
    LineBreaks,
    Placeholder,
    Spelling,
    StringCount,
    TooLong,
    TrailingBytes,
    UnusableKey,
};

// Error: the game breaks, shows nothing or shows the wrong thing. Warning:
// the rest. Info: a hint, never a fault (spelling). Errors sort first.
enum class TSeverity : quint8 { Error, Warning, Info };

namespace mChecks {

// What a kind is called and where it comes from.
struct TKindInfo {
    TProblemKind kind;
    const char* name;      // as the command line prints it
    bool againstReference; // found by comparing with the reference's text
    bool ofTable;          // about the whole table, at position 0
    TSeverity severity;
};

// One line per kind, in the order of the enumeration.
inline constexpr std::array<TKindInfo, 13> Kinds{{
    {TProblemKind::Blanks, "blanks", true, false, TSeverity::Warning},
    // Which of the entries the game finds is chance (a binary search).
    {TProblemKind::CaseDuplicate, "case-duplicate", false, false, TSeverity::Error},
    // Drawn as a box, or a NUL that ends the text early.
    {TProblemKind::ControlCharacter, "control-character", false, false, TSeverity::Error},
    // Not yet translated: the state shows it too.
    {TProblemKind::Empty, "empty", true, false, TSeverity::Warning},
    {TProblemKind::Hotkey, "hotkey", true, false, TSeverity::Warning},
    // The same text translated two ways: one of them may be a mistake.
    {TProblemKind::Inconsistent, "inconsistent", true, false, TSeverity::Warning},
    {TProblemKind::LineBreaks, "line-breaks", true, false, TSeverity::Warning},
    // The game reads its arguments by the text's placeholders: another
    // kind, one missing or one more reads the wrong argument or crashes.
    {TProblemKind::Placeholder, "placeholder", true, false, TSeverity::Error},
    // A word the dictionary does not know: for the translator to look at.
    {TProblemKind::Spelling, "spelling", false, false, TSeverity::Info},
    // Only the first string is used.
    {TProblemKind::StringCount, "string-count", false, false, TSeverity::Warning},
    {TProblemKind::TooLong, "too-long", false, false, TSeverity::Error},
    // The game reads labels to the file's end, into an array the header sized.
    {TProblemKind::TrailingBytes, "trailing-bytes", false, true, TSeverity::Error},
    {TProblemKind::UnusableKey, "unusable-key", true, false, TSeverity::Error},
}};

constexpr const TKindInfo& InfoOf(TProblemKind kind) {
    return Kinds[size_t(kind)];
}
QString KindName(TProblemKind kind);
// "error", "warning" or "info".
QString SeverityName(TSeverity severity);
constexpr TSeverity SeverityOf(TProblemKind kind) {
    return InfoOf(kind).severity;
}
// The kind called name, if any.
std::optional<TProblemKind> KindNamed(QStringView name);

// How many of the other entries of a case-duplicate group are named.
constexpr int OthersNamed = 3;

struct TProblem {
    int position = 0; // the table's entry, 1-based
    QByteArray label; // as stored
    TProblemKind kind = TProblemKind::Placeholder;
    QString detail; // for the user: what differs, in a few words
};

// The problems of a value against the reference's text of its label, both
// with line breaks as single LF characters. Positions and labels are left empty.
QList<TProblem> CompareWithReference(QStringView value, QStringView reference);
// Those of the same kinds for a value with no reference text: a key the
// game cannot use.
QList<TProblem> CheckWithoutReference(QStringView value);

// How much a placeholder may add to a formatted text, at most, as this
// program estimates it: its width if that is more; a number its longest
// (11 for %d, 10 for %u, 8 for %x, 24 for %f, more with a precision past
// 6); a character 1; a text its precision, or else StringAllowance.
constexpr qsizetype StringAllowance = 64;
qsizetype AllowanceOf(QStringView text, const TPlaceholder& placeholder);

// Every problem of the entry at position: those against the reference's entry
// referencePosition (0 or no reference: none of those) and those of the table alone.
QList<TProblem> CheckEntry(const TCSF& table, int position, const TCSF* reference,
                           int referencePosition);
// The same without a lookup by name: sharing holds every entry whose name
// equals the entry's once folded (itself included, ascending), or nothing.
QList<TProblem> CheckEntry(const TCSF& table, int position, const TCSF* reference,
                           int referencePosition, const QList<int>& sharing);

// One translation that labels sharing a reference text have: the first
// entry giving it and how many do.
struct TVariant {
    QString text;
    int first = 0;
    int count = 0;
};

// The translations of the entries at positions (ascending; their reference
// texts the same), in the order they first appear.
QList<TVariant> VariantsOf(const TCSF& table, const QList<int>& positions);
// The inconsistent problem of an entry translated as value among entries
// whose reference text is referenceText and whose translations are
// variants, naming a few of the other translations with the first label
// giving each; nothing when all agree.
std::optional<TProblem> Inconsistency(const TCSF& table, QStringView value,
                                      QStringView referenceText, const QList<TVariant>& variants);

// How many unknown words a spelling problem names.
constexpr int WordsNamed = 5;
// The words of value the dictionary does not know (mSpelling::WordsOf),
// as a spelling problem: information, never an error. Nothing when it
// knows them all.
std::optional<TProblem> SpellingOf(QStringView value, const TSpeller& speller);
// The same with knows telling whether the dictionary knows a word (through
// a cache of the words looked up, say).
std::optional<TProblem> SpellingOf(QStringView value,
                                   const std::function<bool(const QString&)>& knows);
// The spelling problems of every entry, in table order.
QList<TProblem> CheckSpelling(const TCSF& table, const TSpeller& speller);

// True when one of the problems is an error or a warning: information
// (spelling) is listed, never marked on a line or counted.
bool AnyFault(const QList<TProblem>& problems);

// The order problems are listed in: by label (stored bytes), then position,
// then kind.
bool ProblemBefore(const TProblem& a, const TProblem& b);
// Sorts problems by ProblemBefore; problems alike in all three keep their order.
void SortProblems(QList<TProblem>& problems);
// The same on up to threads threads.
void SortProblems(QList<TProblem>& problems, unsigned threads);

// The problems of the table as a whole, at position 0 without a label: the
// bytes after the last label its header announces.
QList<TProblem> CheckWholeTable(const TCSF& table);

// Every problem of the table, in the order SortProblems gives. The reference
// and its match may be null. Labels are inconsistent when their reference
// texts are the same (and not empty) and their translations (values with
// text other than the reference's own) differ.
// A large table is checked in slices on several threads, with the same result.
QList<TProblem> CheckTable(const TCSF& table, const TCSF* reference, const TReferenceMatch* match);
// The same in slices of sliceSize entries on up to threads threads.
QList<TProblem> CheckTable(const TCSF& table, const TCSF* reference, const TReferenceMatch* match,
                           unsigned threads, int sliceSize);

} // namespace mChecks

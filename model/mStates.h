// Where a translation stands against its reference table: which reference
// entry each label matches, the labels only the reference has, and the state
// of every label. Labels match by name, each entry with its own counterpart
// (mPairing).
#pragma once

#include "mCSF.h"
#include "mPairing.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

enum class TState : quint8 {
    Translated,   // has text that differs from the reference, or marked as translated
    Untranslated, // empty, or the reference's text while that text has letters
                  // outside its placeholders
    Missing,      // only in the reference
    OnlyHere,     // only in this table
};

// Labels whose text rightly equals the reference's ("OK"): the translator's
// choice, kept beside the table and never inside it. Matched by name rule.
// Beside them, the labels given a known translation when they were added,
// with the text they were given: a label counts as filled while its value
// is still that text, so that a translator can review them.
class TMarks {
public:
    bool IsEmpty() const { return labels.isEmpty() && filled.isEmpty(); }
    int Count() const { return int(labels.size()); }
    bool Contains(QByteArrayView label) const;
    // False when the label was already marked (or not marked, for Unmark).
    bool Mark(const QByteArray& label);
    bool Unmark(QByteArrayView label);
    // The labels as they were marked, sorted.
    QList<QByteArray> Labels() const;
    void Clear() {
        labels.clear();
        filled.clear();
    }
    bool operator==(const TMarks& other) const;

    // The label was given text when it was added (an empty text forgets it).
    void SetFilled(const QByteArray& label, const QString& text);
    // The text the label was filled with; a null text when it was not.
    QString FilledText(QByteArrayView label) const;
    bool IsFilled(QByteArrayView label, QStringView value) const;
    // The filled labels as they were given, sorted, with their texts.
    QList<QPair<QByteArray, QString>> Filled() const;

private:
    QHash<QByteArray, QByteArray> labels;                 // folded name -> name as marked
    QHash<QByteArray, QPair<QByteArray, QString>> filled; // folded name -> name, text
};

namespace mStates {

// "translated", "untranslated", "missing", "only here".
QString StateName(TState state);
// True when the text has a letter of any script.
bool HasLetters(QStringView text);
// The state of a value whose label the reference has, with the reference's
// text; both in the same line-break form.
TState StateOf(QStringView value, QStringView reference, bool marked);

} // namespace mStates

// The pairing of a table's entries with a reference's, by name.
class TReferenceMatch {
public:
    // Pairs every entry of table with its counterpart in the reference.
    void Match(const TCSF& table, const TCSF& reference) { pairing.Pair(table, reference); }
    void Clear() { pairing.Clear(); }
    // The reference entry of the table's entry at position; 0 when the
    // reference lacks its label. Positions are 1-based.
    int ReferenceOf(int position) const { return pairing.OtherOf(position); }
    // The reference's entries no entry of the table pairs with, in
    // reference order.
    const QList<int>& Missing() const { return pairing.Unpaired(); }

private:
    TPairing pairing;
};

struct TStateCounts {
    int translated = 0;
    int untranslated = 0;
    int missing = 0;
    int onlyHere = 0;
};

namespace mStates {

// The state of the table's entry at position under an existing match.
TState StateAt(const TCSF& table, int position, const TCSF& reference, const TReferenceMatch& match,
               const TMarks& marks);
// The counts of every state over the whole table, missing labels included.
// The labels there are to translate: those the reference and the table
// share, and those missing here. Labels only here are not counted.
int ToTranslate(const TStateCounts& counts);
// "5,421 of 6,422 translated (84%)": the percentage rounded down, so 100%
// means nothing is left; a table with nothing to translate is at 100%.
QString ProgressText(const TStateCounts& counts);
TStateCounts CountStates(const TCSF& table, const TCSF& reference, const TReferenceMatch& match,
                         const TMarks& marks);

} // namespace mStates

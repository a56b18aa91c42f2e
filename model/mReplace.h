// Replacing what a search matches in the values, and in the names when
// asked, of a whole table: the new texts of every entry that changes,
// worked out before anything changes, so that a refused replacement leaves
// the table as it was.
#pragma once

#include "mSearch.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TCSF;

namespace mReplace {

// The new texts of one entry.
struct TEntryReplace {
    int position = 0; // 1-based
    bool renames = false;
    QByteArray name;
    bool changesValue = false;
    QString value; // line breaks as single LF characters
    int occurrences = 0;
};

struct TReplacePlan {
    QList<TEntryReplace> entries; // in table order
    qint64 occurrences = 0;
    // Why nothing may change (a name emptied or taken twice); empty when the
    // plan may be carried out.
    QString refusal;
};

// text with every match replaced, left to right, each match looked for
// after the one before; count is given the number of matches.
QString ReplaceAllIn(const QString& text, const mSearch::TMatcher& matcher,
                     const QString& replacement, int& count);

// Why replacement cannot go with matcher (it names a group the expression
// does not have); empty when it can.
QString ReplacementError(const mSearch::TMatcher& matcher, const QString& replacement);

// Every match in every entry of the table; names too when the matcher's
// options say so.
TReplacePlan PlanReplaceAll(const TCSF& table, const mSearch::TMatcher& matcher,
                            const QString& replacement);

// Why the entries cannot take the names they are given: a name left empty,
// a character a name cannot hold (only U+0001 to U+00FF), or a name that
// another entry would then share, ASCII letters folded, when the two did
// not share one before. Empty when they can.
QString NameRefusal(const TCSF& table, const QList<TEntryReplace>& entries);

// A new name as the table stores it; false when text holds a character a
// name cannot hold (the first goes to bad).
bool NameBytes(const QString& text, QByteArray& name, QChar& bad);

// "Replaced 46 occurrences in 41 entries."
QString ReplacedText(qint64 occurrences, int entries);

} // namespace mReplace

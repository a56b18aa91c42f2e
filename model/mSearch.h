// Searching the values of the entry list's lines for a piece of text.
#pragma once

#include <QString>
#include <functional>

namespace mSearch {

struct TSearchOptions {
    QString text;
    bool upwards = false;
    bool caseSensitive = false;
    bool operator==(const TSearchOptions& other) const {
        return text == other.text && upwards == other.upwards &&
               caseSensitive == other.caseSensitive;
    }
};

// A match: the list line and the matched characters of its value (as
// stored, one character per line break). line is -1 when nothing matched.
struct TSearchMatch {
    int line = -1;
    int start = 0;
    int length = 0;
};

// Where a repeated search goes on: right after the last match, while the
// current line is still the line of that match (the same entry) and the
// search is the same.
struct TSearchResume {
    int line = -1;    // -1: the next search starts at the beginning of the value
    int position = 0; // the entry the line showed
    int offset = 0;
    TSearchOptions options;

    // The characters of the current line's value to pass over.
    int SkipOn(int current, int currentPosition, const TSearchOptions& wanted) const {
        return line >= 0 && line == current && position == currentPosition && options == wanted
                   ? offset
                   : 0;
    }
    void Forget() { line = -1; }
};

// Examines the lines from current downwards to the last, or upwards to the
// first; skip leading characters of the current line's value are passed
// over. Inside a value the search runs left to right. Case-insensitive
// searches compare with Unicode simple case folding.
TSearchMatch SearchEntries(int lineCount, int current, int skip, const TSearchOptions& options,
                           const std::function<QString(int line)>& valueOfLine);

// The position of text in value from position from on, case folded unless
// caseSensitive; -1 when it does not occur. length is given the number of
// units of value that the match covers.
qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive);
qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive,
                  qsizetype& length);

} // namespace mSearch

// Searching the names and values of the entry list's lines for a piece of
// text or a regular expression; the one matching rule that Find and Replace
// share.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <functional>

namespace mSearch {

struct TSearchOptions {
    QString text;
    bool upwards = false;
    bool caseSensitive = false;
    bool wholeWords = false;        // the match neither starts nor ends inside a word
    bool regularExpression = false; // text is a Perl-compatible regular expression
    bool inNames = false;           // a line's name is looked at before its value
    bool operator==(const TSearchOptions& other) const {
        return text == other.text && upwards == other.upwards &&
               caseSensitive == other.caseSensitive && wholeWords == other.wholeWords &&
               regularExpression == other.regularExpression && inNames == other.inNames;
    }
};

// Where a text matched: start -1 when it did not.
struct TSpan {
    qsizetype start = -1;
    qsizetype length = 0;
};

// The options made ready to match: case folding as IndexOf folds, or the
// compiled expression. An expression that does not compile matches nothing
// and says why.
class TMatcher {
public:
    explicit TMatcher(const TSearchOptions& options);
    const TSearchOptions& Options() const { return options; }
    bool IsValid() const { return error.isEmpty(); }
    // "The regular expression is not valid at character 4: missing closing
    // parenthesis."; empty when it is.
    const QString& Error() const { return error; }
    // The first match in text that starts at from or later; an expression may
    // match no characters.
    TSpan Next(const QString& text, qsizetype from) const;
    // The first match that covers at least one character.
    TSpan NextVisible(const QString& text, qsizetype from) const;
    bool Holds(const QString& text) const { return NextVisible(text, 0).start >= 0; }
    // The number of capturing groups of the expression; 0 for plain text.
    int GroupCount() const;
    // What replaces the match at at: the replacement as given for plain
    // text; for an expression with \0 to \9 (the whole match and its
    // groups), \n, \t and \\ (one backslash) filled in.
    QString Replacement(const QString& text, const TSpan& at, const QString& replacement) const;
    // Next, with what replaces the match found (when one is) in filled.
    TSpan NextReplacing(const QString& text, qsizetype from, const QString& replacement,
                        QString& filled) const;

private:
    TSearchOptions options;
    QRegularExpression expression;
    QString error;

    bool WholeWordAt(const QString& text, const TSpan& span) const;
    TSpan NextAnywhere(const QString& text, qsizetype from, QRegularExpressionMatch* found) const;
    void Fill(const QRegularExpressionMatch& match, const QString& replacement,
              QString& filled) const;
};

// A match: the list line and the matched characters of its value (as
// stored, one character per line break), or of its name. line is -1 when
// nothing matched.
struct TSearchMatch {
    int line = -1;
    int start = 0;
    int length = 0;
    bool inName = false;
};

// Where the search of the current line starts: in the name (when names are
// searched) or past it in the value, offset characters on.
struct TLineSkip {
    bool pastName = false;
    int offset = 0;
};

// Where a repeated search goes on: right after the last match, while the
// current line is still the line of that match (the same entry) and the
// search is the same.
struct TSearchResume {
    int line = -1;    // -1: the next search starts at the beginning of the line
    int position = 0; // the entry the line showed
    bool inName = false;
    int offset = 0;
    TSearchOptions options;

    // What the search passes over of the current line.
    TLineSkip SkipOn(int current, int currentPosition, const TSearchOptions& wanted) const {
        if (line < 0 || line != current || position != currentPosition || !(options == wanted))
            return {};
        return {!inName, offset};
    }
    void Forget() { line = -1; }
};

// A line's texts as the search asks for them; name is asked for only when
// names are searched.
using TLineTexts = std::function<void(int line, QString& name, QString& value)>;

// Examines the lines from current downwards to the last, or upwards to the
// first, each its name (when asked) before its value, each left to right;
// what skip says of the current line is passed over. Only matches that
// cover characters count.
TSearchMatch SearchLines(int lineCount, int current, TLineSkip skip, const TMatcher& matcher,
                         const TLineTexts& textsOfLine);

// Examines the lines from current downwards to the last, or upwards to the
// first; skip leading characters of the current line's value are passed
// over. Inside a value the search runs left to right. Case-insensitive
// searches compare with Unicode simple case folding.
TSearchMatch SearchEntries(int lineCount, int current, int skip, const TSearchOptions& options,
                           const std::function<QString(int line)>& valueOfLine);

// True for the characters words are made of: letters, digits, marks and "_".
bool IsWordCharacter(char32_t c);

// The position of text in value from position from on, case folded unless
// caseSensitive; -1 when it does not occur. length is given the number of
// units of value that the match covers.
qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive);
qsizetype IndexOf(const QString& value, const QString& text, qsizetype from, bool caseSensitive,
                  qsizetype& length);

} // namespace mSearch

// The game's own text form of a string table, ".str": for each entry a block
// of the label on one line, its text in double quotes on the next and END on
// the third, blocks apart by blank lines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class QString;
class TCSF;
class TReadReport;

namespace mSTR {

// Builds the table from .str text, in the order of its blocks, language 0.
// Each line that is UTF-8 is read as UTF-8 (a byte order mark that starts
// the text or a line skipped), a line that is not as Latin-1, and the report,
// when given, gets a note naming those lines (TLatin1Lines); lines end at LF
// or CR LF. Blank lines and "//" comment lines may stand anywhere, blanks
// around the label and END are dropped, END may be in any letter case. A
// block without quoted text is a label without a string; "" is an empty
// string. In the text, \n, \t, \r, \", \\ and \uXXXX are escapes; any other
// backslash is kept as it is. Raises EConvertError naming the line, with the
// table emptied and nothing added to the report, for a quote that is not
// closed on its line, a block without END, a second text in a block, text
// after the closing quote, END without a label and a label with characters
// beyond U+00FF.
void TableFromText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr);
// The same for the file at path; false when there is no file there.
bool LoadTable(const QString& path, TCSF& table, TReadReport* report = nullptr);

// True when the name, written as a label line, reads back as itself: not
// empty, no blank or control character at either end, no line break, not
// starting with "//" or a quote, not END.
bool CanName(QByteArrayView name);
// The positions of the entries whose names cannot be written.
QList<int> EntriesItCannotName(const TCSF& table);

// The table as .str text: UTF-8 without a byte order mark, LF line ends, one
// blank line between blocks, table order; every value comes back exactly
// (line breaks, tabs, quotes and backslashes escaped, other control
// characters and lone surrogates as \uXXXX). What the form cannot hold
// (extra texts, further strings, bytes after a terminating zero) is left
// out. Raises EConvertError, naming the first, when a name cannot be written.
QByteArray ToText(const TCSF& table);
// The same text written to path atomically; raises EInOutError when that fails.
void SaveTable(const TCSF& table, const QString& path);

} // namespace mSTR

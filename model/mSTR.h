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
class TStrFile;

namespace mSTR {

// Builds the table from .str text, in the order of its blocks, language 0,
// as the game reads it. Each line that is UTF-8 is read as UTF-8 (a byte
// order mark that starts the text or a line skipped), a line that is not as
// Latin-1, and the report, when given, gets a note naming those lines
// (TLatin1Lines); lines end at LF or CR LF. Blank lines and "//" comment
// lines may stand anywhere, blanks around the label and END are dropped, END
// may be in any letter case. A block without quoted text is a label without
// a string; "" is an empty string. A quoted text may go on over several
// lines, each line break a space; blanks other than spaces in it are read as
// spaces. After the closing quote, letters, digits and "_" are the speech
// name (the entry's "WRTS" extra text; the game adds an "e" to one that ends
// in a digit), and the rest of the line is ignored. The escapes are \n, \t,
// \\, \', \" and \?; of any other backslash the game keeps what follows. The
// block's lines that are neither its text nor END, and a second text, are
// skipped. For each kind of thing the game reads otherwise than the file
// seems to say (those, UTF-8 text, a byte order mark that starts the file),
// the report gets a note naming the first line. Raises EConvertError naming
// the line, with the table emptied and nothing added to the report, for a
// quote not closed before the end of the file, a block without END, END
// without a label and a label with characters beyond U+00FF.
void TableFromText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr);
// The same for the file at path; false when there is no file there.
bool LoadTable(const QString& path, TCSF& table, TReadReport* report = nullptr);

// Reads file.bytes as TableFromText does, into the file's layout and
// tables (mSTRFile).
void ReadFile(TStrFile& file, TReadReport* report);

// True when the game reads the name back as itself after a text's closing
// quote: letters, digits and "_", not ending in a digit.
bool CanBeSpeechName(QByteArrayView name);

// True when the name, written as a label line, reads back as itself: not
// empty, no blank or control character at either end, no line break, not
// starting with "//" or a quote, not END.
bool CanName(QByteArrayView name);
// The positions of the entries whose names cannot be written.
QList<int> EntriesItCannotName(const TCSF& table);

// The table as .str text: UTF-8 without a byte order mark, LF line ends, one
// blank line between blocks, table order, only the escapes the game knows
// (line breaks, tabs, quotes and backslashes); a speech name after the
// closing quote. Every value the game can read comes back exactly; what the
// form cannot hold (a NUL, CR and the other blanks the game reads as spaces,
// lone surrogates, extra texts that are no speech names, further strings,
// bytes after a terminating zero) is replaced or left out. Raises EConvertError, naming the first,
// when a name cannot be written.
QByteArray ToText(const TCSF& table);
// The same text written to path atomically; raises EInOutError when that fails.
void SaveTable(const TCSF& table, const QString& path);

} // namespace mSTR

// The game's own text form of a string table, ".str": for each entry a block
// of the label on one line, its text in double quotes on the next and END on
// the third, blocks apart by blank lines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>

class QString;
class TCSF;
class TReadReport;
class TStrFile;

namespace mSTR {

// A blank as the game's .str reader takes one: any byte up to the space.
bool IsBlank(char c);
// The line without the blanks at its ends, as the reader trims a line.
QByteArrayView TrimmedLine(QByteArrayView line);
// The letter a character is written as after a backslash in a quoted text
// ('n' for a line break, 't', '"', '\\'), or 0 when it is written as it is.
char EscapeLetter(char16_t c);

// How the characters of a .str text are bytes: UTF-8, for tool chains and
// version control, or one byte a character (Latin-1), as the game reads it.
enum class TEncoding { Utf8, OneByte };

// How a .str text is written; a read tells how its file was (TReadReport::
// Form), so that a write back keeps it.
struct TWriteOptions {
    TEncoding encoding = TEncoding::Utf8;
    bool crLf = false;          // lines end with CR LF, else LF
    bool byteOrderMark = false; // the text starts with the UTF-8 byte order mark
};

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
// Read as OneByte, every byte is one character, as the game reads it (a byte
// order mark that starts the text is still skipped, one that starts a line
// is not), and no line is noted as read as Latin-1. The report's Form tells how the file was
// written: one byte a character when lines were read as Latin-1 and none read as UTF-8 holds a
// character beyond ASCII, CR LF when most lines end so, and whether a byte order mark starts it.
void TableFromText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr,
                   TEncoding readAs = TEncoding::Utf8);
// The same for the file at path; false when there is no file there.
bool LoadTable(const QString& path, TCSF& table, TReadReport* report = nullptr,
               TEncoding readAs = TEncoding::Utf8);

// Reads file.bytes as TableFromText does, into the file's layout and
// tables (mSTRFile); with onlyLanguage, the texts of that code alone.
void ReadFile(TStrFile& file, TReadReport* report, QByteArrayView onlyLanguage = {});

// True when the game reads the name back as itself after a text's closing
// quote: letters, digits and "_", not ending in a digit.
bool CanBeSpeechName(QByteArrayView name);

// True when the name, written as a label line, reads back as itself: not
// empty, no blank or control character at either end, no line break, not
// starting with "//" or a quote, not END.
bool CanName(QByteArrayView name);
// The positions of the entries whose names cannot be written.
QList<int> EntriesItCannotName(const TCSF& table);

// The table as .str text in the options' encoding, line ends and byte order
// mark (by default UTF-8 without one, LF), one blank line between blocks,
// table order, only the escapes the game knows (line breaks, tabs, quotes
// and backslashes); a speech name after the closing quote. Every value the
// game can read comes back exactly; what the form cannot hold (a NUL, CR and
// the other blanks the game reads as spaces, lone surrogates, extra texts
// that are no speech names, further strings, bytes after a terminating zero;
// in one byte a character also U+00FF, which the game reads as the end of
// the file, and every character beyond it) is replaced ("?" in one byte a
// character) or left out. Raises EConvertError, naming the first, when a
// name cannot be written.
QByteArray ToText(const TCSF& table, const TWriteOptions& options = {});
// The same text written to path atomically; raises EInOutError when that fails.
void SaveTable(const TCSF& table, const QString& path, const TWriteOptions& options = {});

// True for a character one byte a character carries in a value: up to
// U+00FE (the game reads the byte 0xFF as the end of the file).
inline bool FitsOneByte(QChar c) {
    return c.unicode() < 0xFF;
}

} // namespace mSTR

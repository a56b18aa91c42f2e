// A .str file as a document: its own bytes, where each block and each text
// line stands in them, and the texts of every language it holds. Writing it
// back copies the bytes and puts regenerated lines only where the tables
// differ from what was read, so comments, blank lines, spacing, line ends,
// the byte order mark and the order of the blocks stay as they were.
//
// A block whose text lines start with a two-letter code and a colon
// (`US: "Hello"`) holds one text per language: such a file has a table per
// code, in the order the file first uses them, every table with every label
// (a label without a line in a language has no string there).
#pragma once

#include "mCSF.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class TReadReport;

// A text line, or the lines of a text that goes on over several: from the
// line's start to the end of the line holding the closing quote.
struct TStrTextLine {
    qint64 start = 0;
    qint64 openAt = 0;     // the opening quote
    qint64 closeAt = 0;    // the closing quote
    qint64 contentEnd = 0; // where the line's LF or CR LF starts
    qint64 end = 0;        // after the line end
    int language = -1;     // the code's index; -1 for a plain text line
};

// One label's block: the comment lines just before it, its label line, its
// lines and END. Offsets into the file's bytes.
struct TStrBlock {
    qint64 gapStart = 0; // where the previous block's END line ended
    qint64 ownStart = 0; // the comment lines right before the label, else the label line
    qint64 labelStart = 0;
    qint64 nameAt = 0; // the label without the blanks around it
    qint64 nameEnd = 0;
    qint64 labelEnd = 0; // after the label line's line end
    qint64 endStart = 0; // the END line
    qint64 end = 0;      // after the END line's line end
    int firstLine = 0;   // its text lines in TStrFile::lines
    int lineCount = 0;
};

class TStrFile {
public:
    QByteArray bytes;     // the file as read
    qint64 bodyStart = 0; // after a byte order mark
    qint64 tailStart = 0; // after the last block
    std::vector<TStrBlock> blocks;
    std::vector<TStrTextLine> lines;
    QList<QByteArray> codes; // the languages, in the file's order; empty: one language
    // The tables as read: one per code, or the one table; entry i is block i - 1.
    // Their language is 0, as a .str file has none (LanguageIdOf gives the
    // game's id for a code).
    std::vector<TCSF> tables;
    QByteArray lineEnd = "\n"; // of the first line: what new lines end with
    QByteArray indent;         // before the first text line's quote or code
    bool latin1 = false;       // lines not UTF-8 and none with UTF-8 beyond ASCII
    bool blankBetween = true;  // blocks stand apart by a blank line

    bool IsMultiLanguage() const { return !codes.isEmpty(); }
    int LanguageCount() const { return int(tables.size()); }
    // The index of the code, or -1.
    int LanguageOf(QByteArrayView code) const;
    // How many labels have a line in language k.
    int LinesIn(int k) const;
    // The "// context:" comment lines right before block i's label, their
    // text after the colon, one a line.
    QString ContextOf(int block) const;
};

namespace mSTRFile {

// Reads the file's bytes as mSTR reads them, keeping where everything
// stands; the report as mSTR's, with no line counted as left out. Raises
// EConvertError as mSTR does. With onlyLanguage, only the texts of that
// code are decoded, for taking one language out: codes lists every code
// all the same, and the tables of the others are left empty, so such a
// file is not one to write back.
void Read(QByteArray bytes, TStrFile& file, TReadReport* report = nullptr,
          QByteArrayView onlyLanguage = {});
// The same for the file at path, or for length bytes of it from offset (an
// archive's entry); false when there is no file there.
bool Load(const QString& path, TStrFile& file, TReadReport* report = nullptr,
          QByteArrayView onlyLanguage = {}, qint64 offset = 0, qint64 length = -1);

// How many entries of the table have a string: labels with a line in its
// language.
int CountWithString(const TCSF& table);

// The current tables, one per language of the file, every one with the
// same labels in the same order; blockOf gives for each entry (position - 1)
// the block it was read from, or -1 for an entry added since.
struct TEdited {
    std::vector<const TCSF*> tables;
    const std::vector<int>* blockOf = nullptr;
};
// The file's bytes with the edits: every block whose entries did not change
// as it was; a changed name rewrites its label line only, a changed text its
// own line; a deleted entry's block goes with its comment lines; an added
// entry is a new block after the one before it. An entry that still holds
// the bytes it was read with is known unchanged without a look at its texts.
// Raises EConvertError when a name cannot be written (mSTR::CanName).
QByteArray Text(const TStrFile& file, const TEdited& edited);
// The same in pieces, in order: each run of the file's own bytes that stays
// is one piece, as it stands in file.bytes, and the lines made anew between.
using TWrite = std::function<void(QByteArrayView piece)>;
void Write(const TStrFile& file, const TEdited& edited, const TWrite& write);
// The same written to path atomically, piece by piece; raises EInOutError
// when that fails (and nothing is written when a name cannot be).
void Save(const TStrFile& file, const TEdited& edited, const QString& path);

// The game's language id for a code of such a file: US 0, DE 2, FR 3, ES 4,
// IT 5, KO 8, and 9 (Unknown) for any other (UK is Ukrainian there, which
// the game has no id for).
qint32 LanguageIdOf(QByteArrayView code);
// "German (DE)", or the code alone for one the program does not know.
QString LanguageName(QByteArrayView code);

} // namespace mSTRFile

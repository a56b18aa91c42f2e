// gettext PO files, read and written through libgettextpo: one message per
// label, its context the label's name.
//
// A message written for an entry holds: msgctxt, the name; msgid, the
// reference's text when a reference holds the label, else the value; msgstr,
// the value, or nothing while the label is untranslated; and an extracted
// comment ("#.") whose first line is the label's state. msgid may not be
// empty outside the header, nor differ from msgstr in starting or ending
// with a line break (msgfmt --check refuses both), so:
// - an empty source text is written as "(empty)", with the comment line
//   "source text: empty";
// - a source text's leading and trailing line breaks follow the msgstr's.
// msgid is only ever read back for an untranslated label that holds the
// reference's text (its msgstr is empty, so msgid is written exactly): the
// comment line "keeps the reference text" says so.
#pragma once

#include "mReadReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TCSF;
class TMarks;

struct TPOMessage {
    QByteArray label;        // msgctxt, as a table's name
    QString value;           // what the entry gets: msgstr, or the untranslated value
    QString source;          // msgid, empty when its comment says the source text is empty
    bool translated = false; // msgstr was taken
    bool fuzzy = false;
};

struct TPOFile {
    QList<TPOMessage> messages; // those with a context, in file order, obsolete ones left out
    qint32 language = 0;        // "X-Generals-Language" of the header, else 0
    int withoutLabel = 0;       // messages without a context or whose context no name can be
    int obsolete = 0;           // obsolete ("#~") messages, left out
    int pluralForms = 0;        // translated plural messages whose later forms were left out
    int cutAtNul = 0;           // messages read whose strings stop at a NUL (see ReadFile)
};

namespace mPO {

// Writes the table as a PO file to path, atomically. The reference and its
// marks, when given, decide the source texts and states; without one, an
// empty value is untranslated and every other translated. Later entries of a
// name already written are left out. What libgettextpo writes is read back
// through it before it replaces anything: the library itself reports success
// for a file a full disk cut short. Raises EConvertError when a name holds
// gettext's context separator (Ctrl+D), EInOutError when the write fails
// ("Disk full", ...), the old file left as it was.
void SaveTable(const TCSF& table, const QString& path, const TCSF* reference = nullptr,
               const TMarks* marks = nullptr);

// Reads the PO file at path, with or without a UTF-8 byte-order mark. A
// fuzzy message counts as untranslated unless useFuzzy; an untranslated
// message's value is empty, or the msgid when its comment says it keeps the
// reference text. A plural message gives its first form. Each string is
// decoded on its own in the header's character set. libgettextpo ends a
// string at a NUL character (written "\0", "\x00" or as the byte itself)
// and drops the rest of it without a word; the messages it did that to are
// counted. Raises EConvertError with libgettextpo's message and line when the
// file is not valid PO or its character set is not one a PO file can be in,
// EInOutError when it cannot be read; false, file emptied, when there is no
// file. A file refused leaves file as it was.
bool ReadFile(const QString& path, TPOFile& file, bool useFuzzy = false);

// What reading a PO file into a table did not take (mReadReport.h).
using TLeftOut = ::TLeftOut;
// What a file as ReadFile gives it leaves out.
TLeftOut LeftOutOf(const TPOFile& file);

// The table the file's messages make, in file order, with its language; what
// it left out into leftOut when given. A file refused leaves table as it was;
// no file empties it.
bool LoadTable(const QString& path, TCSF& table, bool useFuzzy = false,
               TLeftOut* leftOut = nullptr);

} // namespace mPO

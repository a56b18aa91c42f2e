// Moving a string table to and from the INI export layout: a "Header"
// section with the language code and a "Table" section with one
// name=value line per entry, line breaks written as "|".
#pragma once

#include <QByteArrayView>
#include <QList>

class QString;
class TCSF;
class TINI;
class TReadReport;

namespace mConvert {

// Replaces the document's contents with the table.
void TableToINI(const TCSF& table, TINI& document);

// The positions of the entries whose names the INI layout cannot give back:
// names that start with "[", ";", Ctrl+Z or a blank, or hold "=", CR or LF.
QList<int> EntriesINICannotName(const TCSF& table);
// Raises EConvertError, naming the first of them and their count, when
// there are such entries.
void CheckINICanName(const TCSF& table);

// Writes the table in the INI layout to path, atomically, as the document
// TableToINI builds would be written, without building it: the text is
// encoded piece by piece. Raises EConvertError, writing nothing, when some
// names cannot be given back, and EInOutError when the write fails.
void SaveTableAsINI(const TCSF& table, const QString& path);

// Builds the table from the document. False, with the table emptied, when
// the document has no header or no table section; raises EConvertError,
// with the table emptied, when the language is not a whole number or a name
// holds characters beyond U+00FF, which a table's names cannot hold.
bool TableFromINI(const TINI& document, TCSF& table);

// The table TableFromINI builds from the document that this INI text reads
// as, built without the document; the notes of the read (mINI::ReadText)
// into the report, when given, only when the text is a table.
bool TableFromINIText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr);
// The same for the INI file at path; false also when there is no file.
bool LoadTableFromINI(const QString& path, TCSF& table, TReadReport* report = nullptr);

} // namespace mConvert

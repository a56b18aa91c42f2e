// Moving a string table to and from the INI export layout: a "Header"
// section with the language code and a "Table" section with one
// name=value line per entry, line breaks written as "|".
#pragma once

#include "mCSF.h"
#include "mINI.h"

#include <QByteArrayView>
#include <QList>

class QString;
class TReadReport;

namespace mConvert {

// The positions of the entries whose names the INI layout cannot give back:
// names that start with "[", ";", Ctrl+Z or a blank, or hold "=", CR or LF.
QList<int> EntriesINICannotName(const TCSF& table);
// Raises EConvertError, naming the first of them and their count, when
// there are such entries.
void CheckINICanName(const TCSF& table);

// Writes the table in the INI layout to path, atomically, as the document
// of sections it describes would be written, without building it: the text
// is encoded piece by piece. Raises EConvertError, writing nothing, when some
// names cannot be given back, and EInOutError when the write fails.
void SaveTableAsINI(const TCSF& table, const QString& path);

// Builds a table from INI sections and keys handed over in file order: the
// language from the first "Language" key of the first "Header" section, the
// entries from the first "Table" section, "|" read as a line break. Finish
// gives the table: false, with the table emptied, when there was no header
// or no table section. Raises EConvertError, with the table emptied, when
// the header has no language or a name holds characters beyond U+00FF,
// which a table's names cannot hold.
class TTableImport : public TINIVisitor {
public:
    // textSize: the length of the text read, to reserve room for.
    explicit TTableImport(TCSF& table, qsizetype textSize = 0);
    void Section(QStringView name) override;
    void Key(QStringView key, QStringView value, int line) override;
    bool Finish(TCSF& table);

private:
    int section = 0;
    int header = 0;
    int body = 0;
    bool hasLanguage = false;
    QString language;
    QString scratch;
    TCsfBuilder entries;
    TCSF* target;
};

// The table TTableImport builds from this INI text; the notes of the read
// (mINI::ReadText) into the report, when given, only when the text is a table.
bool TableFromINIText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr);
// The same for the INI file at path; false also when there is no file.
bool LoadTableFromINI(const QString& path, TCSF& table, TReadReport* report = nullptr);

} // namespace mConvert

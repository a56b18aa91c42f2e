// The file formats a table moves between, chosen by a file's extension, and
// reading and writing a whole table in any of them.
#pragma once

#include <QString>

class TBIG;
class TCSF;
class TMarks;
class TReadReport;

enum class TFormat { Csf, Str, Po, Csv, Ini };

namespace mFormats {

// "csf", "str", "po", "csv", "ini".
QString Name(TFormat format);
// The format of that name, letter case ignored; false when there is none.
bool FromName(const QString& name, TFormat& format);
// The format of a file name's extension; false when it names none.
bool FromPath(const QString& path, TFormat& format);

// Reads the table in the format from path. False when there is no file, or
// (.csf, .ini) the file is not a table in that format; the readers' errors
// are raised. What the read tells the user (the lines of a .str, CSV or INI
// file read as Latin-1) goes into the report, when given.
bool LoadTable(const QString& path, TFormat format, TCSF& table, TReadReport* report = nullptr);
// Reads the table in entry i of the archive at path, whose index is given,
// in the format the entry's name gives (.str, else .csf), which format tells.
bool LoadArchiveTable(const QString& path, const TBIG& index, int i, TFormat& format, TCSF& table,
                      TReadReport* report = nullptr);
// Writes the table in the format to path, atomically. The reference and its
// marks, when given, give PO files their source texts and states and CSV
// files their reference column. Raises EConvertError when the format cannot
// name some entries, EInOutError when the write fails.
void SaveTable(const TCSF& table, const QString& path, TFormat format,
               const TCSF* reference = nullptr, const TMarks* marks = nullptr);

} // namespace mFormats

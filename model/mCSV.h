// A table as comma-separated values (RFC 4180) for spreadsheet programs: a
// first row naming the columns "label" and "value" (and "reference" when a
// reference table is given), then one row per entry in table order.
//
// Written and read by this small unit rather than libcsv: the format is a
// few rules, the reader must name the line of a fault (libcsv counts
// bytes, not lines), and both ends work on decoded text, which libcsv's
// byte callbacks would only hand back to us to decode.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QString;
class TCSF;
class TReadReport;

namespace mCSV {

// UTF-8 with a byte order mark, so spreadsheet programs take the encoding;
// rows end with CR LF; a field is quoted when it holds a comma, a quote, a CR
// or an LF, quotes doubled. A value's line breaks stay LF inside its quotes.
QByteArray ToText(const TCSF& table, const TCSF* reference = nullptr);
// The same written to path atomically; raises EInOutError when that fails.
void SaveTable(const TCSF& table, const QString& path, const TCSF* reference = nullptr);

// Builds the table from CSV text: each line that is UTF-8 read as UTF-8 (a
// byte order mark that starts the text skipped), a line that is not as
// Latin-1, which the report, when given, gets a note about (TLatin1Lines);
// rows end at CR LF or LF outside quotes; the first row names the columns,
// found by name in any letter case and order; empty rows are skipped,
// missing fields are empty, further columns ignored. Raises EConvertError
// naming the line, with the table emptied and nothing added to the report,
// when a quote is not closed, text follows a closing quote, the first row
// lacks "label" or "value", or a label holds characters beyond U+00FF.
void TableFromText(QByteArrayView text, TCSF& table, TReadReport* report = nullptr);
// The same for the file at path; false when there is no file there.
bool LoadTable(const QString& path, TCSF& table, TReadReport* report = nullptr);

} // namespace mCSV

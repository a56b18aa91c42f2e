// Moving a string table to and from the INI export layout: a "Header"
// section with the language code and a "Table" section with one
// name=value line per entry, line breaks written as "|".
#pragma once

class TCSF;
class TINI;

namespace mConvert {

// Replaces the document's contents with the table.
void TableToINI(const TCSF& table, TINI& document);

// Builds the table from the document. False, with the table emptied, when
// the document has no header or no table section; raises EConvertError,
// with the table emptied, when the language is not a whole number.
bool TableFromINI(const TINI& document, TCSF& table);

} // namespace mConvert

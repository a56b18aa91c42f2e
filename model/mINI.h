// Reading INI text: its sections and keys handed to a visitor in file order.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class TReadReport;

// Takes the sections and keys of an INI text in file order, as they are
// read; keys before the first section go to the section the reader was in.
class TINIVisitor {
public:
    virtual ~TINIVisitor() = default;
    virtual void Section(QStringView name) = 0;
    virtual void Key(QStringView key, QStringView value, int line) = 0;
};

namespace mINI {

// Reads INI text with the document's rules: UTF-16 after its byte order
// mark; else each line that is UTF-8 as UTF-8 (a byte order mark that starts
// the text skipped) and a line that is not as Latin-1, which the report, when
// given, gets a note about (TLatin1Lines); lines end at LF or CR LF; Ctrl+Z
// at a line's start ends the text; ";" at a line's start is a comment; lines
// are trimmed, but in a "Table" section a value keeps its trailing blanks.
// inSection and inTable tell where the reader stands before the text.
void ReadText(QByteArrayView bytes, TINIVisitor& visitor, bool inSection = false,
              bool inTable = false, TReadReport* report = nullptr);

} // namespace mINI

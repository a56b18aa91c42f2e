// What reading a file tells the user beside the table it gives: notes in
// the order the reader made them, such as the lines it read as Latin-1.
#pragma once

#include "mSTR.h"

#include <QList>
#include <QString>
#include <QStringList>

// What reading a file into a table did not take: fuzzy translations read
// as untranslated, messages no label could be found for, obsolete messages,
// the forms after the first of translated plural messages, and the text
// after a NUL of messages read (PO files); the lines of a block the game
// skips, a second text among them (.str files).
struct TLeftOut {
    int fuzzy = 0;
    int withoutLabel = 0;
    int obsolete = 0;
    int pluralForms = 0;
    int cutAtNul = 0;
    int skippedLines = 0;
};

class TReadReport {
public:
    void Add(const QString& note) { notes.append(note); }
    const QStringList& Notes() const { return notes; }
    bool IsEmpty() const { return notes.isEmpty(); }
    // Each note as "FILE: note", as the user reads it.
    QStringList Lines(const QString& file) const;
    // What the read left out of the file.
    const TLeftOut& LeftOut() const { return leftOut; }
    void SetLeftOut(const TLeftOut& counts) { leftOut = counts; }
    // How the file was written, which a write back keeps: a .str file's
    // encoding, line ends and byte order mark.
    const mSTR::TWriteOptions& Form() const { return form; }
    void SetForm(const mSTR::TWriteOptions& found) { form = found; }

private:
    QStringList notes;
    TLeftOut leftOut;
    mSTR::TWriteOptions form;
};

// The lines of a text that were not UTF-8 and so were read as Latin-1, as a
// reader meets them: how many, and the first few with the byte where each
// stopped being UTF-8.
class TLatin1Lines {
public:
    // line and byte from 1; the byte within the line, a byte order mark that
    // starts the text not counted.
    void Add(int line, qsizetype byte);
    int Count() const { return count; }
    // "Line 12, byte 5 and 3 more lines are not UTF-8: they were read as
    // Latin-1."; empty when every line was UTF-8.
    QString Note() const;
    // Adds the note to the report, when there is one and a report is given.
    void AddTo(TReadReport* report) const;

private:
    static constexpr int Shown = 3;
    struct TPlace {
        int line;
        qsizetype byte;
    };
    QList<TPlace> shown;
    int count = 0;
};

// A small INI document held in memory: sections of key/value pairs in file
// order, duplicates kept.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class TReadReport;

struct TINIEntry {
    QString key;
    QString value;
    int line = 0; // where the entry stood in the text read, from 1; 0 when added
};

struct TINISection {
    QString name;
    QList<TINIEntry> entries;
    int EntryCount() const { return int(entries.size()); }
};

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

class TINI {
public:
    QString fileName; // path last read or written

    void ResetDocument();
    // Adds the sections of the file at path; false only when there is no
    // file there. Raises EInOutError when it cannot be read.
    bool LoadDocument(const QString& path);
    // The notes of the read into the report, when given (mINI::ReadText).
    void LoadText(QByteArrayView bytes, TReadReport* report = nullptr);
    // Writes the whole document as UTF-8 with CR LF line ends, atomically;
    // raises EInOutError when that fails.
    void SaveDocument(const QString& path);
    QByteArray ToBytes() const;

    // Positions are 1-based; 0 means not found.
    int SectionCount() const { return int(sections.size()); }
    QString SectionName(int section) const { return sections[section - 1].name; }
    int FindSection(const QString& name) const;
    int FindKey(int section, const QString& key) const;
    int EntryCount(int section) const;
    // Position 0 gives empty text, also for a section without entries.
    QString KeyAt(int section, int i) const;
    QString ValueAt(int section, int i) const;
    // The line the entry was read from, 0 when it was added.
    int LineAt(int section, int i) const { return sections[section - 1].entries[i - 1].line; }

    void AddSection(const QString& name);
    void AddKey(int section, QString key, QString value, int line = 0);

private:
    QList<TINISection> sections;
};

// An INI document held in memory, for the tests: sections of key/value
// pairs in file order, duplicates kept, read with the program's own INI
// reader. The program itself streams INI text and never builds one; the
// tests use it to look at what the reader hands over and to check the
// streaming paths against a plain build of the same layout.
#pragma once

#include "mINI.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class TCSF;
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

// Replaces the document's contents with the table in the INI export layout.
void TableToINI(const TCSF& table, TINI& document);
// The table mConvert::TTableImport builds from the document's sections and
// keys, handed over in their order as the text reader would.
bool TableFromINI(const TINI& document, TCSF& table);

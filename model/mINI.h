// A small INI document held in memory: sections of key/value pairs in file
// order, duplicates kept.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

struct TINIEntry {
    QString key;
    QString value;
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
    void LoadText(QByteArrayView bytes);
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

    void AddSection(const QString& name);
    void AddKey(int section, QString key, QString value);

private:
    QList<TINISection> sections;
    bool lastSectionIsTable = false; // the section keys are added to keeps blanks

    void ReadLine(QStringView line);
};

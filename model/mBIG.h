// The index of a .big game archive: the paths and offsets of the files it
// holds. Archives are only read, never written.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Both words are kept as stored in the archive, big-endian.
struct t_big_fileheader {
    quint32 offset = 0;
    quint32 size = 0;
    QByteArray name;
};

class TBIG {
public:
    // The 16-byte header, each word as stored.
    quint32 signature = 0;
    quint32 secondWord = 0;
    quint32 fileCount = 0;
    quint32 fourthWord = 0;

    // False when there is no file at path, it is not an archive ("BIGF" or
    // "BIG4"), or its index does not fit in the file; the index is then
    // empty. Raises EInOutError when the file cannot be read.
    bool LoadIndex(const QString& path);
    bool LoadIndexFromDevice(QIODevice& device);

    int FileCount() const { return int(entries.size()); }
    quint32 EntryOffset(int i) const;
    // The entry's size in bytes: a table read from the entry must fit in it.
    quint32 EntrySize(int i) const;
    QByteArray EntryName(int i) const { return entries[i - 1].name; }

    // The first entry whose name ends in ".csf" in any letter case; 0 if none.
    int FirstLanguageFile() const;

private:
    QList<t_big_fileheader> entries;

    bool ReadIndex(QIODevice& device);
};

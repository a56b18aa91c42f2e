// The index of a .big game archive: the paths and offsets of the files it
// holds, and the writer that puts new bytes into one of them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// Both words are kept as stored in the archive, big-endian.
struct t_big_fileheader {
    quint32 offset = 0;
    quint32 size = 0;
    QByteArray name;
    qint64 recordAt = 0; // where the record starts in the archive
};

class TBIG {
public:
    // The 16-byte header, each word as stored.
    quint32 signature = 0;
    quint32 secondWord = 0; // the archive's size, little-endian
    quint32 fileCount = 0;
    quint32 fourthWord = 0; // where the files' data begins, big-endian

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
    // The first byte after the index.
    qint64 IndexEnd() const { return indexEnd; }
    // True when the entry's bytes lie beyond the archive's end or inside its
    // header or index: they cannot be read as a file of it.
    bool IsBroken(int i) const;

    // The first entry whose name ends in ".csf" in any letter case; 0 if none.
    int FirstLanguageFile() const;
    // True when the entry's name ends in a table format the editor reads.
    bool IsTable(int i) const;
    // The entries that IsTable takes, in index order.
    QList<int> Tables() const;
    // The nth entry with this name, ASCII letters folded and "/" taken as
    // "\"; 0 if none.
    int FindEntry(const QByteArray& name, int nth = 1) const;
    // Which of the entries with entry i's name it is: 1 for the first.
    int Occurrence(int i) const;

    // Told the bytes written so far and the new archive's size; false stops
    // the write.
    using TProgress = std::function<bool(qint64 done, qint64 total)>;
    // Writes the archive at path anew with the entry FindEntry(name, nth) holding
    // bytes: every other byte as it was, the offsets behind the entry moved,
    // its size and the archive's size in the header changed. The file is
    // read and written piece by piece and replaced only when all was
    // written; this index is then the new archive's. False when progress
    // stopped it. Raises EError when path is no archive, holds no such entry,
    // the entry shares bytes with another or the archive would outgrow what
    // its index can address, and EInOutError when a read or write fails;
    // the archive is then as it was.
    bool ReplaceEntry(const QString& path, const QByteArray& name, const QByteArray& bytes,
                      const TProgress& progress = nullptr, int nth = 1);

private:
    QList<t_big_fileheader> entries;
    qint64 indexEnd = 0;
    qint64 archiveSize = 0;

    bool ReadIndex(QIODevice& device);
};

namespace mBIG {

// The endings, in lower case, of the entries the editor opens as tables:
// those of the formats that open as a document.
const QList<QByteArray>& TableEndings();

QString NoSuchEntryMessage(const QByteArray& name);
QString SharedEntryMessage(const QByteArray& name);
extern const char* const ArchiveTooLargeMessage;

} // namespace mBIG

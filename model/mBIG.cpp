/*
 * Reads a .big archive's 16-byte header and its index of records (two big-endian words and a
 * zero-terminated path each) into TBIG, answers lookups on that index, and rewrites an archive
 * with one entry's bytes replaced. LoadIndexFromDevice resets the state and lets ReadIndex fill
 * it, keeping where each record starts. ReplaceEntry reloads the index from the file, checks the
 * replaced entry against every other, patches a copy of the header and index through those record
 * positions, and streams it and the old and new bytes through TArchiveCopy. The index takes the
 * new offsets only after the whole write succeeded.
 */
#include "mBIG.h"

#include "mFormats.h"
#include "mGlobal.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr qsizetype HeaderSize = 16;
// Bounds the stored count: a 34-byte archive leaves (34 - 16) / 9 = 2 records at most, so a count
// of 3 is refused before any record is read.
constexpr qint64 MinimumRecordSize = 9; // offset, size and the terminating zero

// Turns a stored big-endian word into host order.
quint32 Swapped(quint32 stored) {
    return qFromBigEndian(stored);
}

bool IsArchiveSignature(const char* bytes) {
    return qstrncmp(bytes, "BIGF", 4) == 0 || qstrncmp(bytes, "BIG4", 4) == 0;
}

// The path without leading and trailing characters of code 32 or below.
QByteArray TrimmedPath(const QByteArray& path) {
    // Example: " data\a.csf\n" becomes "data\a.csf".
    qsizetype start = 0;
    qsizetype end = path.size();
    while (start < end && uchar(path[start]) <= 32)
        ++start;
    while (end > start && uchar(path[end - 1]) <= 32)
        --end;
    return path.mid(start, end - start);
}

// Reads one path up to its terminating zero, which must come before the end.
bool ReadPath(QIODevice& device, QByteArray& path) {
    path.clear();
    char c = 0;
    while (device.getChar(&c)) {
        if (c == '\0')
            return true;
        path.append(c);
    }
    // The device ended before a zero, so the path is incomplete and the record is refused.
    return false;
}

bool ReadRecord(QIODevice& device, t_big_fileheader& entry) {
    // Kept so ReplaceEntry can overwrite this record's offset and size words in its copy of the
    // index.
    entry.recordAt = device.pos();
    char words[8];
    if (device.read(words, 8) != 8)
        return false;
    // Both words are copied as stored and stay big-endian until EntryOffset or EntrySize swaps
    // them.
    memcpy(&entry.offset, words, 4);
    memcpy(&entry.size, words + 4, 4);
    if (!ReadPath(device, entry.name))
        return false;
    // Only the kept name is trimmed; indexEnd still follows the untrimmed bytes read.
    entry.name = TrimmedPath(entry.name);
    return true;
}

} // namespace

quint32 TBIG::EntryOffset(int i) const {
    // i counts from 1 and is not range-checked.
    return Swapped(entries[i - 1].offset);
}

quint32 TBIG::EntrySize(int i) const {
    return Swapped(entries[i - 1].size);
}

bool TBIG::ReadIndex(QIODevice& device) {
    char header[HeaderSize];
    const qint64 got = device.read(header, HeaderSize);
    // A failed read raises, while a short read only means the device holds no archive.
    if (got < 0)
        mGlobal::RaiseInOutError(EIO);
    if (got != HeaderSize || !IsArchiveSignature(header))
        return false;
    memcpy(&signature, header, 4);
    memcpy(&secondWord, header + 4, 4);
    memcpy(&fileCount, header + 8, 4);
    memcpy(&fourthWord, header + 12, 4);
    // Set before the count check so an archive of zero files ends its index right after the
    // header.
    indexEnd = HeaderSize;
    archiveSize = device.size();
    // A stored word with its top bit set turns negative here and is refused below.
    const qint32 count = qint32(Swapped(fileCount));
    if (count == 0)
        return true;
    if (count < 0 || count > (archiveSize - HeaderSize) / MinimumRecordSize)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        t_big_fileheader entry;
        if (!ReadRecord(device, entry))
            return false;
        entries.append(std::move(entry));
    }
    // The first byte after the last record.
    indexEnd = device.pos();
    return true;
}

bool TBIG::LoadIndexFromDevice(QIODevice& device) {
    entries.clear();
    // Cleared so nothing from an earlier load survives this one.
    signature = secondWord = fileCount = fourthWord = 0;
    indexEnd = 0;
    archiveSize = 0;
    const bool loaded = ReadIndex(device);
    if (!loaded) {
        // ReadIndex may have appended records before it failed; a refused device leaves no
        // entries.
        entries.clear();
        indexEnd = 0;
    }
    return loaded;
}

bool TBIG::LoadIndex(const QString& path) {
    QFile file;
    // Without an existing file nothing is read and the result is false.
    return mGlobal::OpenExistingFile(file, path) && LoadIndexFromDevice(file);
}

bool TBIG::IsBroken(int i) const {
    const qint64 offset = EntryOffset(i);
    const qint64 end = offset + EntrySize(i);
    // Example: offset 10, size 5, indexEnd 20 gives end 15, which overlaps the index, so it is
    // broken; with size 0 the entry is empty and not broken.
    return end > archiveSize || (offset < indexEnd && end > offset);
}

int TBIG::FirstLanguageFile() const {
    for (int i = 1; i <= FileCount(); ++i) {
        const QByteArray name = mGlobal::LowerCaseASCII(EntryName(i));
        if (name.endsWith(".csf"))
            return i;
    }
    return 0;
}

namespace mBIG {

const QList<QByteArray>& TableEndings() {
    // Built once on first use from every document format's extensions, in format order.
    static const QList<QByteArray> endings = [] {
        QList<QByteArray> made;
        for (const TTableFormat* format : mFormats::DocumentFormats()) {
            for (const QString& extension : format->Extensions()) {
                const QByteArray ending = '.' + extension.toLatin1();
                if (!made.contains(ending)) // the two types of .str files
                    made.append(ending);
            }
        }
        return made;
    }();
    return endings;
}

QString NoSuchEntryMessage(const QByteArray& name) {
    return QStringLiteral("The archive holds no file named \"%1\".").arg(mGlobal::Shortened(name));
}

QString SharedEntryMessage(const QByteArray& name) {
    return QStringLiteral("\"%1\" shares its bytes with another file of the archive, so it cannot "
                          "be replaced alone.")
        .arg(mGlobal::Shortened(name));
}

const char* const ArchiveTooLargeMessage =
    "The archive would grow beyond 4 GiB, more than its index can address.";

} // namespace mBIG

bool TBIG::IsTable(int i) const {
    const QByteArray name = mGlobal::LowerCaseASCII(EntryName(i));
    const auto& endings = mBIG::TableEndings();
    return std::any_of(endings.begin(), endings.end(),
                       [&](const QByteArray& ending) { return name.endsWith(ending); });
}

QList<int> TBIG::Tables() const {
    QList<int> found;
    for (int i = 1; i <= FileCount(); ++i) {
        if (IsTable(i))
            found.append(i);
    }
    return found;
}

namespace {

QByteArray FoldedPath(const QByteArray& name) {
    // Example: "Data/A.CSF" folds to "data\a.csf", so names differing only in ASCII case or slash
    // direction match.
    return mGlobal::LowerCaseASCII(name).replace('/', '\\');
}

} // namespace

int TBIG::FindEntry(const QByteArray& name, int nth) const {
    const QByteArray wanted = FoldedPath(name);
    for (int i = 1; i <= FileCount(); ++i) {
        // nth counts down on each match, so nth = 2 returns the second entry with this name.
        if (FoldedPath(EntryName(i)) == wanted && --nth == 0)
            return i;
    }
    return 0;
}

int TBIG::Occurrence(int i) const {
    // FindEntry(EntryName(i), Occurrence(i)) gives back i, since both fold names the same way.
    const QByteArray name = FoldedPath(EntryName(i));
    int nth = 1;
    for (int j = 1; j < i; ++j) {
        if (FoldedPath(EntryName(j)) == name)
            ++nth;
    }
    return nth;
}

namespace {

// Both the copy buffer's size and the most written between two progress calls.
constexpr qint64 StreamPiece = qint64(1) << 20;
// The largest value a 32-bit offset or size word can hold.
constexpr qint64 LargestOffset = 0xFFFFFFFF;

// Thrown through the file writer when the user stops: the temporary file
// is then dropped.
struct TStopped {};

void PutBigWord(QByteArray& bytes, qint64 at, quint32 value) {
    qToBigEndian(value, bytes.data() + at);
}

// How the bytes from at to end of the old archive become the new one's.
struct TSplice {
    qint64 at = 0;  // where the replaced entry starts
    qint64 end = 0; // where it ends
    // The new size minus the old, negative when the entry shrinks.
    qint64 delta = 0;

    // An offset at or behind the entry's end moves with the bytes there.
    qint64 Moved(qint64 offset) const { return offset >= end ? offset + delta : offset; }
};

// Counts the bytes written across all Write and Copy calls, so progress sees one running total for
// the whole new archive.
class TArchiveCopy {
public:
    TArchiveCopy(QFile& old, qint64 total, const TBIG::TProgress& progress)
        : old(old), total(total), progress(progress), buffer(new char[StreamPiece]) {}

    void Write(const mGlobal::TPieceWriter& write, const char* bytes, qint64 size) {
        for (qint64 at = 0; at < size; at += StreamPiece) {
            const qint64 piece = std::min(StreamPiece, size - at);
            write(bytes + at, piece);
            Advance(piece);
        }
    }

    // The old archive's bytes from..from + size, through the buffer.
    void Copy(const mGlobal::TPieceWriter& write, qint64 from, qint64 size) {
        // An empty span seeks nothing, so an entry that ends the file needs no seek past it.
        if (size > 0 && !old.seek(from))
            mGlobal::RaiseInOutError(EIO);
        for (qint64 left = size; left > 0;) {
            const qint64 piece = std::min(StreamPiece, left);
            const qint64 got = old.read(buffer.get(), piece);
            if (got < 0)
                mGlobal::RaiseInOutError(EIO);
            if (got != piece) // the archive shrank while it was read
                mGlobal::RaiseReadBeyondEnd();
            // Only the piece asked for is written, after the read is known to have returned all of
            // it.
            write(buffer.get(), piece);
            left -= piece;
            Advance(piece);
        }
    }

private:
    QFile& old;
    qint64 total;
    const TBIG::TProgress& progress;
    std::unique_ptr<char[]> buffer;
    qint64 done = 0;

    void Advance(qint64 written) {
        done += written;
        // Called after each piece, so stopping drops at most one more MiB of work.
        if (progress && !progress(done, total))
            throw TStopped();
    }
};

} // namespace

bool TBIG::ReplaceEntry(const QString& path, const QByteArray& name, const QByteArray& bytes,
                        const TProgress& progress, int nth) {
    QFile old;
    // A missing file raises rather than returning false, unlike LoadIndex.
    if (!mGlobal::OpenExistingFile(old, path))
        mGlobal::RaiseInOutError(ENOENT);
    // The index is read from this file now, so every offset is checked against its present bytes.
    if (!LoadIndexFromDevice(old))
        throw EError(QString::fromLatin1(mGlobal::InvalidBigMessage));
    const int replaced = FindEntry(name, nth);
    if (replaced == 0)
        throw EError(mBIG::NoSuchEntryMessage(name));
    const qint64 oldSize = old.size();
    TSplice splice;
    splice.at = EntryOffset(replaced);
    splice.end = splice.at + EntrySize(replaced);
    // Example: an entry at 100..150 replaced by 80 bytes gives delta 30, and an entry at 200 moves
    // to 230.
    splice.delta = bytes.size() - qint64(EntrySize(replaced));
    // The replaced entry itself must lie after the index and within the file.
    if (splice.at < indexEnd || splice.end > oldSize)
        throw EError(QString::fromLatin1(mGlobal::InvalidBigMessage));
    const qint64 total = oldSize + splice.delta;
    if (total > LargestOffset)
        throw EError(QString::fromLatin1(mBIG::ArchiveTooLargeMessage));

    // The header and index as they were, with the words that change rewritten.
    QByteArray head(indexEnd, Qt::Uninitialized);
    if (!old.seek(0) || old.read(head.data(), indexEnd) != indexEnd)
        mGlobal::RaiseReadBeyondEnd();
    // The new records go into a copy, committed only after the write succeeds.
    QList<t_big_fileheader> moved = entries;
    for (int i = 1; i <= FileCount(); ++i) {
        const qint64 offset = EntryOffset(i);
        const qint64 end = offset + EntrySize(i);
        // Bytes of the header or index, which change, cannot be kept as they were.
        if (offset < indexEnd && end > offset)
            throw EError(QString::fromLatin1(mGlobal::InvalidBigMessage));
        // Example: with the replaced entry at 100..150, an entry at 150..160 is apart, one at
        // 140..160 shares bytes, and an empty one anywhere is apart.
        const bool apart = end <= splice.at || offset >= splice.end || offset == end;
        if (i != replaced && !apart)
            throw EError(mBIG::SharedEntryMessage(EntryName(replaced)));
        // An empty entry inside the old bytes points at the start of the new ones.
        const bool emptyInside = offset == end && offset > splice.at && offset < splice.end;
        // An empty entry exactly at splice.at stays there, one exactly at splice.end moves by
        // delta.
        const qint64 now = i == replaced || emptyInside ? splice.at : splice.Moved(offset);
        if (now > LargestOffset)
            throw EError(QString::fromLatin1(mBIG::ArchiveTooLargeMessage));
        t_big_fileheader& record = moved[i - 1];
        record.offset = qToBigEndian(quint32(now));
        if (i == replaced)
            record.size = qToBigEndian(quint32(bytes.size()));
        // The record's size word is swapped back to host order because PutBigWord writes
        // big-endian.
        PutBigWord(head, record.recordAt, quint32(now));
        PutBigWord(head, record.recordAt + 4, Swapped(record.size));
    }
    // Where the data begins stays when the new bytes begin there.
    const qint64 oldStart = Swapped(fourthWord);
    const qint64 dataStart =
        std::min<qint64>(oldStart <= splice.at ? oldStart : splice.Moved(oldStart), LargestOffset);
    // The archive-size word is the only one stored little-endian.
    const quint32 newSecond = qToLittleEndian(quint32(total));
    const quint32 newFourth = qToBigEndian(quint32(dataStart));
    memcpy(head.data() + 4, &newSecond, 4);
    memcpy(head.data() + 12, &newFourth, 4);

    // The head, the old bytes from indexEnd to the entry, the new bytes and the old bytes after it
    // add up to indexEnd + (at - indexEnd) + bytes.size() + (oldSize - end), which is total.
    TArchiveCopy copy(old, total, progress);
    try {
        mGlobal::WriteFileAtomically(path, [&](const mGlobal::TPieceWriter& write) {
            copy.Write(write, head.constData(), head.size());
            copy.Copy(write, indexEnd, splice.at - indexEnd);
            copy.Write(write, bytes.constData(), bytes.size());
            copy.Copy(write, splice.end, oldSize - splice.end);
        });
    } catch (const TStopped&) {
        // The index then holds the old archive's records, as reloaded above.
        return false;
    }
    // Reached only after the whole write, so the index now matches the file on disk.
    entries = std::move(moved);
    secondWord = newSecond;
    fourthWord = newFourth;
    return true;
}

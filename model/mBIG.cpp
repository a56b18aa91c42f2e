#include "mBIG.h"

#include "mGlobal.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype HeaderSize = 16;
constexpr qint64 MinimumRecordSize = 9; // offset, size and the terminating zero

quint32 Swapped(quint32 stored) {
    return qFromBigEndian(stored);
}

bool IsArchiveSignature(const char* bytes) {
    return qstrncmp(bytes, "BIGF", 4) == 0 || qstrncmp(bytes, "BIG4", 4) == 0;
}

// The path without leading and trailing characters of code 32 or below.
QByteArray TrimmedPath(const QByteArray& path) {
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
    return false;
}

bool ReadRecord(QIODevice& device, t_big_fileheader& entry) {
    char words[8];
    if (device.read(words, 8) != 8)
        return false;
    memcpy(&entry.offset, words, 4);
    memcpy(&entry.size, words + 4, 4);
    if (!ReadPath(device, entry.name))
        return false;
    entry.name = TrimmedPath(entry.name);
    return true;
}

} // namespace

quint32 TBIG::EntryOffset(int i) const {
    return Swapped(entries[i - 1].offset);
}

quint32 TBIG::EntrySize(int i) const {
    return Swapped(entries[i - 1].size);
}

bool TBIG::ReadIndex(QIODevice& device) {
    char header[HeaderSize];
    const qint64 got = device.read(header, HeaderSize);
    if (got < 0)
        mGlobal::RaiseInOutError(EIO);
    if (got != HeaderSize || !IsArchiveSignature(header))
        return false;
    memcpy(&signature, header, 4);
    memcpy(&secondWord, header + 4, 4);
    memcpy(&fileCount, header + 8, 4);
    memcpy(&fourthWord, header + 12, 4);
    const qint32 count = qint32(Swapped(fileCount));
    if (count == -1 || count == 0)
        return true;
    if (count < 0 || count > (device.size() - HeaderSize) / MinimumRecordSize)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        t_big_fileheader entry;
        if (!ReadRecord(device, entry))
            return false;
        entries.append(std::move(entry));
    }
    return true;
}

bool TBIG::LoadIndexFromDevice(QIODevice& device) {
    entries.clear();
    signature = secondWord = fileCount = fourthWord = 0;
    const bool loaded = ReadIndex(device);
    if (!loaded)
        entries.clear();
    return loaded;
}

bool TBIG::LoadIndex(const QString& path) {
    QFile file;
    return mGlobal::OpenExistingFile(file, path) && LoadIndexFromDevice(file);
}

int TBIG::FirstLanguageFile() const {
    for (int i = 1; i <= FileCount(); ++i) {
        const QByteArray name = mGlobal::LowerCaseASCII(EntryName(i));
        if (name.endsWith(".csf"))
            return i;
    }
    return 0;
}

// Any archive the reader takes either has its first entry replaced, the new
// archive reading back with that entry holding the new bytes and every other
// entry (that lies inside the file) holding its old bytes, or is refused
// with the old archive left as it was.
#include "mBIG.h"
#include "mGlobal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace {

// On a tmpfs when there is one: the write's flush to the disk costs nothing there.
QString ArchivePath() {
    const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/fuzz_big_replace-%2.big").arg(folder).arg(getpid());
}

// Removed when the fuzzer ends.
struct TArchiveFile {
    QString path = ArchivePath();
    ~TArchiveFile() { QFile::remove(path); }
};

bool Index(const QByteArray& bytes, TBIG& archive) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return archive.LoadIndexFromDevice(buffer);
}

QByteArray Entry(const QByteArray& bytes, const TBIG& archive, int i) {
    return bytes.mid(archive.EntryOffset(i), archive.EntrySize(i));
}

bool Inside(const QByteArray& bytes, const TBIG& archive, int i) {
    return qint64(archive.EntryOffset(i)) + archive.EntrySize(i) <= bytes.size();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TArchiveFile archiveFile;
    const QString& path = archiveFile.path;
    const QByteArray old(reinterpret_cast<const char*>(data), qsizetype(size));
    TBIG before;
    if (!Index(old, before) || before.FileCount() == 0)
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
        abort();
    file.close();
    // New bytes of a size that depends on the input.
    const QByteArray replacement(qsizetype(old.size() % 97) * 3, char(old.size()));
    const QByteArray name = before.EntryName(1);
    try {
        TBIG archive;
        if (!archive.ReplaceEntry(path, name, replacement))
            abort();
    } catch (const EError&) {
        if (ReadAll(path) != old)
            abort();
        return 0;
    }
    const QByteArray now = ReadAll(path);
    TBIG after;
    if (!Index(now, after) || after.FileCount() != before.FileCount() ||
        Entry(now, after, 1) != replacement)
        abort();
    for (int i = 2; i <= before.FileCount(); ++i) {
        if (after.EntryName(i) != before.EntryName(i))
            abort();
        if (Inside(old, before, i) && Entry(now, after, i) != Entry(old, before, i))
            abort();
    }
    return 0;
}

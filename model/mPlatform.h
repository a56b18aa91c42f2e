// Every call the model makes into the operating system, behind one small
// interface: files opened, read at an offset, written, put on the disk and
// put in place, what stands at a path, memory advice, and the removal of
// scratch files when a signal ends the process. No other unit of the model
// includes a system header.
#pragma once

#include <QString>
#include <QtGlobal>

namespace mPlatform {

// An open file, closed when it goes out of scope. The handle is a file
// descriptor on POSIX systems and a file handle on Windows.
class TFile {
public:
    TFile() = default;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile();
    bool IsOpen() const { return handle != -1; }
    // Closes the file; raises EInOutError when the system reports that what
    // was written could not be kept.
    void Close();
    // Closes the file, whatever the system reports.
    void Discard();

    qintptr handle = -1;
};

// What the system says of a file, to tell whether it changed.
struct TStamp {
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds, the status change
    bool operator==(const TStamp& other) const {
        return size == other.size && modified == other.modified && changed == other.changed;
    }
    bool operator!=(const TStamp& other) const { return !(*this == other); }
};

enum class TKind { Missing, Regular, Folder, Link, Other };

// What stands at path: with followLinks a link counts as what it points to
// (Missing when it points nowhere), else as a Link.
TKind KindAt(const QString& path, bool followLinks);
// The file a chain of links at path ends in (path itself when it is none);
// it need not exist.
QString LinkTarget(const QString& path);

// Opens what is at path for reading, without blocking on a pipe: Regular
// with file open and its stamp, Missing or Folder with nothing open. Raises
// EInOutError "Not a regular file" for anything else, or when it cannot be
// opened.
TKind OpenForReading(const QString& path, TFile& file, TStamp& stamp);
// The file's stamp now.
TStamp StampOf(const TFile& file);
// Up to size bytes at offset into into: how many were read, 0 at the end.
// Raises EInOutError.
qint64 ReadAt(const TFile& file, char* into, qint64 size, qint64 offset);
// Hands an open file over to the C library, as QFile::open takes it: the
// file is then closed with the descriptor. -1 when that fails.
int TakeDescriptor(TFile& file);

// Creates a file at path that nothing else stood at, with the permissions
// new files get: false when something stands there. Raises EInOutError
// otherwise.
bool CreateNew(const QString& path, TFile& file);
// Opens the existing file at path for writing, for putting it on the disk.
void OpenForWriting(const QString& path, TFile& file);
// Writes all size bytes; raises EInOutError ("Disk full", ...) otherwise.
void WriteAll(const TFile& file, const char* data, qint64 size);
// Waits until what was written is on the disk; raises EInOutError.
void FlushToDisk(const TFile& file);
// Puts the file at from in the place of to, in one step: to is either the
// old file or the new one, never neither. Raises EInOutError.
void Replace(const QString& from, const QString& to);
// Removes the file at path, if any; raises EInOutError when it stays.
void Remove(const QString& path);
// The same, whatever the system reports: for scratch files.
void RemoveQuietly(const QString& path);
// The permission bits of what is at path, or -1 (on Windows, whether it is
// read-only); and setting them again.
int PermissionsOf(const QString& path);
void SetPermissions(const QString& path, int permissions);

// A file's bytes mapped into memory, read only, without a copy: memory the
// process never touched costs more to fill than the file's bytes to read.
// A page that another program cuts off the file while it is mapped reads as
// zeros instead of ending the process, and WasCut tells it; bytes another
// program writes into the file show through. So a mapping serves a short
// read-only look at a file that is checked for changes afterwards (its
// stamp), never a table that is kept and saved.
class TMapping {
public:
    TMapping() = default;
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;
    ~TMapping();
    // Maps size bytes from offset of the open file (size > 0): false when
    // the system cannot, and the caller reads the file instead.
    bool Map(const TFile& file, qint64 offset, qint64 size);
    const char* Data() const { return data; }
    bool WasCut() const;

private:
    void* base = nullptr;
    size_t length = 0;
    const char* data = nullptr;
    int slot = -1;
};

// Asks the system to back the untouched memory at data with large pages
// when it can: a hint, for blocks of several megabytes about to be filled.
void AdviseLargePages(void* data, qsizetype size);

// The message the user reads for a C library error number (errno).
QString ErrorMessage(int errorNumber);

// Paths removed when a signal that can be caught (an interrupt, a hang-up,
// a request to terminate; on Windows also the console's close) ends the
// process: RemoveOnSignal gives a slot, or
// -1 when all are taken; Forget frees it again.
int RemoveOnSignal(const QString& path);
void Forget(int slot);

} // namespace mPlatform

// The platform unit on Windows: Win32 file handles, reads at an offset,
// FlushFileBuffers, and no memory advice.
#include "mPlatform.h"

#include "mGlobal.h"
#include "mScratchSlots.h"

#include <QDir>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

namespace mPlatform {

namespace {

std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The C library's error number for a Win32 error, so that one table of
// messages serves every system.
int ErrorNumber(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_SHARING_VIOLATION: // another program holds it open
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

[[noreturn]] void RaiseLast() {
    mGlobal::RaiseInOutError(ErrorNumber(::GetLastError()));
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

HANDLE Handle(const TFile& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}

qint64 Ticks(const LARGE_INTEGER& time) {
    return qint64(time.QuadPart) * 100; // 100-nanosecond ticks
}

// The kind of an open handle: a disk file or folder, or anything else
// (a console, a pipe, a device such as NUL).
TKind KindOfHandle(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return TKind::Other;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info))
        RaiseLast();
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TKind::Folder : TKind::Regular;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A pipe another program is connected to opens no more: it is busy.
enum class TOpened { Opened, Missing, BusyPipe };

// Opens what exists at path with access into opened; backup semantics let a
// folder be opened too, to be told apart.
TOpened OpenExisting(const std::wstring& path, DWORD access, TFile& opened) {
    const HANDLE handle = ::CreateFileW(path.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (IsMissing(error))
            return TOpened::Missing;
        if (error == ERROR_PIPE_BUSY)
            return TOpened::BusyPipe;
        RaiseLast();
    }
    opened.handle = reinterpret_cast<qintptr>(handle);
    return TOpened::Opened;
}

} // namespace

TFile::~TFile() {
    Discard();
}

void TFile::Close() {
    if (handle == -1)
        return;
    if (!::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle, -1))))
        RaiseLast();
}

void TFile::Discard() {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle, -1)));
}

TKind KindAt(const QString& path, bool followLinks) {
    const std::wstring native = Native(path);
    if (!followLinks) {
        // What tells no attributes (a pipe) is told by opening it below.
        const DWORD attributes = ::GetFileAttributesW(native.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES && IsMissing(::GetLastError()))
            return TKind::Missing;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return TKind::Link;
    }
    TFile opened;
    switch (OpenExisting(native, FILE_READ_ATTRIBUTES, opened)) {
    case TOpened::Missing:
        return TKind::Missing;
    case TOpened::BusyPipe:
        return TKind::Other;
    case TOpened::Opened:
        break;
    }
    return KindOfHandle(Handle(opened));
}

TKind OpenForReading(const QString& path, TFile& file, TStamp& stamp) {
    TFile opened;
    switch (OpenExisting(Native(path), GENERIC_READ, opened)) {
    case TOpened::Missing:
        return TKind::Missing;
    case TOpened::BusyPipe:
        throw EInOutError(QString::fromLatin1(mGlobal::NotRegularFileMessage));
    case TOpened::Opened:
        break;
    }
    const TKind kind = KindOfHandle(Handle(opened));
    if (kind == TKind::Folder)
        return kind;
    if (kind != TKind::Regular)
        throw EInOutError(QString::fromLatin1(mGlobal::NotRegularFileMessage));
    stamp = StampOf(opened);
    file.handle = std::exchange(opened.handle, -1);
    return kind;
}

TStamp StampOf(const TFile& file) {
    FILE_BASIC_INFO times;
    LARGE_INTEGER size;
    if (!::GetFileInformationByHandleEx(Handle(file), FileBasicInfo, &times, sizeof times) ||
        !::GetFileSizeEx(Handle(file), &size))
        RaiseLast();
    return TStamp{qint64(size.QuadPart), Ticks(times.LastWriteTime), Ticks(times.ChangeTime)};
}

qint64 ReadAt(const TFile& file, char* into, qint64 size, qint64 offset) {
    OVERLAPPED at = {};
    at.Offset = DWORD(quint64(offset) & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(quint64(offset) >> 32);
    DWORD got = 0;
    const DWORD wanted = DWORD(qMin<qint64>(size, qint64(1) << 30));
    if (!::ReadFile(Handle(file), into, wanted, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        RaiseLast();
    }
    return qint64(got);
}

int TakeDescriptor(TFile& file) {
    const int descriptor = ::_open_osfhandle(file.handle, _O_RDONLY | _O_BINARY);
    if (descriptor >= 0)
        file.handle = -1; // closed with the descriptor from now on
    return descriptor;
}

// Shared for writing too: a scratch file may be written by name by another
// writer (gettext's PO library) while it stays open here.
bool CreateNew(const QString& path, TFile& file) {
    const HANDLE handle =
        ::CreateFileW(Native(path).c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return false;
        RaiseLast();
    }
    file.handle = reinterpret_cast<qintptr>(handle);
    return true;
}

void OpenForWriting(const QString& path, TFile& file) {
    const HANDLE handle =
        ::CreateFileW(Native(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        RaiseLast();
    file.handle = reinterpret_cast<qintptr>(handle);
}

void WriteAll(const TFile& file, const char* data, qint64 size) {
    while (size > 0) {
        DWORD put = 0;
        const DWORD piece = DWORD(qMin<qint64>(size, qint64(1) << 30));
        if (!::WriteFile(Handle(file), data, piece, &put, nullptr))
            RaiseLast();
        if (put == 0)
            mGlobal::RaiseInOutError(ENOSPC);
        data += put;
        size -= put;
    }
}

void FlushToDisk(const TFile& file) {
    if (!::FlushFileBuffers(Handle(file)))
        RaiseLast();
}

void Replace(const QString& from, const QString& to) {
    if (!::MoveFileExW(Native(from).c_str(), Native(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseLast();
}

void Remove(const QString& path) {
    if (!::DeleteFileW(Native(path).c_str()) && !IsMissing(::GetLastError()))
        RaiseLast();
}

void RemoveQuietly(const QString& path) {
    ::DeleteFileW(Native(path).c_str());
}

// Windows keeps no permission bits: a read-only file is one without write bits.
int PermissionsOf(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(Native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return -1;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

void SetPermissions(const QString& path, int permissions) {
    if (permissions < 0)
        return;
    const std::wstring native = Native(path);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    const bool readOnly = (permissions & 0222) == 0;
    ::SetFileAttributesW(native.c_str(), readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                                  : attributes & ~FILE_ATTRIBUTE_READONLY);
}

void AdviseLargePages(void*, qsizetype) {}

// Windows keeps another program from cutting a mapped file, but a mapping
// is not worth its own code here: the file is read.
TMapping::~TMapping() = default;

bool TMapping::Map(const TFile&, qint64, qint64) {
    return false;
}

bool TMapping::WasCut() const {
    return false;
}

namespace {

// Scratch paths an interrupt or the console's close removes.
TScratchSlots<wchar_t, 32768> scratchSlots;
std::atomic<bool> handlersInstalled{false};

void RemoveScratch() {
    scratchSlots.RemoveAll([](const wchar_t* path) { ::DeleteFileW(path); });
}

extern "C" void RemoveScratchAndEnd(int signal) {
    RemoveScratch();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

BOOL WINAPI RemoveScratchOnConsoleEvent(DWORD) {
    RemoveScratch();
    return FALSE; // the next handler, the system's, ends the process
}

void InstallHandlers() {
    if (handlersInstalled.exchange(true))
        return;
    for (int signal : {SIGINT, SIGTERM, SIGBREAK}) {
        const auto previous = std::signal(signal, RemoveScratchAndEnd);
        if (previous != SIG_DFL) // the program's own handler stays
            std::signal(signal, previous);
    }
    ::SetConsoleCtrlHandler(RemoveScratchOnConsoleEvent, TRUE);
}

} // namespace

int RemoveOnSignal(const QString& path) {
    InstallHandlers();
    const std::wstring native = Native(path);
    return scratchSlots.Claim(native.c_str(), native.size());
}

void Forget(int slot) {
    scratchSlots.Release(slot);
}

} // namespace mPlatform

// The platform unit on POSIX systems (Linux, the BSDs, macOS).
#include "mPlatform.h"

#include "mGlobal.h"
#include "mScratchSlots.h"

#include <QFile>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mPlatform {

namespace {

// Converts with Qt's file-name encoding, which gives the bytes every system call below takes.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Reads errno as it stands, so callers must call this right after the call that failed, before
// anything else that could change errno.
[[noreturn]] void RaiseLast() {
    mGlobal::RaiseInOutError(errno);
}

// Example: 2 s and 500 ns give 2000000500.
qint64 Nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TStamp StampFrom(const struct stat& info) {
    return TStamp{qint64(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

TKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return TKind::Regular;
    if (S_ISDIR(mode))
        return TKind::Folder;
    if (S_ISLNK(mode))
        return TKind::Link;
    return TKind::Other;
}

} // namespace

// Closes without checking the result; a caller that must learn of a failed close uses Close.
TFile::~TFile() {
    if (handle >= 0)
        ::close(int(handle));
}

void TFile::Close() {
    if (handle < 0)
        return;
    // The handle is set to -1 before close, so a raised error still leaves the TFile closed and
    // the destructor cannot close the number a second time; an interrupted close is not reported.
    const int fd = int(std::exchange(handle, -1));
    if (::close(fd) != 0 && errno != EINTR)
        RaiseLast();
}

void TFile::Discard() {
    if (handle >= 0)
        ::close(int(std::exchange(handle, -1)));
}

// stat follows links and lstat does not; with followLinks, a link that points nowhere fails with
// ENOENT and so counts as Missing.
TKind KindAt(const QString& path, bool followLinks) {
    struct stat info;
    const int result = followLinks ? ::stat(Native(path).constData(), &info)
                                   : ::lstat(Native(path).constData(), &info);
    if (result != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TKind::Missing;
        RaiseLast();
    }
    return KindOf(info.st_mode);
}

TKind OpenForReading(const QString& path, TFile& file, TStamp& stamp) {
    // Without blocking: a pipe with no writer would block a plain open.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TKind::Missing;
        RaiseLast();
    }
    // opened owns the descriptor until it is handed to file, so every raise below, and the return
    // for a folder, closes it.
    TFile opened;
    opened.handle = fd;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        RaiseLast();
    const TKind kind = KindOf(info.st_mode);
    if (kind == TKind::Folder)
        return kind;
    if (kind != TKind::Regular)
        throw EInOutError(QString::fromLatin1(mGlobal::NotRegularFileMessage));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    stamp = StampFrom(info);
    file.handle = std::exchange(opened.handle, -1);
    return kind;
}

TStamp StampOf(const TFile& file) {
    struct stat info;
    if (::fstat(int(file.handle), &info) != 0)
        RaiseLast();
    return StampFrom(info);
}

// Only an interrupted read is retried; a short count is returned as it is. pread leaves the file
// offset unchanged.
qint64 ReadAt(const TFile& file, char* into, qint64 size, qint64 offset) {
    for (;;) {
        const ssize_t got = ::pread(int(file.handle), into, size_t(size), off_t(offset));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            RaiseLast();
    }
}

// From here the TFile no longer closes the descriptor; the result is -1 only when the file was not
// open.
int TakeDescriptor(TFile& file) {
    return int(std::exchange(file.handle, -1));
}

bool CreateNew(const QString& path, TFile& file) {
    // O_EXCL fails with EEXIST when anything stands at path, even a link that points nowhere; 0666
    // is reduced by the process umask.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        RaiseLast();
    }
    file.handle = fd;
    return true;
}

void OpenForWriting(const QString& path, TFile& file) {
    // O_NOFOLLOW makes a link at path fail to open instead of being written through.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        RaiseLast();
    file.handle = fd;
}

void WriteAll(const TFile& file, const char* data, qint64 size) {
    while (size > 0) {
        // Each call asks for at most 1 GiB, and a partial write moves data on: 3 GiB takes at
        // least three calls.
        const ssize_t put = ::write(int(file.handle), data, size_t(qMin<qint64>(size, 1 << 30)));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            RaiseLast();
        if (put == 0) // a write that takes nothing and reports no error
            mGlobal::RaiseInOutError(ENOSPC);
        data += put;
        size -= put;
    }
}

void FlushToDisk(const TFile& file) {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
    const int result = ::fdatasync(int(file.handle)); // the size, not the times
#else
    const int result = ::fsync(int(file.handle));
#endif
    if (result != 0)
        RaiseLast();
}

void Replace(const QString& from, const QString& to) {
    // rename puts from in place of to in one step, within one file system.
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        RaiseLast();
}

void Remove(const QString& path) {
    // A file that is already gone counts as removed.
    if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
        RaiseLast();
}

void RemoveQuietly(const QString& path) {
    ::unlink(Native(path).constData());
}

int PermissionsOf(const QString& path) {
    struct stat info;
    if (::stat(Native(path).constData(), &info) != 0)
        return -1;
    // The mask keeps the permission, set-id and sticky bits and drops the file type.
    return int(info.st_mode & 07777);
}

void SetPermissions(const QString& path, int permissions) {
    // The -1 from PermissionsOf is skipped, and a failed chmod is ignored.
    if (permissions >= 0)
        ::chmod(Native(path).constData(), mode_t(permissions));
}

void AdviseLargePages(void* data, qsizetype size) {
#ifdef MADV_HUGEPAGE
    constexpr quintptr LargePage = quintptr(2) << 20;
    // Start is rounded up and end rounded down to 2 MiB, so only whole large pages inside the
    // block are advised: data at 0x1F0000 with size 0x500000 gives 0x200000 to 0x600000.
    const quintptr start = (quintptr(data) + LargePage - 1) & ~(LargePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(LargePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

namespace {

// The mappings whose pages a bus error, the file cut under them, turns into
// zeros: their ranges, and whether that happened.
struct TMappedRange {
    std::atomic<quintptr> start{0};
    std::atomic<quintptr> end{0};
    std::atomic<bool> cut{false};
};
// A slot whose start is 0 is free.
std::array<TMappedRange, 64> mappedRanges;
// Never lowered, so the handler scans every slot that might still be in use.
std::atomic<int> mappedRangesUsed{0}; // slots from 0 on that were ever claimed
struct sigaction previousBusAction;
long pageSize = 4096;

int ClaimRange(quintptr start, quintptr end) {
    for (size_t k = 0; k < mappedRanges.size(); ++k) {
        quintptr free = 0;
        // A slot is taken by swapping start from 0. Until end is stored, end is still 0, so the
        // slot matches no address.
        if (mappedRanges[k].start.compare_exchange_strong(free, start)) {
            mappedRanges[k].cut = false;
            mappedRanges[k].end = end;
            int used = mappedRangesUsed;
            // Raises the count to k + 1 unless another thread has already raised it as far.
            while (used <= int(k) && !mappedRangesUsed.compare_exchange_weak(used, int(k) + 1)) {
            }
            return int(k);
        }
    }
    return -1;
}

// A bus error inside a mapping maps an anonymous page over the faulting page with MAP_FIXED; the
// interrupted read then runs again and finds zeros.
extern "C" void ZeroCutPage(int signal, siginfo_t* info, void* context) {
    const quintptr at = quintptr(info->si_addr);
    for (int k = 0; k < mappedRangesUsed; ++k) {
        TMappedRange& range = mappedRanges[size_t(k)];
        if (at < range.start || at >= range.end)
            continue;
        // pageSize is a power of two, so the mask rounds down: 0x12345 with 4096 gives 0x12000.
        void* page = reinterpret_cast<void*>(at & ~quintptr(pageSize - 1));
        if (::mmap(page, size_t(pageSize), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            break;
        range.cut = true;
        return; // the read is made again, of zeros
    }
    // Not ours: the handler there was before, or the end the signal brings.
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void InstallBusHandler() {
    // The static is set up once and its set-up is thread-safe; pageSize is read before the handler
    // is installed.
    static const bool installed = [] {
        pageSize = ::sysconf(_SC_PAGESIZE);
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = ZeroCutPage;
        // SA_NODEFER lets a second SIGBUS arrive while the handler is still running.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    Q_UNUSED(installed);
}

} // namespace

TMapping::~TMapping() {
    if (!base)
        return;
    ::munmap(base, length);
    if (slot >= 0) {
        // end is cleared before start, so the slot matches no address by the time it can be
        // claimed again.
        mappedRanges[size_t(slot)].end = 0;
        mappedRanges[size_t(slot)].start = 0;
    }
}

bool TMapping::Map(const TFile& file, qint64 offset, qint64 size) {
    InstallBusHandler();
    // Example: offset 10000 with 4096-byte pages gives aligned 8192, length size + 1808 and data
    // at base + 1808.
    const qint64 aligned = offset - offset % pageSize;
    length = size_t(size + (offset - aligned));
    void* mapped =
        ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, int(file.handle), off_t(aligned));
    if (mapped == MAP_FAILED)
        return false;
    slot = ClaimRange(quintptr(mapped), quintptr(mapped) + length);
    if (slot < 0) { // too many at once: read instead
        ::munmap(mapped, length);
        return false;
    }
    base = mapped;
    data = static_cast<const char*>(base) + (offset - aligned);
    return true;
}

bool TMapping::WasCut() const {
    return slot >= 0 && mappedRanges[size_t(slot)].cut;
}

namespace {

// Scratch paths a caught signal removes.
TScratchSlots<char, 4096> scratchSlots;
constexpr std::array<int, 3> CaughtSignals = {SIGINT, SIGTERM, SIGHUP};

// Unlinks each path still claimed, then ends the process through the default action, so the exit
// status shows the signal.
extern "C" void RemoveScratchAndEnd(int signal) {
    scratchSlots.RemoveAll([](const char* path) { ::unlink(path); });
    // Ends the process as the signal would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed where the program keeps the default disposition: a handler of
// its own (a debugger's, an event loop's) stays.
void InstallHandlers() {
    for (int signal : CaughtSignals) {
        struct sigaction current;
        // Only a signal with the default action gets the handler. Later calls find this handler in
        // place instead of SIG_DFL and leave it as it is.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = RemoveScratchAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

int RemoveOnSignal(const QString& path) {
    InstallHandlers();
    const QByteArray native = Native(path);
    // The length is the encoded byte count; Claim gives -1 when every slot is taken.
    return scratchSlots.Claim(native.constData(), size_t(native.size()));
}

void Forget(int slot) {
    scratchSlots.Release(slot);
}

} // namespace mPlatform

// What the tests ask of the system to make a write or a read fail on
// purpose: a file-size limit, a small full disk, a pipe, an address-space
// limit for a child. POSIX systems have them; elsewhere each says it is not
// there, and the test that needs it skips.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif
#endif

// A test whose every step needs a POSIX system (links, pipes, devices,
// signals) starts with this, its body inside #ifdef Q_OS_UNIX.
#define SKIP_WITHOUT_POSIX() QSKIP("this test needs a POSIX system")

namespace SystemLimits {

// Files this process writes may grow to size bytes while it lives; a write
// beyond fails with "Disk full" (the signal the system sends is ignored).
class TFileSizeLimit {
public:
    static constexpr bool Available() {
#ifdef Q_OS_UNIX
        return true;
#else
        return false;
#endif
    }

    explicit TFileSizeLimit([[maybe_unused]] qint64 size) {
#ifdef Q_OS_UNIX
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit limit{rlim_t(size), old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
#endif
    }
    ~TFileSizeLimit() {
#ifdef Q_OS_UNIX
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
#endif
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
#ifdef Q_OS_UNIX
    rlimit old{};
    void (*oldHandler)(int) = SIG_DFL;
#endif
};

// A small tmpfs over folder, so that writes there fill a disk; only the
// superuser on Linux can mount one.
inline bool MountSmallDisk([[maybe_unused]] const QString& folder,
                           [[maybe_unused]] const char* options) {
#ifdef Q_OS_LINUX
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
#else
    return false;
#endif
}

inline void Unmount([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_LINUX
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
#endif
}

// A named pipe at path, which nothing writes to.
inline bool MakePipe([[maybe_unused]] const QString& path) {
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    return false;
#endif
}

// Whether permissions stop this process (the superuser ignores them).
inline bool IsSuperuser() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

constexpr bool CanLimitAddressSpace() {
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

// The child process started by process gets at most bytes of address space.
inline bool LimitAddressSpace([[maybe_unused]] QProcess& process, [[maybe_unused]] qint64 bytes) {
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([bytes] {
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        setrlimit(RLIMIT_AS, &limit);
    });
    return true;
#else
    return false;
#endif
}

} // namespace SystemLimits

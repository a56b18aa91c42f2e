// What the tests ask of the system to make a write or a read fail on
// purpose: a file-size limit, a small full disk, a pipe, an address-space
// limit for a child. POSIX systems have them; elsewhere each says it is not
// there, and the test that needs it skips.
#pragma once

#include <QDir>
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
#ifdef Q_OS_WIN
#include <windows.h>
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

// A pipe that nothing writes to, while the object lives: a named pipe at
// path on POSIX systems; on Windows, where pipes live under \\.\pipe\ and
// not in a folder, one of the system's named pipes of a name of its own.
// Path() is empty when none could be made.
class TPipe {
public:
    explicit TPipe([[maybe_unused]] const QString& path) {
#ifdef Q_OS_WIN
        static int made = 0;
        const QString name = QStringLiteral("\\\\.\\pipe\\verbatel-test-%1-%2")
                                 .arg(::GetCurrentProcessId())
                                 .arg(++made);
        handle =
            ::CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name.utf16()), PIPE_ACCESS_DUPLEX,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            at = name;
#else
        if (MakePipe(path))
            at = path;
#endif
    }
    ~TPipe() {
#ifdef Q_OS_WIN
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
#endif
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    const QString& Path() const {
        return at;
    }

private:
    QString at;
#ifdef Q_OS_WIN
    HANDLE handle = INVALID_HANDLE_VALUE;
#endif
};

// The path of a device, given as its POSIX path: on Windows /dev/zero and
// /dev/null are NUL, a device that gives nothing; other POSIX paths stay as
// they are (and are not there).
inline QString DevicePath(const QString& posixPath) {
#ifdef Q_OS_WIN
    if (posixPath == QLatin1String("/dev/zero") || posixPath == QLatin1String("/dev/null"))
        return QStringLiteral("NUL");
#endif
    return posixPath;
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

// Whether this Windows program runs under Wine, which differs from Windows
// in a few things a test meets (its system library exports wine_get_version).
inline bool RunsUnderWine() {
#ifdef Q_OS_WIN
    const HMODULE system = ::GetModuleHandleW(L"ntdll.dll");
    return system && ::GetProcAddress(system, "wine_get_version");
#else
    return false;
#endif
}

// A symbolic link at link to target. QFile::link makes one on POSIX systems;
// on Windows it makes a shortcut, a regular file to the system, so the link
// is asked of the system itself, which gives one to administrators and in
// developer mode. False when the system makes none (Wine says it made one
// and makes nothing: what is there is looked at).
inline bool MakeSymbolicLink(const QString& target, const QString& link) {
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!::CreateSymbolicLinkW(from.c_str(), to.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    return QFile::link(target, link);
#endif
}

} // namespace SystemLimits

// Makes a symbolic link in a test: a failure on a POSIX system, where any
// user may make one; on Windows the test skips when the system makes none.
#ifdef Q_OS_WIN
#define MAKE_SYMBOLIC_LINK(target, link)                                                           \
    do {                                                                                           \
        if (!SystemLimits::MakeSymbolicLink(target, link))                                         \
            QSKIP(SystemLimits::RunsUnderWine()                                                    \
                      ? "Wine makes no symbolic links (it says it made one)"                       \
                      : "this system makes no symbolic links for this user");                      \
    } while (false)
#else
#define MAKE_SYMBOLIC_LINK(target, link) QVERIFY(SystemLimits::MakeSymbolicLink(target, link))
#endif

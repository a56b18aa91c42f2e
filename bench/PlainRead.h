// The limit the benchmarks hold reads against: a whole file into a buffer
// with plain POSIX calls.
#pragma once

#include "mGlobal.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file into bytes: into a new buffer (asking for large pages, as the
// table does for what it reads, unless smallPages) unless bytes already has
// the file's size. Ends the run when the file cannot be read.
inline void PlainReadInto(const QByteArray& path, QByteArray& bytes, bool smallPages = false) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::fprintf(stderr, "cannot open %s for a plain read\n", path.constData());
        std::exit(1);
    }
    if (bytes.size() != qsizetype(status.st_size)) {
        bytes = QByteArray(qsizetype(status.st_size), Qt::Uninitialized);
        if (!smallPages)
            mGlobal::AdviseLargePages(bytes.data(), bytes.size());
    }
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            std::fprintf(stderr, "plain read of %s failed\n", path.constData());
            std::exit(1);
        }
        done += n;
    }
    ::close(fd);
}

inline QByteArray PlainRead(const QByteArray& path) {
    QByteArray bytes;
    PlainReadInto(path, bytes);
    return bytes;
}

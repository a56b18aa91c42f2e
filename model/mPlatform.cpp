// What the platform unit does alike on every system.
#include "mPlatform.h"

#include <QFileInfo>
#include <cerrno>

namespace mPlatform {

QString LinkTarget(const QString& path) {
    QString at = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40 && KindAt(at, false) == TKind::Link; ++hops) {
        const QString next = QFileInfo(at).symLinkTarget();
        if (next.isEmpty())
            break;
        at = next;
    }
    return at;
}

QString ErrorMessage(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return QStringLiteral("Disk full");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("File access denied");
    case EBUSY: // on Windows, another program has the file open
        return QStringLiteral("The file is open in another program: close it there and try again");
    case ENOENT: // a save into a folder that does not exist
    case ENOTDIR:
        return QStringLiteral("Path not found");
    case EPIPE:
        return QStringLiteral("The output was closed before all was written");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("Too many links in the path");
#endif
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}
} // namespace mPlatform

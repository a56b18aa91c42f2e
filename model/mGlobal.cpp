#include "mGlobal.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

EError::EError(const QString& message) : std::runtime_error(message.toStdString()) {}

TBytes::TBytes(QByteArray bytes) : length(bytes.size()) {
    auto* held = new QByteArray(std::move(bytes));
    block = std::shared_ptr<char>(held->data(), [held](char*) { delete held; });
}

TBytes TBytes::Allocate(qsizetype size) {
    constexpr size_t LargePage = size_t(2) << 20;
    const bool large = size_t(size) >= 2 * LargePage;
    // Memory the C library hands back is already touched and costs nothing
    // more; fresh memory is advised in its aligned middle.
    void* memory = malloc(size_t(qMax<qsizetype>(size, 1)));
    if (!memory)
        throw std::bad_alloc();
    if (large)
        mGlobal::AdviseLargePages(memory, size);
    TBytes bytes;
    bytes.block = std::shared_ptr<char>(static_cast<char*>(memory), [](char* p) { free(p); });
    bytes.length = size;
    return bytes;
}

namespace mGlobal {

void AdviseLargePages(void* data, qsizetype size) {
#ifdef MADV_HUGEPAGE
    constexpr quintptr LargePage = quintptr(2) << 20;
    const quintptr start = (quintptr(data) + LargePage - 1) & ~(LargePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(LargePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

const char* const ReadBeyondEndMessage = "Read beyond end of file";
const char* const InvalidCsfMessage = "Invalid CSF File Format!";
const char* const InvalidBigMessage = "This is not a valid .big archive.";
const char* const NoLanguageFileMessage = "No Language File found in the selected .big archive.";
const char* const InvalidIniMessage = "This is not an valid language .ini file.";
const char* const NotRegularFileMessage = "Not a regular file";
const char* const TargetIsFolderMessage = "Cannot save: the chosen name is a folder, not a file";
const char* const NotEnoughMemoryMessage = "Not enough memory to load this table";

QString PlatformMessage(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disk full");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return QStringLiteral("File access denied");
    case ENOENT: // a save into a folder that does not exist
    case ENOTDIR:
        return QStringLiteral("Path not found");
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}

void RaiseInOutError(int errorNumber) {
    throw EInOutError(PlatformMessage(errorNumber));
}

void RaiseReadBeyondEnd() {
    throw EInOutError(QString::fromLatin1(ReadBeyondEndMessage));
}

namespace {

// A file descriptor closed when it goes out of scope, unless released.
class FileHandle {
public:
    ~FileHandle() {
        if (fd >= 0)
            ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
    int fd = -1;
};

// Opens path without blocking (a pipe with no writer would block a plain
// open) and accepts only a regular file. False when there is none there.
bool OpenRegular(const QString& path, FileHandle& file, qint64& size) {
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        RaiseInOutError(errno);
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0)
        RaiseInOutError(errno);
    if (S_ISDIR(info.st_mode))
        return false;
    if (!S_ISREG(info.st_mode))
        throw EInOutError(QString::fromLatin1(NotRegularFileMessage));
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    size = info.st_size;
    return true;
}

} // namespace

bool OpenExistingFile(QFile& file, const QString& path) {
    FileHandle handle;
    qint64 size = 0;
    if (!OpenRegular(path, handle, size))
        return false;
    if (!file.open(handle.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        RaiseInOutError(errno);
    handle.Release();
    return true;
}

bool ReadExistingFile(const QString& path, TBytes& bytes, qint64 offset, qint64 length,
                      const TArrived& arrived) {
    FileHandle file;
    qint64 size = 0;
    if (!OpenRegular(path, file, size))
        return false;
    if (offset < 0 || offset > size || (length >= 0 && length > size - offset))
        RaiseReadBeyondEnd();
    const qint64 wanted = length < 0 ? size - offset : length;
    bytes = TBytes::Allocate(wanted);
    char* into = bytes.writableData();
    // In parts that stay in the cache, for a reader that looks at them at once.
    const qint64 part = arrived ? qint64(1) << 19 : qint64(1) << 30;
    if (wanted == 0 && arrived)
        arrived(bytes, 0);
    for (qint64 done = 0; done < wanted;) {
        const ssize_t got =
            ::pread(file.fd, into + done, size_t(qMin(wanted - done, part)), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            RaiseInOutError(errno);
        if (got == 0) // the file was cut since it was opened
            RaiseReadBeyondEnd();
        done += got;
        if (arrived)
            arrived(bytes, done);
    }
    return true;
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    WriteFileAtomically(path,
                        [&](const TPieceWriter& write) { write(bytes.constData(), bytes.size()); });
}

void WriteFileAtomically(const QString& path,
                         const std::function<void(const TPieceWriter&)>& write) {
    const QFileInfo target(path);
    if (target.isDir())
        throw EInOutError(QString::fromLatin1(TargetIsFolderMessage));
    struct stat old;
    const bool replaces = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        RaiseInOutError(errno);
    bool written = true;
    write([&](const char* piece, qsizetype size) {
        written = written && file.write(piece, size) == size;
    });
    // QSaveFile can report a short write only through flush() and error(),
    // and would still commit the cut file: check both before committing.
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        const int error = errno;
        file.cancelWriting();
        RaiseInOutError(error);
    }
    if (!file.commit())
        RaiseInOutError(errno);
    // The new file replaces the old one with the old one's permissions.
    if (replaces)
        ::chmod(QFile::encodeName(path).constData(), old.st_mode & 07777);
}

namespace {

bool IsContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts with a byte from 0x80 at in;
// 0 when it is not one.
qsizetype SequenceLength(const uchar* in, const uchar* end) {
    const uchar lead = in[0];
    const qsizetype left = end - in;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(in[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2]))
            return 0;
        const bool overlong = lead == 0xE0 && in[1] < 0xA0;
        const bool surrogate = lead == 0xED && in[1] >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead < 0xF0 || lead > 0xF4 || left < 4 || !IsContinuation(in[1]) ||
        !IsContinuation(in[2]) || !IsContinuation(in[3]))
        return 0;
    const bool overlong = lead == 0xF0 && in[1] < 0x90;
    const bool beyond = lead == 0xF4 && in[1] >= 0x90;
    return overlong || beyond ? 0 : 4;
}

} // namespace

qsizetype FirstNotUtf8(QByteArrayView bytes) {
    const uchar* const start = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = start + bytes.size();
    const uchar* in = start;
    while (in < end) {
        // Eight ASCII bytes at a time while they last.
        for (quint64 eight; end - in >= 8; in += 8) {
            memcpy(&eight, in, 8);
            if (eight & 0x8080808080808080ull)
                break;
        }
        if (in == end)
            break;
        if (*in < 0x80) {
            ++in;
            continue;
        }
        const qsizetype length = SequenceLength(in, end);
        if (length == 0)
            return in - start;
        in += length;
    }
    return -1;
}

qsizetype AppendUtf8OrLatin1(QString& text, QByteArrayView bytes) {
    // Qt's decoder tells whether the bytes are UTF-8 as it goes; only then
    // is the fault looked for. No sequence gives more units than it has bytes.
    const qsizetype start = text.size();
    text.resize(start + bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QChar* const end = decoder.appendToBuffer(text.data() + start, bytes);
    if (!decoder.hasError()) {
        text.truncate(end - text.constData());
        return -1;
    }
    QChar* at = text.data() + start;
    for (char byte : bytes)
        *at++ = QChar(uchar(byte));
    return std::max<qsizetype>(FirstNotUtf8(bytes), 0);
}

TUtf8Pieces::TUtf8Pieces(const TPieceWriter& write)
    : write(write), buffer(Capacity, Qt::Uninitialized), at(buffer.data()) {}

namespace {

// The text as UTF-8 at out, a lone surrogate as "?"; where the bytes end.
char* EncodeUtf8(QStringView text, char* out) {
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in < end) {
        // Four ASCII units at a time while they last.
        for (quint64 four; end - in >= 4; in += 4, out += 4) {
            memcpy(&four, in, 8);
            if (four & 0xFF80FF80FF80FF80ull)
                break;
            for (int k = 0; k < 4; ++k)
                out[k] = char(in[k]);
        }
        if (in == end)
            break;
        if (*in < 0x80)
            *out++ = char(*in++);
        else if (!PutUtf8(in, end, out))
            *out++ = '?'; // and the lone surrogate is passed
    }
    return out;
}

} // namespace

TUtf8Pieces& TUtf8Pieces::operator<<(QStringView text) {
    // A unit takes at most three bytes; long texts go in slices that fit the
    // buffer's room, a pair of surrogates never cut.
    while (!text.isEmpty()) {
        const qsizetype room = (buffer.constData() + Capacity - at) / 3;
        if (room < 2) {
            Flush();
            continue;
        }
        QStringView slice = text.left(room);
        if (slice.size() < text.size() && slice.back().isHighSurrogate())
            slice.chop(1);
        at = EncodeUtf8(slice, at);
        text = text.sliced(slice.size());
    }
    return *this;
}

void TUtf8Pieces::Flush() {
    write(buffer.constData(), at - buffer.constData());
    at = buffer.data();
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

// Position of the last separator, never the first character; -1 when none.
static qsizetype LastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i > 0; --i) {
        if (path[i] == u'\\' || path[i] == u'/')
            return i;
    }
    return -1;
}

QString FileNamePart(const QString& path) {
    const qsizetype at = LastSeparator(path);
    return at < 0 ? path : path.mid(at + 1);
}

QString DirectoryPart(const QString& path) {
    const qsizetype at = LastSeparator(path);
    return at < 0 ? path : path.left(at + 1);
}

QByteArray LowerCaseASCII(const QByteArray& text) {
    QByteArray result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return result;
}

QString LowerCaseASCII(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return result;
}

bool SameTextASCII(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    const auto fold = [](QChar c) {
        return (c >= u'A' && c <= u'Z') ? char16_t(c.unicode() + ('a' - 'A')) : c.unicode();
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

static int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at position at ("$", "x", "0x"), 0 if none.
static int HexPrefixLength(const QString& text, qsizetype at) {
    const QChar first = at < text.size() ? text[at] : QChar();
    const QChar second = at + 1 < text.size() ? text[at + 1] : QChar();
    if (first == u'$' || first == u'x' || first == u'X')
        return 1;
    if (first == u'0' && (second == u'x' || second == u'X'))
        return 2;
    return 0;
}

static bool ParseHex(const QString& digits, qint32& value) {
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    quint32 result = 0;
    for (QChar c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        result = (result << 4) | quint32(digit);
    }
    value = qint32(result);
    return true;
}

static bool ParseDecimal(const QString& text, qint32& value) {
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        at = 1;
    if (at >= text.size())
        return false;
    qint64 result = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return false;
        result = result * 10 + (text[at].unicode() - '0');
        if (result > qint64(1) << 31)
            return false;
    }
    result = negative ? -result : result;
    if (result > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(result);
    return true;
}

qint32 StrToInt(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    const int prefix = HexPrefixLength(text, start);
    qint32 value = 0;
    const bool ok = prefix > 0 ? ParseHex(text.mid(start + prefix), value)
                               : ParseDecimal(text.mid(start), value);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace mGlobal

// Text helpers shared by every unit, and the input/output error that a
// failed read or write raises.
#pragma once

#include "mPlatform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QFile;

// A failure the user is told about in the program's own words; the
// operation that raised it is abandoned.
class EError : public std::runtime_error {
public:
    explicit EError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// An input/output failure.
class EInOutError : public EError {
public:
    using EError::EError;
};

// A text that could not be converted (for example an integer in a file).
class EConvertError : public EError {
public:
    using EError::EError;
};

// A block of bytes shared by its copies and never changed once filled. A
// large block is placed so that the system can back it with large pages:
// touching fresh memory page by page costs more than reading a file into it.
class TBytes {
public:
    TBytes() = default;
    explicit TBytes(QByteArray bytes);
    // Raises std::bad_alloc when the memory cannot be had.
    static TBytes Allocate(qsizetype size);

    const char* data() const { return block.get(); }
    char* writableData() { return block.get(); }
    qsizetype size() const { return length; }
    QByteArrayView view() const { return QByteArrayView(data(), length); }
    // False once the file these bytes are mapped from (mGlobal::MapExistingFile)
    // changed or was cut: what was read from them is not to be trusted.
    // Always true for bytes read.
    bool StillAsRead() const;

    // A mapped file (mGlobal.cpp), which bytes mapped from it keep.
    struct TMapped;
    static TBytes Mapped(std::shared_ptr<const TMapped> mapped, const char* data, qsizetype size);

private:
    std::shared_ptr<char> block;
    qsizetype length = 0;
    std::shared_ptr<const TMapped> mapped;
};

namespace mGlobal {

// Messages the user reads when a file is refused.
extern const char* const InvalidCsfMessage;
extern const char* const InvalidBigMessage;
extern const char* const NoLanguageFileMessage;
extern const char* const InvalidIniMessage;
extern const char* const NotRegularFileMessage;
extern const char* const NotEnoughMemoryMessage;
extern const char* const TargetIsFolderMessage;
extern const char* const ChangedWhileReadMessage;
extern const char* const FileNotFoundMessage;
extern const char* const TableTooLargeMessage;

// The message for a file a reader did not take: "File not found" when
// nothing stands at path, else the reader's refusal.
QString NotReadMessage(const QString& path, const char* refusal);

// Asks the system to back the untouched memory at data with large pages
// when it can (mPlatform::AdviseLargePages).
void AdviseLargePages(void* data, qsizetype size);

// The message the user reads for an operating-system error number.
QString PlatformMessage(int errorNumber);
// Raises EInOutError with the message for errorNumber.
[[noreturn]] void RaiseInOutError(int errorNumber);
// Raised when a file ends where more bytes were expected.
[[noreturn]] void RaiseReadBeyondEnd();
extern const char* const ReadBeyondEndMessage;

// Opens the file at path for reading. False when there is no file there (or
// a folder); raises EInOutError when it is not a regular file (a pipe, a
// device: reading one could block or never end) or cannot be opened.
bool OpenExistingFile(QFile& file, const QString& path);

// Reads length bytes from offset on (to the end when length is negative) of
// the regular file at path into bytes, with plain reads. False as
// OpenExistingFile; raises EInOutError "Read beyond end of file" when the
// file does not hold them, "The file changed while it was read" when its
// size or time differ after the read (or it holds more than its size said),
// and "Not a regular file" for a special file that tells no size.
// arrived, when given, is called with bytes and how many of them are there
// after each part of the read, the last time with all of them.
// sized, when given, is called with how many bytes are to be read before
// any is read or memory is taken for them: it may raise to refuse them.
using TArrived = std::function<void(const TBytes& bytes, qint64 ready)>;
using TSized = std::function<void(qint64 size)>;
bool ReadExistingFile(const QString& path, TBytes& bytes, qint64 offset = 0, qint64 length = -1,
                      const TArrived& arrived = nullptr, const TSized& sized = nullptr);
// The same for a short read-only look: the bytes are mapped from the file
// where the system can (mPlatform::TMapping), which spares filling fresh
// memory, and read otherwise. Whoever uses them asks StillAsRead when done.
bool MapExistingFile(const QString& path, TBytes& bytes, const TSized& sized = nullptr);

// A file of the program's own beside a target, in its folder, for a write
// that replaces the target only once whole. It is removed when it goes out
// of scope uncommitted, and when a signal that can be caught ends the
// process.
class TScratchFile {
public:
    // Raises EInOutError when it cannot be made.
    explicit TScratchFile(const QString& target);
    ~TScratchFile();
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const QString& Path() const { return path; }
    // Raises EInOutError ("Disk full", ...) unless all was written.
    void Write(const char* data, qsizetype size);
    // Puts what the file holds (written through Write, or by another writer
    // to Path()) on the disk and in the target's place, with the old target's
    // permissions. Raises EInOutError, the target left as it was.
    void Commit();

private:
    QString target;
    QString path;
    mPlatform::TFile file;
    int slot = -1;
    bool committed = false;
};

// Writes bytes to path through a scratch file that replaces the target only
// once everything was written; raises EInOutError otherwise, leaving any
// existing file as it was. A link at path is followed; a folder, a device or
// a pipe there is refused ("Not a regular file").
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
// The same, for bytes that write(piece, size) hands over piece by piece.
using TPieceWriter = std::function<void(const char* piece, qsizetype size)>;
void WriteFileAtomically(const QString& path,
                         const std::function<void(const TPieceWriter&)>& write);

// A file the program keeps beside a table (the marks): written only as a
// regular file. Anything else at path, a link included, is refused with
// EInOutError naming it, and left as it is; so is a removal.
void WriteSideFile(const QString& path, const QByteArray& bytes);
void RemoveSideFile(const QString& path);

// Runs work(0) here and work(1) to work(threads - 1) on threads of their
// own; an exception of any (memory running out) is raised here after all
// are done, the first worker's first.
void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work);
// How many threads a walk over items things uses: one below minimum, else
// as many as the processor runs at once, at most limit.
unsigned ThreadsFor(qsizetype items, qsizetype minimum, unsigned limit = 8);
// Runs work(from, to, slice) for the slices of count things, sliceSize each
// (the last one shorter), on threads threads: each takes the next slice
// left, so that a thread the system holds back leaves its share to the
// others. Which thread runs a slice is chance; slice numbers what it covers,
// in order, for results to be put together in it. An exception stops the
// slices not yet taken and is raised here.
void ForEachSlice(qsizetype count, qsizetype sliceSize, unsigned threads,
                  const std::function<void(qsizetype from, qsizetype to, qsizetype slice)>& work);
// How many slices ForEachSlice makes of count things.
constexpr qsizetype SliceCount(qsizetype count, qsizetype sliceSize) {
    return (count + sliceSize - 1) / sliceSize;
}

// The character from U+0080 at in (with the next unit, for a pair of
// surrogates) as UTF-8 at out, both moved on; false, only in passed, for a
// lone surrogate.
inline bool PutUtf8(const char16_t*& in, const char16_t* end, char*& out) {
    const char16_t c = *in++;
    if (c < 0x800) {
        *out++ = char(0xC0 | c >> 6);
        *out++ = char(0x80 | (c & 0x3F));
    } else if (!QChar::isSurrogate(c)) {
        *out++ = char(0xE0 | c >> 12);
        *out++ = char(0x80 | (c >> 6 & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in)) {
        const char32_t code = QChar::surrogateToUcs4(c, *in++);
        *out++ = char(0xF0 | code >> 18);
        *out++ = char(0x80 | (code >> 12 & 0x3F));
        *out++ = char(0x80 | (code >> 6 & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        return false;
    }
    return true;
}

// Where the first sequence that is not UTF-8 starts in bytes: a stray or
// truncated sequence, an overlong form, a surrogate or beyond U+10FFFF; -1
// when all of it is UTF-8.
qsizetype FirstNotUtf8(QByteArrayView bytes);
// Appends the characters of bytes to text: as UTF-8 when they are (a byte
// order mark kept as U+FEFF), else as Latin-1. Returns FirstNotUtf8(bytes).
qsizetype AppendUtf8OrLatin1(QString& text, QByteArrayView bytes);

// Encodes text as UTF-8 into a small buffer and hands it to write when full,
// for the text formats written piece by piece; Flush hands over the rest. A
// lone surrogate is encoded as "?", as QString::toUtf8 does.
class TUtf8Pieces {
public:
    explicit TUtf8Pieces(const TPieceWriter& write);
    TUtf8Pieces& operator<<(QStringView text);
    TUtf8Pieces& operator<<(char16_t c) { return *this << QStringView(&c, 1); }
    void Flush();

private:
    static constexpr qsizetype Capacity = 1 << 16;
    const TPieceWriter& write;
    QByteArray buffer;
    char* at;
};

// Every occurrence of pattern, left to right, without overlaps; the inserted
// text is not scanned again. An empty pattern replaces nothing.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);

// A name or text quoted in a message: at most limit characters of it, cut
// with "..." (never inside a pair of surrogates), so that a message stays
// short whatever a file holds.
constexpr qsizetype QuotedLength = 80;
QString Shortened(QStringView text, qsizetype limit = QuotedLength);
QString Shortened(QByteArrayView latin1, qsizetype limit = QuotedLength);

// The text after the last path separator, or the whole path. The first
// character never counts as the separator.
QString FileNamePart(const QString& path);
// The text up to and including the last path separator, or the whole path.
QString DirectoryPart(const QString& path);

// How label names compare: the ASCII letters A to Z fold to a to z, and
// every other character, a letter outside ASCII included, stays as it is.
// The one rule every name comparison, lookup and sort follows
// (mNameIndex::FoldWord folds eight bytes at once by it).
constexpr char FoldedASCII(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
constexpr char16_t FoldedASCII(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// The value of an ASCII hexadecimal digit (0-9, a-f, A-F); -1 for any other
// character.
constexpr int HexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

// The text with FoldedASCII applied to each character.
QByteArray LowerCaseASCII(const QByteArray& text);
QString LowerCaseASCII(const QString& text);
bool SameTextASCII(QStringView a, QStringView b);

// Converts a whole number the way the INI import expects: leading spaces,
// then an optional sign and decimal digits, or "$", "x" or "0x" and up to
// eight hexadecimal digits. Raises EConvertError otherwise.
qint32 StrToInt(const QString& text);

} // namespace mGlobal

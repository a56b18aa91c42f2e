#include "mGlobal.h"

#include "mPlatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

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

// A mapped file and its stamp when it was mapped, held open for StillAsRead.
struct TBytes::TMapped {
    mPlatform::TFile file;
    mPlatform::TStamp stamp;
    mPlatform::TMapping mapping;
};

bool TBytes::StillAsRead() const {
    return !mapped ||
           (!mapped->mapping.WasCut() && mPlatform::StampOf(mapped->file) == mapped->stamp);
}

TBytes TBytes::Mapped(std::shared_ptr<const TMapped> mapped, const char* data, qsizetype size) {
    TBytes bytes;
    bytes.block = std::shared_ptr<char>(const_cast<char*>(data), [](char*) {});
    bytes.length = size;
    bytes.mapped = std::move(mapped);
    return bytes;
}

namespace mGlobal {

void AdviseLargePages(void* data, qsizetype size) {
    mPlatform::AdviseLargePages(data, size);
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
    return mPlatform::ErrorMessage(errorNumber);
}

QString NotReadMessage(const QString& path, const char* refusal) {
    const bool missing = mPlatform::KindAt(path, true) == mPlatform::TKind::Missing;
    return QString::fromLatin1(missing ? FileNotFoundMessage : refusal);
}

void RaiseInOutError(int errorNumber) {
    throw EInOutError(PlatformMessage(errorNumber));
}

void RaiseReadBeyondEnd() {
    throw EInOutError(QString::fromLatin1(ReadBeyondEndMessage));
}

const char* const ChangedWhileReadMessage = "The file changed while it was read";
const char* const FileNotFoundMessage = "File not found";
const char* const TableTooLargeMessage =
    "The table is too large: a string table must be smaller than 2 GiB (2,147,483,648 bytes)";

namespace {

using mPlatform::TKind;

// Opens path for reading; false when nothing, or a folder, stands there.
bool OpenRegular(const QString& path, mPlatform::TFile& file, mPlatform::TStamp& stamp) {
    return mPlatform::OpenForReading(path, file, stamp) == TKind::Regular;
}

[[noreturn]] void RaiseChanged() {
    throw EInOutError(QString::fromLatin1(ChangedWhileReadMessage));
}

// Some systems stamp a write with a clock that moves in steps of up to ten
// milliseconds, so a file written to within two such steps before it was
// opened may be written to again without a new stamp: its bytes are
// compared once more.
constexpr qint64 FreshNanoseconds = 25'000'000;

bool IsFresh(const mPlatform::TStamp& stamp, qint64 openedAt) {
    return openedAt - stamp.modified < FreshNanoseconds ||
           openedAt - stamp.changed < FreshNanoseconds;
}

bool ReadsTheSame(const mPlatform::TFile& file, const char* bytes, qint64 size, qint64 offset) {
    QByteArray part(qMin<qint64>(size, qint64(1) << 20), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 got = mPlatform::ReadAt(file, part.data(),
                                             qMin<qint64>(size - done, part.size()), offset + done);
        if (got <= 0 || memcmp(part.constData(), bytes + done, size_t(got)) != 0)
            return false;
        done += got;
    }
    return true;
}

// A file of the system's own (such as /proc/self/status) says it is empty and
// has content: it is refused as the special file it is. An empty file that
// another program has written to since it was opened has a new stamp: that
// is a change during the read, not a special file.
void RefuseSizelessFile(const mPlatform::TFile& file, const mPlatform::TStamp& stamp) {
    char first;
    if (stamp.size != 0 || mPlatform::ReadAt(file, &first, 1, 0) <= 0)
        return;
    if (mPlatform::StampOf(file) != stamp)
        RaiseChanged();
    throw EInOutError(QString::fromLatin1(NotRegularFileMessage));
}

// Refuses a read during which the file changed: its stamp differs, it holds
// more than its size said (or, for a size of 0, it is a special file that
// tells no size), or, written to moments ago, its bytes differ now.
void CheckUnchanged(const mPlatform::TFile& file, const mPlatform::TStamp& stamp, qint64 openedAt,
                    const TBytes& bytes, qint64 offset, bool wholeFile) {
    char beyond;
    if (wholeFile && mPlatform::ReadAt(file, &beyond, 1, offset + bytes.size()) > 0)
        RaiseChanged();
    if (mPlatform::StampOf(file) != stamp)
        RaiseChanged();
    if (IsFresh(stamp, openedAt) && !ReadsTheSame(file, bytes.data(), bytes.size(), offset))
        RaiseChanged();
}

} // namespace

bool OpenExistingFile(QFile& file, const QString& path) {
    mPlatform::TFile handle;
    mPlatform::TStamp stamp;
    if (!OpenRegular(path, handle, stamp))
        return false;
    RefuseSizelessFile(handle, stamp);
    const int descriptor = mPlatform::TakeDescriptor(handle);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        RaiseInOutError(EIO);
    return true;
}

bool ReadExistingFile(const QString& path, TBytes& bytes, qint64 offset, qint64 length,
                      const TArrived& arrived, const TSized& sized) {
    const qint64 openedAt = QDateTime::currentMSecsSinceEpoch() * 1000000;
    mPlatform::TFile file;
    mPlatform::TStamp stamp;
    if (!OpenRegular(path, file, stamp))
        return false;
    const qint64 size = stamp.size;
    RefuseSizelessFile(file, stamp);
    if (offset < 0 || offset > size || (length >= 0 && length > size - offset))
        RaiseReadBeyondEnd();
    const qint64 wanted = length < 0 ? size - offset : length;
    if (sized)
        sized(wanted);
    bytes = TBytes::Allocate(wanted);
    char* into = bytes.writableData();
    // In parts that stay in the cache, for a reader that looks at them at once.
    const qint64 part = arrived ? qint64(1) << 19 : qint64(1) << 30;
    if (wanted == 0 && arrived)
        arrived(bytes, 0);
    for (qint64 done = 0; done < wanted;) {
        const qint64 got =
            mPlatform::ReadAt(file, into + done, qMin(wanted - done, part), offset + done);
        if (got == 0) // the file was cut since it was opened
            RaiseChanged();
        done += got;
        if (arrived)
            arrived(bytes, done);
    }
    CheckUnchanged(file, stamp, openedAt, bytes, offset, length < 0);
    return true;
}

void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
    std::vector<std::exception_ptr> failed(threads);
    const auto guarded = [&](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            failed[worker] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned worker = 1; worker < threads; ++worker)
        helpers.emplace_back(guarded, worker);
    guarded(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failed)
        if (failure)
            std::rethrow_exception(failure);
}

unsigned ThreadsFor(qsizetype items, qsizetype minimum, unsigned limit) {
    if (items < minimum)
        return 1;
    return qBound(1u, std::thread::hardware_concurrency(), qMax(limit, 1u));
}

void ForEachSlice(qsizetype count, qsizetype sliceSize, unsigned threads,
                  const std::function<void(qsizetype, qsizetype, qsizetype)>& work) {
    const qsizetype slices = SliceCount(count, sliceSize);
    std::atomic<qsizetype> taken{0};
    RunOnThreads(unsigned(qBound<qsizetype>(1, qsizetype(threads), qMax<qsizetype>(slices, 1))),
                 [&](unsigned) {
                     try {
                         for (qsizetype s = taken++; s < slices; s = taken++)
                             work(s * sliceSize, qMin(count, (s + 1) * sliceSize), s);
                     } catch (...) {
                         taken = slices; // the others stop too
                         throw;
                     }
                 });
}

bool MapExistingFile(const QString& path, TBytes& bytes, const TSized& sized) {
    const qint64 openedAt = QDateTime::currentMSecsSinceEpoch() * 1000000;
    auto held = std::make_shared<TBytes::TMapped>();
    if (!OpenRegular(path, held->file, held->stamp))
        return false;
    RefuseSizelessFile(held->file, held->stamp);
    const qint64 size = held->stamp.size;
    if (sized)
        sized(size);
    if (size == 0 || !held->mapping.Map(held->file, 0, size))
        return ReadExistingFile(path, bytes, 0, -1, nullptr, sized);
    TBytes mapped = TBytes::Mapped(held, held->mapping.Data(), size);
    // Compared as a read is; the file stays open with the bytes, for
    // StillAsRead.
    CheckUnchanged(held->file, held->stamp, openedAt, mapped, 0, true);
    if (!mapped.StillAsRead())
        RaiseChanged();
    bytes = std::move(mapped);
    return true;
}

TScratchFile::TScratchFile(const QString& target) : target(target) {
    const QFileInfo info(target);
    const QString stem = info.path() + u'/' + u'.' + info.fileName() + u'.';
    for (int tries = 0; !file.IsOpen(); ++tries) {
        const QString name =
            stem + QString::number(QRandomGenerator::global()->generate(), 36) + u'~';
        if (mPlatform::CreateNew(name, file))
            path = name;
        else if (tries == 100)
            RaiseInOutError(EEXIST);
    }
    slot = mPlatform::RemoveOnSignal(path);
}

TScratchFile::~TScratchFile() {
    if (committed)
        return;
    file.Discard();
    mPlatform::RemoveQuietly(path);
    mPlatform::Forget(slot);
}

void TScratchFile::Write(const char* data, qsizetype size) {
    mPlatform::WriteAll(file, data, size);
}

void TScratchFile::Commit() {
    if (!file.IsOpen()) // written by name, by another writer
        mPlatform::OpenForWriting(path, file);
    mPlatform::FlushToDisk(file);
    file.Close();
    mPlatform::SetPermissions(path, mPlatform::PermissionsOf(target));
    mPlatform::Replace(path, target);
    committed = true;
    mPlatform::Forget(slot);
}

namespace {

// A file is written where a link at path leads, as editors do; a folder or
// anything but a regular file there is refused.
QString OutputPath(const QString& path) {
    const QString target = mPlatform::LinkTarget(path);
    switch (mPlatform::KindAt(target, true)) {
    case TKind::Folder:
        throw EInOutError(QString::fromLatin1(TargetIsFolderMessage));
    case TKind::Missing:
    case TKind::Regular:
        return target;
    case TKind::Link:
    case TKind::Other:
        break;
    }
    throw EInOutError(QString::fromLatin1(NotRegularFileMessage));
}

void CheckSideFile(const QString& path) {
    const TKind kind = mPlatform::KindAt(path, false);
    if (kind != TKind::Missing && kind != TKind::Regular)
        throw EInOutError(
            QStringLiteral("%1: not a regular file (a link, a folder or a device stands there); "
                           "it was left as it is")
                .arg(path));
}

} // namespace

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    WriteFileAtomically(path,
                        [&](const TPieceWriter& write) { write(bytes.constData(), bytes.size()); });
}

void WriteFileAtomically(const QString& path,
                         const std::function<void(const TPieceWriter&)>& write) {
    TScratchFile scratch(OutputPath(path));
    write([&scratch](const char* piece, qsizetype size) { scratch.Write(piece, size); });
    scratch.Commit();
}

void WriteSideFile(const QString& path, const QByteArray& bytes) {
    CheckSideFile(path);
    TScratchFile scratch(path);
    scratch.Write(bytes.constData(), bytes.size());
    scratch.Commit();
}

void RemoveSideFile(const QString& path) {
    CheckSideFile(path);
    try {
        mPlatform::Remove(path);
    } catch (const EInOutError& error) {
        throw EInOutError(QStringLiteral("%1: %2").arg(path, error.Message()));
    }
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

QString Shortened(QStringView text, qsizetype limit) {
    if (text.size() <= limit)
        return text.toString();
    qsizetype keep = limit;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.first(keep).toString() + QStringLiteral("...");
}

QString Shortened(QByteArrayView latin1, qsizetype limit) {
    const bool cut = latin1.size() > limit;
    const QString kept = QString::fromLatin1(cut ? latin1.first(limit) : latin1);
    return cut ? kept + QStringLiteral("...") : kept;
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
    for (char& c : result)
        c = FoldedASCII(c);
    return result;
}

QString LowerCaseASCII(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(FoldedASCII(c.unicode()));
    return result;
}

bool SameTextASCII(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldedASCII(a[i].unicode()) != FoldedASCII(b[i].unicode()))
            return false;
    }
    return true;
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
        const int digit = HexDigitValue(c.unicode());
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

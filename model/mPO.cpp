#include "mPO.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mLanguages.h"
#include "mPONul.h"
#include "mStates.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gettext-po.h>
#include <optional>

namespace {

const QString StandIn = QStringLiteral("(empty)");
const QString EmptySourceLine = QStringLiteral("source text: empty");
const QString KeepsReferenceLine = QStringLiteral("keeps the reference text");
const QByteArray DefaultDomain = QByteArrayLiteral("messages");

// libgettextpo reports problems through a handler and does not return from a
// fatal one: the handler leaves by an exception. What the library was
// building is left behind then, once per refused file.
struct TFatal {};
thread_local QStringList* problems = nullptr;

void XError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int,
            const char* text) {
    if (severity != PO_SEVERITY_WARNING && problems) {
        QString message = QString::fromUtf8(text).trimmed();
        if (filename && lineno != size_t(-1))
            message = QStringLiteral("Line %1: %2").arg(lineno).arg(message);
        problems->append(message);
    }
    if (severity == PO_SEVERITY_FATAL_ERROR)
        throw TFatal{};
}

void XError2(int severity, po_message_t message1, const char* filename1, size_t lineno1,
             size_t column1, int multiline1, const char* text1, po_message_t, const char*, size_t,
             size_t, int, const char*) {
    XError(severity, message1, filename1, lineno1, column1, multiline1, text1);
}

const po_xerror_handler Handler = {XError, XError2};

// Collects the library's problems while it runs and raises them as one error.
class TProblems {
public:
    TProblems() : outer(problems) { problems = &list; }
    ~TProblems() { problems = outer; }
    [[noreturn]] void Raise(const QString& fallback) {
        throw EConvertError(list.isEmpty() ? fallback : list.join(u'\n'));
    }
    bool IsEmpty() const { return list.isEmpty(); }

private:
    QStringList list;
    QStringList* outer;
};

struct TFileFree {
    po_file_t file;
    ~TFileFree() {
        if (file)
            po_file_free(file);
    }
};

// po_file_domain_header hands over a copy of the header, which its caller
// frees, though its declaration says const.
struct THeader {
    char* text;
    THeader(po_file_t file, const char* domain)
        : text(const_cast<char*>(po_file_domain_header(file, domain))) {}
    ~THeader() { free(text); }
};

struct TIteratorFree {
    po_message_iterator_t iterator;
    ~TIteratorFree() { po_message_iterator_free(iterator); }
};

// The PO file at path as libgettextpo reads it, its problems raised as one
// error (fallback when it names none).
po_file_t ReadWithLibrary(const char* path, const QString& fallback) {
    TProblems problems;
    TFileFree file{nullptr};
    try {
        file.file = po_file_read(path, &Handler);
    } catch (const TFatal&) {
        problems.Raise(fallback);
    }
    if (!file.file || !problems.IsEmpty())
        problems.Raise(fallback);
    return std::exchange(file.file, nullptr);
}

QByteArray Header(qint32 language) {
    QString header = QStringLiteral("Project-Id-Version: Generals string table\n");
    const QString tag = mLanguages::TagOf(language);
    if (!tag.isEmpty())
        header += QStringLiteral("Language: %1\n").arg(tag);
    header += QStringLiteral("MIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n"
                             "Content-Transfer-Encoding: 8bit\n"
                             "X-Generals-Language: %1\n")
                  .arg(language);
    return header.toUtf8();
}

// The msgid for a source text beside its msgstr: never empty, and starting
// and ending with a line break exactly when a non-empty msgstr does.
QString MessageId(QString source, const QString& msgstr) {
    if (!msgstr.isEmpty()) {
        const bool starts = msgstr.startsWith(u'\n');
        const bool ends = msgstr.endsWith(u'\n');
        while (!starts && source.startsWith(u'\n'))
            source.remove(0, 1);
        while (!ends && source.endsWith(u'\n'))
            source.chop(1);
        if (source.isEmpty())
            source = StandIn;
        if (starts && !source.startsWith(u'\n'))
            source.prepend(u'\n');
        if (ends && !source.endsWith(u'\n'))
            source.append(u'\n');
    }
    return source.isEmpty() ? StandIn : source;
}

// UTF-8 text for the library; a lone surrogate becomes "?", and so does
// Ctrl+D, gettext's context separator, which no PO string may hold. The
// library keeps C strings: the text ends at a NUL, here already, so that
// what is read back compares with what the library was given.
QByteArray Utf8(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.truncate(qstrnlen(bytes.constData(), size_t(bytes.size())));
    bytes.replace('\x04', '?');
    return bytes;
}

// One message as the library is given it, in UTF-8.
struct TPOText {
    QByteArray context;
    QByteArray id;
    QByteArray str;
    QByteArray comments; // lines without their line breaks, between them
};

TPOText MessageText(QByteArrayView name, const QString& value, const QString* referenceText,
                    TState state) {
    const bool translated = state != TState::Untranslated;
    const QString msgstr = translated ? value : QString();
    const QString source = referenceText ? *referenceText : value;
    QString comment = mStates::StateName(state);
    if (source.isEmpty())
        comment += u'\n' + EmptySourceLine;
    if (!translated && !value.isEmpty())
        comment += u'\n' + KeepsReferenceLine;
    return TPOText{QString::fromLatin1(name.data(), name.size()).toUtf8(),
                   Utf8(MessageId(source, msgstr)), Utf8(msgstr), Utf8(comment)};
}

void CheckCanName(const TCSF& table) {
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (table.NameView(i).contains('\x04'))
            throw EConvertError(
                QStringLiteral("Entry %1: a name holding Ctrl+D, gettext's context separator, "
                               "cannot be written to a PO file. Rename it first.")
                    .arg(i));
    }
}

// The messages a table is written as, in table order, a batch at a time;
// later entries of a name already given are left out.
class TMessages {
public:
    TMessages(const TCSF& table, const TCSF* reference, const TMarks* givenMarks)
        : table(table), reference(reference), marks(givenMarks ? *givenMarks : noMarks) {
        if (reference)
            match.Match(table, *reference);
        given.reserve(table.LabelCount());
    }
    bool AtEnd() const { return next > table.LabelCount(); }
    QList<TPOText> Next(int count) {
        QList<TPOText> batch;
        for (; next <= table.LabelCount() && batch.size() < count; ++next) {
            const QByteArrayView name = table.NameView(next);
            if (given.contains(name))
                continue;
            given.insert(name);
            batch.append(Text(next, name));
        }
        return batch;
    }

private:
    TPOText Text(int i, QByteArrayView name) {
        table.ValueInto(i, value);
        const int r = reference ? match.ReferenceOf(i) : 0;
        if (r > 0) {
            reference->ValueInto(r, referenceText);
            return MessageText(name, value, &referenceText,
                               mStates::StateAt(table, i, *reference, match, marks));
        }
        const TState state = reference         ? TState::OnlyHere
                             : value.isEmpty() ? TState::Untranslated
                                               : TState::Translated;
        return MessageText(name, value, nullptr, state);
    }

    const TCSF& table;
    const TCSF* reference;
    const TMarks noMarks;
    const TMarks& marks;
    TReferenceMatch match;
    QSet<QByteArrayView> given; // names, viewed in the table, which stays as it is
    int next = 1;
    QString value;
    QString referenceText;
};

// libgettextpo builds a whole file in memory, several times its size, before
// it writes a byte: the table is written a batch of messages at a time, each
// batch a PO file of its own with the header, checked and then appended
// without its header.
constexpr int BatchSize = 10000;

void WriteBatch(const QString& path, const QByteArray& header, const QList<TPOText>& batch) {
    TProblems problems;
    TFileFree file{po_file_create()};
    {
        TIteratorFree iterator{po_message_iterator(file.file, nullptr)};
        po_message_t message = po_message_create();
        po_message_set_msgid(message, "");
        po_message_set_msgstr(message, header.constData());
        po_message_insert(iterator.iterator, message);
        for (const TPOText& text : batch) {
            message = po_message_create();
            po_message_set_msgctxt(message, text.context.constData());
            po_message_set_msgid(message, text.id.constData());
            po_message_set_msgstr(message, text.str.constData());
            po_message_set_extracted_comments(message, text.comments.constData());
            po_message_insert(iterator.iterator, message);
        }
    }
    try {
        if (!po_file_write(file.file, QFile::encodeName(path).constData(), &Handler))
            problems.Raise(QStringLiteral("The PO file could not be written."));
    } catch (const TFatal&) {
        problems.Raise(QStringLiteral("The PO file could not be written."));
    }
    if (!problems.IsEmpty())
        problems.Raise(QString());
}

bool Same(const char* read, const QByteArray& written) {
    return read && written == read;
}

// Whether the file at path reads back, through the library, as exactly the
// header and the batch's messages. libgettextpo does not check its writes: a
// full disk leaves a file cut short, or with a piece missing, and the library
// reports success all the same.
bool ReadsBack(const QString& path, const QByteArray& header, const QList<TPOText>& batch) {
    TFileFree file{nullptr};
    try {
        file.file = ReadWithLibrary(QFile::encodeName(path).constData(), QString());
    } catch (const EConvertError&) {
        return false;
    }
    const char* const* domains = po_file_domains(file.file);
    if (!domains[0] || domains[1] || DefaultDomain != domains[0])
        return false;
    TIteratorFree iterator{po_message_iterator(file.file, nullptr)};
    po_message_t message = po_next_message(iterator.iterator);
    if (!message || po_message_msgctxt(message) || !Same(po_message_msgid(message), "") ||
        !Same(po_message_msgstr(message), header))
        return false;
    for (const TPOText& text : batch) {
        message = po_next_message(iterator.iterator);
        // The library reads comment lines back each with its line break.
        if (!message || !Same(po_message_msgctxt(message), text.context) ||
            !Same(po_message_msgid(message), text.id) ||
            !Same(po_message_msgstr(message), text.str) ||
            !Same(po_message_extracted_comments(message), text.comments + '\n') ||
            po_message_is_obsolete(message) || po_message_is_fuzzy(message))
            return false;
    }
    return po_next_message(iterator.iterator) == nullptr;
}

// Raised when a batch does not read back as written. The file system, asked
// for a few more bytes beside the target, tells why (a full disk, a quota).
[[noreturn]] void RaiseNotWritten(const QString& target) {
    static const QByteArray more(1 << 16, '\0');
    {
        mGlobal::TScratchFile probe(target);
        probe.Write(more.constData(), more.size());
    }
    throw EInOutError(QStringLiteral("The PO file could not be written: what was written does "
                                     "not read back as it should."));
}

constexpr qsizetype CopyPiece = 1 << 20;

// One batch as the library wrote it to the scratch file, read anew for each
// batch: the library writes through a handle of its own.
class TWrittenBatch {
public:
    TWrittenBatch(const QString& path, const QString& target) : target(target), file(path) {
        if (!file.open(QIODevice::ReadOnly))
            RaiseNotWritten(target);
    }
    // The header message as the library writes it at the start of every
    // batch, with the blank line after it; empty when nothing follows it.
    QByteArray HeaderBlock() {
        const QByteArray start = file.read(1 << 16);
        const qsizetype end = start.indexOf("\n\n");
        return end < 0 ? QByteArray() : start.left(end + 2);
    }
    bool StartsWith(const QByteArray& block) {
        return !block.isEmpty() && file.seek(0) && file.read(block.size()) == block;
    }
    // Hands the bytes from offset on to write; raises when the file holds
    // fewer than its size says or does not end a line.
    void CopyTo(const mGlobal::TPieceWriter& write, qint64 offset) {
        const qint64 size = file.size();
        if (size <= offset || !file.seek(offset))
            RaiseNotWritten(target);
        QByteArray piece(CopyPiece, Qt::Uninitialized);
        char last = 0;
        for (qint64 at = offset; at < size;) {
            const qint64 got = file.read(piece.data(), qMin<qint64>(CopyPiece, size - at));
            if (got <= 0)
                RaiseNotWritten(target);
            write(piece.constData(), got);
            last = piece[got - 1];
            at += got;
        }
        if (last != '\n')
            RaiseNotWritten(target);
    }

private:
    const QString& target;
    QFile file;
};

// The table's messages, batch by batch through the scratch file at scratch
// beside target, to write.
void WriteMessages(const QString& scratch, const QString& target, TMessages& messages,
                   const QByteArray& header, const mGlobal::TPieceWriter& write) {
    QByteArray headerBlock;
    bool first = true;
    do {
        const QList<TPOText> batch = messages.Next(BatchSize);
        WriteBatch(scratch, header, batch);
        if (!ReadsBack(scratch, header, batch))
            RaiseNotWritten(target);
        TWrittenBatch written(scratch, target);
        if (first) {
            headerBlock = written.HeaderBlock();
            written.CopyTo(write, 0);
        } else {
            // The same header, then this batch's messages after a blank line.
            if (!written.StartsWith(headerBlock))
                RaiseNotWritten(target);
            write("\n", 1);
            written.CopyTo(write, headerBlock.size());
        }
        first = false;
    } while (!messages.AtEnd());
}

// The header's character set, in which each string is decoded on its own: a
// decoder's state (an ISO-2022-JP escape left open, an incomplete sequence)
// never reaches into the next string.
class TStrings {
public:
    explicit TStrings(const char* header);
    QString operator()(const char* bytes) {
        if (!bytes)
            return QString();
        decoder.resetState();
        return decoder.decode(QByteArrayView(bytes));
    }

private:
    QStringDecoder decoder;
};

// Whether the decoder reads the characters PO syntax is made of, and plain
// ASCII text, as themselves (the backslash aside, which some double-byte
// sets read as a currency sign): libgettextpo reads a file byte by byte as
// ASCII, and in UTF-16, UTF-32 or UTF-7 those bytes mean something else.
bool KeepsAscii(QStringDecoder& decoder) {
    QByteArray probe("\t\n\r");
    for (char c = ' '; c < '\x7F'; ++c) {
        if (c != '\\')
            probe += c;
    }
    decoder.resetState();
    const bool same = decoder.decode(probe) == QString::fromLatin1(probe);
    decoder.resetState();
    return same;
}

TStrings::TStrings(const char* header) {
    char* field = header ? po_header_field(header, "Content-Type") : nullptr;
    QString type = field ? QString::fromLatin1(field) : QString();
    free(field);
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    const QString charset = at < 0 ? QStringLiteral("UTF-8") : type.mid(at + 8).trimmed();
    const QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (charset.compare(QLatin1String("CHARSET"), Qt::CaseInsensitive) == 0) {
        decoder = QStringDecoder(QStringDecoder::Utf8, flags); // the template's placeholder
        return;
    }
    decoder = QStringDecoder(charset.toLatin1().constData(), flags);
    if (!decoder.isValid())
        throw EConvertError(
            QStringLiteral("The PO file's character set %1 is not supported.").arg(charset));
    // gettext's tools refuse such a file, as "not a portable encoding name".
    if (!KeepsAscii(decoder))
        throw EConvertError(QStringLiteral("The PO file's character set %1 cannot be read: a PO "
                                           "file must be in a character set that writes ASCII "
                                           "characters as single bytes, such as UTF-8.")
                                .arg(charset));
}

qint32 LanguageOf(const char* header) {
    char* field = header ? po_header_field(header, "X-Generals-Language") : nullptr;
    bool ok = false;
    const qint32 code = field ? QByteArray(field).trimmed().toInt(&ok) : 0;
    free(field);
    return ok ? code : 0;
}

bool HasComment(const QString& comments, const QString& line) {
    return comments.split(u'\n').contains(line);
}

// A context that a name can be: every character within U+00FF.
bool NameOf(const QString& context, QByteArray& name) {
    for (QChar c : context) {
        if (c.unicode() > 0xFF)
            return false;
    }
    name = context.toLatin1();
    return true;
}

// A private copy of a file's bytes for the library, which reads files by
// name, in the temporary folder; removed when it goes, and when a signal that
// can be caught ends the process.
class TCopyForLibrary {
public:
    explicit TCopyForLibrary(QByteArrayView bytes) {
        if (!file.open())
            throw EInOutError(file.errorString());
        slot = mPlatform::RemoveOnSignal(file.fileName());
        if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
            throw EInOutError(file.errorString());
    }
    ~TCopyForLibrary() { mPlatform::Forget(slot); }
    QByteArray Path() const { return QFile::encodeName(file.fileName()); }

private:
    QTemporaryFile file;
    int slot = -1;
};

using TTake = std::function<void(TPOMessage&&)>;

// Whether a translated plural message had forms after the first with text.
bool HasLaterForms(po_message_t message) {
    for (int form = 1; const char* text = po_message_msgstr_plural(message, form); ++form) {
        if (*text)
            return true;
    }
    return false;
}

void ReadDomain(po_file_t file, const char* domain, bool useFuzzy, const TNulFinder* nuls,
                TPOFile& counts, const TTake& take) {
    TStrings text(THeader(file, domain).text);
    const QByteArray domainName(domain);
    TIteratorFree iterator{po_message_iterator(file, domain)};
    int position = -1;
    while (po_message_t message = po_next_message(iterator.iterator)) {
        ++position;
        const char* context = po_message_msgctxt(message);
        const bool header = !context && *po_message_msgid(message) == '\0';
        if (po_message_is_obsolete(message)) {
            if (!header)
                ++counts.obsolete;
            continue;
        }
        TPOMessage read;
        if (!context) {
            if (!header)
                ++counts.withoutLabel;
            continue;
        }
        if (!NameOf(text(context), read.label)) {
            ++counts.withoutLabel;
            continue;
        }
        read.fuzzy = po_message_is_fuzzy(message);
        const QString comments = text(po_message_extracted_comments(message));
        if (!HasComment(comments, EmptySourceLine))
            read.source = text(po_message_msgid(message));
        const bool plural = po_message_msgid_plural(message);
        const QString msgstr =
            text(plural ? po_message_msgstr_plural(message, 0) : po_message_msgstr(message));
        read.translated = !msgstr.isEmpty() && (!read.fuzzy || useFuzzy);
        if (read.translated)
            read.value = msgstr;
        else if (HasComment(comments, KeepsReferenceLine))
            read.value = text(po_message_msgid(message));
        if (read.translated && plural && HasLaterForms(message))
            ++counts.pluralForms;
        if (nuls && nuls->HasNul(domainName, position))
            ++counts.cutAtNul;
        take(std::move(read));
    }
}

// What the system says of the regular file at path; false for anything else.
bool StampAt(const QString& path, mPlatform::TStamp& stamp) {
    mPlatform::TFile file;
    return mPlatform::OpenForReading(path, file, stamp) == mPlatform::TKind::Regular;
}

// Reads the file's messages into take and its language and counts into
// counts; false when there is no file.
bool ReadMessages(const QString& path, bool useFuzzy, TPOFile& counts, const TTake& take) {
    // Only regular files come this far: the library opens what it is given.
    // It reads the file again, by name: a file that changed since its bytes
    // were looked at is refused, as every reader refuses one.
    TBytes bytes;
    mPlatform::TStamp before;
    if (!mGlobal::ReadExistingFile(path, bytes))
        return false;
    if (!StampAt(path, before) || before.size != bytes.size())
        throw EInOutError(QString::fromLatin1(mGlobal::ChangedWhileReadMessage));
    QByteArrayView text = bytes.view();
    const bool marked = text.startsWith("\xEF\xBB\xBF");
    if (marked)
        text = text.sliced(3);
    std::optional<TNulFinder> nuls;
    if (TNulFinder::MayFind(text))
        nuls.emplace(text);
    // The library refuses a byte-order mark: it reads the file without one,
    // with the same lines.
    std::optional<TCopyForLibrary> unmarked;
    if (marked)
        unmarked.emplace(text);
    const QByteArray source = marked ? unmarked->Path() : QFile::encodeName(path);
    bytes = TBytes();
    TFileFree file{
        ReadWithLibrary(source.constData(), QStringLiteral("This is not a valid PO file."))};
    mPlatform::TStamp after;
    if (!StampAt(path, after) || after != before)
        throw EInOutError(QString::fromLatin1(mGlobal::ChangedWhileReadMessage));
    bool first = true;
    for (const char* const* domain = po_file_domains(file.file); *domain; ++domain) {
        ReadDomain(file.file, *domain, useFuzzy, nuls ? &*nuls : nullptr, counts, take);
        if (first)
            counts.language = LanguageOf(THeader(file.file, *domain).text);
        first = false;
    }
    return true;
}

} // namespace

namespace mPO {

void SaveTable(const TCSF& table, const QString& path, const TCSF* reference, const TMarks* marks) {
    CheckCanName(table);
    if (mPlatform::KindAt(path, true) == mPlatform::TKind::Folder)
        throw EInOutError(QString::fromLatin1(mGlobal::TargetIsFolderMessage));
    // Beside the file the write replaces, where a link at path leads.
    const QString target = mPlatform::LinkTarget(path);
    const mGlobal::TScratchFile scratch(target);
    TMessages messages(table, reference, marks);
    const QByteArray header = Header(table.Language());
    mGlobal::WriteFileAtomically(path, [&](const mGlobal::TPieceWriter& write) {
        WriteMessages(scratch.Path(), target, messages, header, write);
    });
}

bool ReadFile(const QString& path, TPOFile& out, bool useFuzzy) {
    TPOFile read;
    if (!ReadMessages(path, useFuzzy, read, [&read](TPOMessage&& message) {
            read.messages.append(std::move(message));
        })) {
        out = TPOFile();
        return false;
    }
    out = std::move(read);
    return true;
}

TLeftOut LeftOutOf(const TPOFile& file) {
    TLeftOut leftOut;
    leftOut.withoutLabel = file.withoutLabel;
    leftOut.obsolete = file.obsolete;
    leftOut.pluralForms = file.pluralForms;
    leftOut.cutAtNul = file.cutAtNul;
    leftOut.fuzzy = int(
        std::count_if(file.messages.begin(), file.messages.end(), [](const TPOMessage& message) {
            return message.fuzzy && !message.translated;
        }));
    return leftOut;
}

bool LoadTable(const QString& path, TCSF& table, bool useFuzzy, TLeftOut* leftOut) {
    // The messages go straight into the table's bytes, never all held as
    // messages too.
    TPOFile counts;
    TCsfBuilder entries;
    int fuzzy = 0;
    if (!ReadMessages(path, useFuzzy, counts, [&](TPOMessage&& message) {
            fuzzy += message.fuzzy && !message.translated;
            entries.Add(QString::fromLatin1(message.label), message.value);
        })) {
        table.ResetTable();
        return false;
    }
    if (leftOut) {
        *leftOut = LeftOutOf(counts);
        leftOut->fuzzy = fuzzy;
    }
    entries.MakeTable(counts.language, table);
    return true;
}

} // namespace mPO

#include "mSTR.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mReadReport.h"

#include <algorithm>
#include <cstring>

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";

// Raised while a line is read as UTF-8 on the first bytes that are not UTF-8.
struct TNotUtf8 {};

bool IsBlank(char c) {
    return uchar(c) <= 32;
}

// END in any letter case.
bool IsEnd(QByteArrayView text) {
    return text.size() == 3 && mGlobal::FoldedASCII(text[0]) == 'e' &&
           mGlobal::FoldedASCII(text[1]) == 'n' && mGlobal::FoldedASCII(text[2]) == 'd';
}

QByteArrayView Trimmed(QByteArrayView line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && IsBlank(line[start]))
        ++start;
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

// "\uXXXX" at text[at]: the unit, or -1 when the digits are not there.
int UnicodeEscape(QByteArrayView text, qsizetype at) {
    if (at + 6 > text.size() || text[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = mGlobal::HexDigitValue(uchar(text[i]));
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

[[noreturn]] void Refuse(int line, const QString& message) {
    throw EConvertError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// How a line's bytes are read: as UTF-8, or as Latin-1 for a line that is
// not UTF-8.
class TDecoder {
public:
    bool utf8 = true;

    // The piece's characters up to a quote or backslash into the value; the
    // bytes taken.
    qsizetype AppendUntilQuote(TCsfBuilder& entries, QByteArrayView piece) const {
        if (utf8) {
            const qsizetype taken = entries.AppendUtf8Until(piece, '"', '\\');
            if (taken < 0)
                throw TNotUtf8();
            return taken;
        }
        const qsizetype taken =
            std::find_if(piece.begin(), piece.end(), [](char c) { return c == '"' || c == '\\'; }) -
            piece.begin();
        entries.AppendLatin1(piece.first(taken));
        return taken;
    }
    // Bytes that are skipped must still be UTF-8 for the line to be read so.
    void Check(QByteArrayView bytes) const {
        if (utf8 && mGlobal::FirstNotUtf8(bytes) >= 0)
            throw TNotUtf8();
    }
    // A byte order mark at the start is kept, unlike in QString::fromUtf8.
    static QString Text(QByteArrayView bytes, bool utf8) {
        if (!utf8)
            return QString::fromLatin1(bytes);
        QString text;
        mGlobal::AppendUtf8OrLatin1(text, bytes);
        return text;
    }
    QString Text(QByteArrayView bytes) const {
        Check(bytes);
        return Text(bytes, utf8);
    }
};

// A byte order mark at the start of a line, as files put together from
// several have, is dropped there; inside a quoted text it is kept.
QByteArrayView WithoutMark(QByteArrayView text) {
    return text.size() >= 3 && uchar(text[0]) == 0xEF && text.startsWith(ByteOrderMark)
               ? text.sliced(3)
               : text;
}

// Reads the blocks line by line into a table builder, the text's bytes
// decoded only where they become a value or a label. A line is read as
// UTF-8 until bytes turn out not to be, and then read again as Latin-1.
class TReader {
public:
    explicit TReader(qsizetype textSize) { entries.Reserve(2 * textSize + 1024); }

    void Line(QByteArrayView raw) {
        ++line;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QByteArrayView text = Trimmed(WithoutMark(raw));
        if (text.isEmpty())
            return;
        try {
            Read(text);
        } catch (const TNotUtf8&) {
            // Only a quoted text has taken anything before it met them.
            if (inBlock && text[0] == '"') {
                hasText = false;
                entries.DropValue();
            }
            latin1.Add(line, mGlobal::FirstNotUtf8(raw) + 1);
            decoder.utf8 = false;
            Read(text);
            decoder.utf8 = true;
        }
    }

    void Finish(TCSF& table, TReadReport* report) {
        if (inBlock)
            Refuse(labelLine, QStringLiteral("the block of \"%1\" ends with the file, without END.")
                                  .arg(LabelText()));
        entries.MakeTable(0, table);
        latin1.AddTo(report);
    }

private:
    TDecoder decoder;
    TCsfBuilder entries;
    TLatin1Lines latin1;
    int line = 0;
    bool inBlock = false;
    bool hasText = false;
    QByteArrayView label; // as it stands in the text
    bool labelUtf8 = true;
    int labelLine = 0;
    QByteArray name;

    static bool IsComment(QByteArrayView text) {
        return text.size() >= 2 && text[0] == '/' && text[1] == '/';
    }

    void Read(QByteArrayView text) {
        if (IsComment(text))
            return decoder.Check(text);
        if (!inBlock)
            return Label(text);
        if (text[0] == '"')
            return Quoted(text);
        if (IsEnd(text))
            return End();
        Refuse(line, QStringLiteral("END expected to close the block of \"%1\" that starts on "
                                    "line %2.")
                         .arg(LabelText())
                         .arg(labelLine));
    }

    // The label as a message quotes it.
    QString LabelText() const { return mGlobal::Shortened(TDecoder::Text(label, labelUtf8)); }

    void Label(QByteArrayView text) {
        if (IsEnd(text))
            Refuse(line, QStringLiteral("END without a label before it."));
        entries.StartLabel(NameOf(text));
        label = text;
        labelUtf8 = decoder.utf8;
        labelLine = line;
        inBlock = true;
        hasText = false;
    }

    // The label's characters as the name's Latin-1 bytes.
    QByteArrayView NameOf(QByteArrayView text) {
        if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
            return text;
        const QString characters = decoder.Text(text);
        name.resize(characters.size());
        for (qsizetype i = 0; i < characters.size(); ++i) {
            if (characters[i].unicode() > 0xFF)
                Refuse(line, QStringLiteral("the label \"%1\" holds characters beyond U+00FF, "
                                            "which a label name cannot hold.")
                                 .arg(characters));
            name[i] = char(characters[i].unicode());
        }
        return name;
    }

    void Quoted(QByteArrayView text) {
        if (hasText)
            Refuse(line, QStringLiteral("a second quoted text in the block of \"%1\"; a label "
                                        "holds one text.")
                             .arg(LabelText()));
        hasText = true;
        qsizetype at = 1;
        while (at < text.size() && text[at] != '"') {
            if (text[at] != '\\')
                at += decoder.AppendUntilQuote(entries, text.sliced(at));
            else if (at + 1 < text.size())
                at += Escape(text, at);
            else
                at = text.size(); // a backslash ends the line: the quote is not closed
        }
        if (at >= text.size())
            Refuse(line, QStringLiteral("the quoted text has no closing quote."));
        const QByteArrayView rest = Trimmed(text.sliced(at + 1));
        if (!rest.isEmpty() && !IsComment(rest))
            Refuse(line, QStringLiteral("text after the closing quote."));
        decoder.Check(rest);
    }

    // The escape at text[at] into the value; the bytes it takes.
    qsizetype Escape(QByteArrayView text, qsizetype at) {
        const int unit = UnicodeEscape(text, at);
        if (unit >= 0) {
            entries.AppendUnit(char16_t(unit));
            return 6;
        }
        const char next = text[at + 1];
        switch (next) {
        case 'n':
            entries.AppendUnit(u'\n');
            return 2;
        case 't':
            entries.AppendUnit(u'\t');
            return 2;
        case 'r':
            entries.AppendUnit(u'\r');
            return 2;
        case '"':
        case '\\':
            entries.AppendUnit(char16_t(next));
            return 2;
        default: // not an escape: the backslash stays
            entries.AppendUnit(u'\\');
            return 1;
        }
    }

    void End() {
        entries.FinishLabel(hasText);
        inBlock = false;
    }
};

void ReadText(QByteArrayView bytes, TCSF& table, TReadReport* report) {
    TReader reader(bytes.size());
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const auto* lineEnd = static_cast<const char*>(memchr(at, '\n', size_t(end - at)));
        const char* next = lineEnd ? lineEnd : end;
        reader.Line(QByteArrayView(at, next - at));
        at = next + 1;
    }
    reader.Finish(table, report);
}

// Writes a character as \uXXXX.
char* HexEscape(char* at, char16_t c) {
    static const char digits[] = "0123456789abcdef";
    *at++ = '\\';
    *at++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *at++ = digits[c >> shift & 0xF];
    return at;
}

// The escape of a character that has a letter of its own, else 0.
char EscapeLetter(char16_t c) {
    switch (c) {
    case '\n':
        return 'n';
    case '\t':
        return 't';
    case '\r':
        return 'r';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// The value as it stands between the quotes, in UTF-8: line breaks, tabs,
// quotes and backslashes escaped, other control characters and lone
// surrogates as \uXXXX.
void AppendEscaped(QByteArray& out, QStringView value) {
    const qsizetype start = out.size();
    out.resize(start + 6 * value.size()); // no unit takes more than \uXXXX
    char* at = out.data() + start;
    const char16_t* in = value.utf16();
    const char16_t* const end = in + value.size();
    while (in < end) {
        const char16_t c = *in;
        if (c >= 0x80) {
            if (!mGlobal::PutUtf8(in, end, at))
                at = HexEscape(at, c); // a lone surrogate
            continue;
        }
        ++in;
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            *at++ = char(c);
        } else if (const char letter = EscapeLetter(c)) {
            *at++ = '\\';
            *at++ = letter;
        } else {
            at = HexEscape(at, c); // other control characters and DEL
        }
    }
    out.truncate(at - out.constData());
}

// A name's Latin-1 bytes in UTF-8.
void AppendName(QByteArray& out, QByteArrayView name) {
    for (char byte : name) {
        const uchar c = uchar(byte);
        if (c < 0x80) {
            out.append(byte);
        } else {
            out.append(char(0xC0 | c >> 6));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

void CheckCanName(const TCSF& table) {
    const QList<int> refused = mSTR::EntriesItCannotName(table);
    if (refused.isEmpty())
        return;
    const QByteArrayView name = table.NameView(refused.first());
    QString shown = mGlobal::Shortened(name);
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    throw EConvertError(
        QStringLiteral("%1 label(s) cannot be written to a .str file: a name may not be empty or "
                       "END, start with \"//\" or a quote, hold a line break, nor start or end "
                       "with a blank, or it would not read back. Rename them first, the first "
                       "is entry %2, \"%3\".")
            .arg(refused.size())
            .arg(refused.first())
            .arg(shown));
}

// The text in pieces of about 64 KiB, each handed to write.
template <class Write> void WriteText(const TCSF& table, const Write& write) {
    constexpr qsizetype Piece = 1 << 16;
    QByteArray text;
    text.reserve(2 * Piece);
    QString value;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (i > 1)
            text.append('\n');
        AppendName(text, table.NameView(i));
        text.append('\n');
        table.ValueInto(i, value);
        // An empty value is an empty string only when the entry has a string.
        if (!value.isEmpty() || table.StringCountOf(i) >= 1) {
            text.append('"');
            AppendEscaped(text, value);
            text.append("\"\n");
        }
        text.append("END\n");
        if (text.size() >= Piece) {
            write(QByteArrayView(text));
            text.resize(0);
        }
    }
    write(QByteArrayView(text));
}

} // namespace

namespace mSTR {

void TableFromText(QByteArrayView bytes, TCSF& table, TReadReport* report) {
    table.ResetTable();
    ReadText(bytes.startsWith(ByteOrderMark) ? bytes.sliced(3) : bytes, table, report);
}

bool LoadTable(const QString& path, TCSF& table, TReadReport* report) {
    TBytes bytes;
    if (!mGlobal::ReadExistingFile(path, bytes)) {
        table.ResetTable();
        return false;
    }
    TableFromText(bytes.view(), table, report);
    return true;
}

bool CanName(QByteArrayView name) {
    if (name.isEmpty() || uchar(name.front()) <= 32 || uchar(name.back()) <= 32)
        return false;
    if (name.contains('\n') || name.contains('\r') || name.startsWith("//") || name.startsWith('"'))
        return false;
    return !IsEnd(name);
}

QList<int> EntriesItCannotName(const TCSF& table) {
    QList<int> refused;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (!CanName(table.NameView(i)))
            refused.append(i);
    }
    return refused;
}

QByteArray ToText(const TCSF& table) {
    CheckCanName(table);
    QByteArray text;
    WriteText(table, [&text](QByteArrayView piece) { text.append(piece); });
    return text;
}

void SaveTable(const TCSF& table, const QString& path) {
    CheckCanName(table);
    mGlobal::WriteFileAtomically(path, [&table](const mGlobal::TPieceWriter& write) {
        WriteText(table, [&write](QByteArrayView piece) { write(piece.data(), piece.size()); });
    });
}

} // namespace mSTR

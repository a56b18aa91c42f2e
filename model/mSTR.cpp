#include "mSTR.h"

#include "mCSF.h"
#include "mGlobal.h"

#include <QStringDecoder>

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

QStringView Trimmed(QStringView line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && IsBlank(line[start]))
        ++start;
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "\uXXXX" at text[at]: the unit, or -1 when the digits are not there.
int UnicodeEscape(QStringView text, qsizetype at) {
    if (at + 6 > text.size() || text[at + 1] != u'u')
        return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

[[noreturn]] void Refuse(int line, const QString& message) {
    throw EConvertError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// Reads the blocks line by line into a table builder.
class TReader {
public:
    explicit TReader(qsizetype textSize) { entries.Reserve(2 * textSize + 1024); }

    void Line(QStringView raw) {
        ++line;
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QStringView text = Trimmed(raw);
        if (text.isEmpty() || text.startsWith(u"//"))
            return;
        if (!inBlock)
            return Label(text);
        if (text.startsWith(u'"'))
            return Quoted(text);
        if (mGlobal::SameTextASCII(text, u"END"))
            return End();
        Refuse(line, QStringLiteral("END expected to close the block of \"%1\" that starts on "
                                    "line %2.")
                         .arg(label)
                         .arg(labelLine));
    }

    void Finish(TCSF& table) {
        if (inBlock)
            Refuse(
                labelLine,
                QStringLiteral("the block of \"%1\" ends with the file, without END.").arg(label));
        entries.MakeTable(0, table);
    }

private:
    TCsfBuilder entries;
    int line = 0;
    bool inBlock = false;
    bool hasText = false;
    QString label;
    int labelLine = 0;
    QString value;

    void Label(QStringView text) {
        if (mGlobal::SameTextASCII(text, u"END"))
            Refuse(line, QStringLiteral("END without a label before it."));
        for (QChar c : text) {
            if (c.unicode() > 0xFF)
                Refuse(line, QStringLiteral("the label \"%1\" holds characters beyond U+00FF, "
                                            "which a label name cannot hold.")
                                 .arg(text));
        }
        label = text.toString();
        labelLine = line;
        inBlock = true;
        hasText = false;
        value.resize(0);
    }

    void Quoted(QStringView text) {
        if (hasText)
            Refuse(line, QStringLiteral("a second quoted text in the block of \"%1\"; a label "
                                        "holds one text.")
                             .arg(label));
        hasText = true;
        qsizetype at = 1;
        while (at < text.size() && text[at] != u'"') {
            if (text[at] != u'\\' || at + 1 >= text.size()) {
                // Plain characters up to the next quote or backslash, at once.
                qsizetype end = at + 1;
                while (end < text.size() && text[end] != u'"' && text[end] != u'\\')
                    ++end;
                value.append(text.sliced(at, end - at));
                at = end;
                continue;
            }
            at += Escape(text, at);
        }
        if (at >= text.size())
            Refuse(line, QStringLiteral("the quoted text has no closing quote."));
        const QStringView rest = Trimmed(text.mid(at + 1));
        if (!rest.isEmpty() && !rest.startsWith(u"//"))
            Refuse(line, QStringLiteral("text after the closing quote."));
    }

    // The escape at text[at] into value; the characters it takes.
    qsizetype Escape(QStringView text, qsizetype at) {
        const int unit = UnicodeEscape(text, at);
        if (unit >= 0) {
            value.append(QChar(char16_t(unit)));
            return 6;
        }
        const QChar next = text[at + 1];
        switch (next.unicode()) {
        case 'n':
            value.append(u'\n');
            return 2;
        case 't':
            value.append(u'\t');
            return 2;
        case 'r':
            value.append(u'\r');
            return 2;
        case '"':
        case '\\':
            value.append(next);
            return 2;
        default: // not an escape: the backslash stays
            value.append(u'\\');
            return 1;
        }
    }

    void End() {
        if (hasText)
            entries.AddWithString(label, value);
        else
            entries.Add(label, QStringView());
        inBlock = false;
    }
};

bool NeedsEscape(QChar c) {
    const char16_t u = c.unicode();
    return u < 32 || u == '"' || u == '\\' || u == 127 || c.isSurrogate();
}

void AppendEscaped(QString& out, QStringView value) {
    qsizetype i = 0;
    while (i < value.size()) {
        qsizetype end = i;
        while (end < value.size() && !NeedsEscape(value[end]))
            ++end;
        out.append(value.sliced(i, end - i));
        if (end == value.size())
            return;
        const QChar c = value[end];
        i = end + 1;
        switch (c.unicode()) {
        case '\n':
            out.append(u"\\n");
            continue;
        case '\t':
            out.append(u"\\t");
            continue;
        case '\r':
            out.append(u"\\r");
            continue;
        case '"':
            out.append(u"\\\"");
            continue;
        case '\\':
            out.append(u"\\\\");
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i < value.size() && value[i].isLowSurrogate()) {
            out.append(value.sliced(end, 2));
            ++i;
        } else {
            out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')));
        }
    }
}

void CheckCanName(const TCSF& table) {
    const QList<int> refused = mSTR::EntriesItCannotName(table);
    if (refused.isEmpty())
        return;
    const QByteArrayView name = table.NameView(refused.first());
    QString shown = QString::fromLatin1(name.data(), name.size());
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

template <class Write> void WriteText(const TCSF& table, const Write& write) {
    QString block;
    QString value;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        block.resize(0);
        if (i > 1)
            block.append(u'\n');
        const QByteArrayView name = table.NameView(i);
        block.append(QLatin1StringView(name.data(), name.size())).append(u'\n');
        table.ValueInto(i, value);
        // An empty value is an empty string only when the entry has a string.
        if (!value.isEmpty() || table.Entry(i).stringCount >= 1) {
            block.append(u'"');
            AppendEscaped(block, value);
            block.append(u"\"\n");
        }
        block.append(u"END\n");
        write(block);
    }
}

} // namespace

namespace mSTR {

void TableFromText(QByteArrayView bytes, TCSF& table) {
    table.ResetTable();
    // Each line is decoded on its own into one buffer: the whole text is
    // never held decoded.
    const bool utf8 = bytes.isValidUtf8();
    if (utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    TReader reader(bytes.size());
    QString line;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView raw = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (utf8) {
            line.resize(raw.size());
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            line.truncate(decoder.appendToBuffer(line.data(), raw) - line.constData());
        } else {
            line = QString::fromLatin1(raw);
        }
        reader.Line(line);
    }
    reader.Finish(table);
}

bool LoadTable(const QString& path, TCSF& table) {
    TBytes bytes;
    if (!mGlobal::ReadExistingFile(path, bytes)) {
        table.ResetTable();
        return false;
    }
    TableFromText(bytes.view(), table);
    return true;
}

bool CanName(QByteArrayView name) {
    if (name.isEmpty() || uchar(name.front()) <= 32 || uchar(name.back()) <= 32)
        return false;
    if (name.contains('\n') || name.contains('\r') || name.startsWith("//") || name.startsWith('"'))
        return false;
    return !(name.size() == 3 && mGlobal::LowerCaseASCII(name.toByteArray()) == "end");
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
    QString text;
    WriteText(table, [&text](const QString& block) { text.append(block); });
    return text.toUtf8();
}

void SaveTable(const TCSF& table, const QString& path) {
    CheckCanName(table);
    mGlobal::WriteFileAtomically(path, [&table](const mGlobal::TPieceWriter& write) {
        mGlobal::TUtf8Pieces out(write);
        WriteText(table, [&out](const QString& block) { out << block; });
        out.Flush();
    });
}

} // namespace mSTR

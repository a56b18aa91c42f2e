#include "mCSV.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mStates.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

void AppendField(QString& row, QStringView field) {
    const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
                        field.contains(u'\n');
    if (!quoted) {
        row.append(field);
        return;
    }
    row.append(u'"');
    for (QChar c : field) {
        if (c == u'"')
            row.append(u'"');
        row.append(c);
    }
    row.append(u'"');
}

template <class Write>
void WriteRows(const TCSF& table, const TCSF* reference, const Write& write) {
    TReferenceMatch match;
    if (reference)
        match.Match(table, *reference);
    QString row =
        reference ? QStringLiteral("label,value,reference\r\n") : QStringLiteral("label,value\r\n");
    QString value;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        write(row);
        row.resize(0);
        const QByteArrayView name = table.NameView(i);
        AppendField(row, QString::fromLatin1(name.data(), name.size()));
        row.append(u',');
        table.ValueInto(i, value);
        AppendField(row, value);
        if (reference) {
            row.append(u',');
            const int r = match.ReferenceOf(i);
            if (r > 0) {
                reference->ValueInto(r, value);
                AppendField(row, value);
            }
        }
        row.append(u"\r\n");
    }
    write(row);
}

QString DecodeText(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

[[noreturn]] void Refuse(int line, const QString& message) {
    throw EConvertError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// Splits the text into rows of fields, counting lines.
class TRows {
public:
    explicit TRows(const QString& text) : text(text) {}

    // The next row's fields; false at the end of the text.
    bool Next(QStringList& fields) {
        fields.clear();
        if (at >= text.size())
            return false;
        startLine = line;
        QString field;
        while (true) {
            if (at < text.size() && text[at] == u'"')
                Quoted(field);
            else
                Plain(field);
            fields.append(field);
            field.clear();
            if (at >= text.size())
                return true;
            const QChar end = text[at++];
            if (end == u',')
                continue;
            if (end == u'\r')
                ++at; // the LF after it: Plain and Quoted stop only at CR LF
            ++line;
            return true;
        }
    }
    int StartLine() const { return startLine; }

private:
    const QString& text;
    qsizetype at = 0;
    int line = 1;
    int startLine = 1;

    bool AtRowEnd() const {
        return text[at] == u'\n' ||
               (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n');
    }
    void Plain(QString& field) {
        const qsizetype start = at;
        while (at < text.size() && text[at] != u',' && !AtRowEnd())
            ++at;
        field = text.mid(start, at - start);
    }
    void Quoted(QString& field) {
        const int opened = line;
        ++at;
        while (true) {
            // The characters up to the next quote at once.
            const qsizetype quote = text.indexOf(u'"', at);
            if (quote < 0)
                Refuse(opened, QStringLiteral("the quoted field has no closing quote."));
            const QStringView run = QStringView(text).sliced(at, quote - at);
            line += int(run.count(u'\n'));
            field.append(run);
            at = quote + 1;
            if (at < text.size() && text[at] == u'"') {
                field.append(u'"');
                ++at;
                continue;
            }
            break;
        }
        if (at < text.size() && text[at] != u',' && !AtRowEnd())
            Refuse(line, QStringLiteral("text after the closing quote of a field."));
    }
};

int Column(const QStringList& header, QStringView name) {
    for (int i = 0; i < header.size(); ++i) {
        if (mGlobal::SameTextASCII(QStringView(header[i]).trimmed(), name))
            return i;
    }
    return -1;
}

} // namespace

namespace mCSV {

QByteArray ToText(const TCSF& table, const TCSF* reference) {
    QString text(QChar(0xFEFF));
    WriteRows(table, reference, [&text](const QString& row) { text.append(row); });
    return text.toUtf8();
}

void SaveTable(const TCSF& table, const QString& path, const TCSF* reference) {
    mGlobal::WriteFileAtomically(path, [&](const mGlobal::TPieceWriter& write) {
        mGlobal::TUtf8Pieces out(write);
        out << u'\xFEFF';
        WriteRows(table, reference, [&out](const QString& row) { out << row; });
        out.Flush();
    });
}

void TableFromText(QByteArrayView bytes, TCSF& table) {
    table.ResetTable();
    const QString text = DecodeText(bytes);
    TRows rows(text);
    QStringList fields;
    if (!rows.Next(fields))
        Refuse(1, QStringLiteral("the first row must name the columns label and value."));
    const int label = Column(fields, u"label");
    const int value = Column(fields, u"value");
    if (label < 0 || value < 0)
        Refuse(1, QStringLiteral("the first row must name the columns label and value."));
    TCsfBuilder entries;
    entries.Reserve(3 * bytes.size() + 1024);
    while (rows.Next(fields)) {
        if (fields.size() == 1 && fields[0].isEmpty())
            continue; // an empty row
        const QString name = label < fields.size() ? fields[label] : QString();
        for (QChar c : name) {
            if (c.unicode() > 0xFF)
                Refuse(rows.StartLine(),
                       QStringLiteral("the label \"%1\" holds characters beyond U+00FF, which a "
                                      "label name cannot hold.")
                           .arg(name));
        }
        entries.Add(name, value < fields.size() ? QStringView(fields[value]) : QStringView());
    }
    entries.MakeTable(0, table);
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

} // namespace mCSV

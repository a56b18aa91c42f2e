/*
 * Converts a string table to and from comma-separated text with a header row and CR LF row ends.
 * Writing walks the table in order, one row per entry with its name, its value and, given a
 * reference table, the value of the reference entry matched to it. ToText collects the rows into
 * one UTF-8 string, while SaveTable streams them into an atomic file write; both put a byte order
 * mark first. Reading splits the text into rows with TRows, finds the label and value columns by
 * name in the first row, and feeds every later row to a TCsfBuilder, which makes the table only at
 * the end. Malformed text raises EConvertError naming its line.
 */
#include "mCSV.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mStates.h"

#include <QStringList>
#include <cstring>

namespace {

// Quotes the field only when it holds a comma, quote, CR or LF, doubling each quote inside: a"b
// becomes "a""b".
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
        // Names are byte strings, taken here as Latin-1 characters, the mapping that reading back
        // expects.
        AppendField(row, QString::fromLatin1(name.data(), name.size()));
        row.append(u',');
        table.ValueInto(i, value);
        AppendField(row, value);
        if (reference) {
            row.append(u',');
            const int r = match.ReferenceOf(i);
            // An entry with no match in the reference leaves its reference column empty.
            if (r > 0) {
                reference->ValueInto(r, value);
                AppendField(row, value);
            }
        }
        row.append(u"\r\n");
    }
    write(row);
}

[[noreturn]] void Refuse(int line, const QString& message) {
    throw EConvertError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// Splits the text into rows of fields, line by line: each line is decoded on
// its own, as UTF-8 when it is, else as Latin-1.
class TRows {
public:
    explicit TRows(QByteArrayView text) : text(text) {}

    // The next row's fields; false at the end of the text. The strings of
    // fields are reused.
    bool Next(QStringList& fields) {
        // A row end leaves at at its line's end, so each row starts on a fresh line; the first
        // call finds line empty and reads one.
        if (at >= line.size() && !NextLine())
            return false;
        startLine = lineNumber;
        qsizetype count = 0;
        while (true) {
            if (count == fields.size())
                fields.append(QString());
            QString& field = fields[count++];
            field.resize(0);
            if (at < line.size() && line[at] == u'"')
                Quoted(field);
            else
                Plain(field);
            // Only the text's last line can lack an LF, so the row ends here.
            if (at >= line.size())
                break; // the end of the text
            const QChar end = line[at++];
            if (end == u',')
                continue;
            if (end == u'\r')
                ++at; // the LF after it: Plain and Quoted stop only at CR LF
            break;
        }
        // Strings left in fields from a longer earlier row are dropped.
        fields.resize(count);
        return true;
    }
    int StartLine() const { return startLine; }
    const TLatin1Lines& Latin1() const { return latin1; }

private:
    QByteArrayView text;
    qsizetype next = 0; // where the next line starts in text
    QString line;       // the line read, with its LF
    qsizetype at = 0;   // in line
    int lineNumber = 0;
    int startLine = 1;
    TLatin1Lines latin1;

    // Each line keeps its LF, so a quoted field that spans lines keeps its line break. A line that
    // is not UTF-8 is decoded as Latin-1 and noted in latin1 under its number.
    bool NextLine() {
        if (next >= text.size())
            return false;
        const auto* lf =
            static_cast<const char*>(memchr(text.data() + next, '\n', size_t(text.size() - next)));
        const qsizetype end = lf ? lf - text.data() + 1 : text.size();
        line.resize(0);
        const qsizetype bad = mGlobal::AppendUtf8OrLatin1(line, text.sliced(next, end - next));
        ++lineNumber;
        if (bad >= 0)
            latin1.Add(lineNumber, bad + 1);
        next = end;
        at = 0;
        return true;
    }
    // A lone CR is a character of the field; only LF or CR LF ends a row.
    bool AtRowEnd() const {
        return line[at] == u'\n' ||
               (line[at] == u'\r' && at + 1 < line.size() && line[at + 1] == u'\n');
    }
    void Plain(QString& field) {
        const qsizetype start = at;
        while (at < line.size() && line[at] != u',' && !AtRowEnd())
            ++at;
        field.append(QStringView(line).sliced(start, at - start));
    }
    // Starts at the opening quote. A doubled quote stands for one quote. With no closing quote on
    // the line, the rest of the line, LF included, joins the field and the next line is read. A
    // field never closed is refused at the line where it opened.
    void Quoted(QString& field) {
        const int opened = lineNumber;
        ++at;
        while (true) {
            // The characters up to the next quote at once, line by line.
            const qsizetype quote = line.indexOf(u'"', at);
            if (quote < 0) {
                field.append(QStringView(line).sliced(at));
                if (!NextLine())
                    Refuse(opened, QStringLiteral("the quoted field has no closing quote."));
                continue;
            }
            field.append(QStringView(line).sliced(at, quote - at));
            at = quote + 1;
            if (at < line.size() && line[at] == u'"') {
                field.append(u'"');
                ++at;
                continue;
            }
            break;
        }
        if (at < line.size() && line[at] != u',' && !AtRowEnd())
            Refuse(lineNumber, QStringLiteral("text after the closing quote of a field."));
    }
};

// The first header column whose trimmed name matches, ignoring ASCII case; -1 when none does.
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
    // U+FEFF as the first character becomes the UTF-8 byte order mark, which TableFromText strips.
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

void TableFromText(QByteArrayView bytes, TCSF& table, TReadReport* report) {
    // Reset first: the builder replaces the contents only at the end, so text refused partway
    // leaves an empty table.
    table.ResetTable();
    TRows rows(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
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
        // A row shorter than the header gives an empty name or value; fields beyond the named
        // columns are ignored.
        const QStringView name = label < fields.size() ? QStringView(fields[label]) : QStringView();
        // A label name holds one byte per character, so a character beyond U+00FF is refused,
        // reported at the row's first line.
        for (QChar c : name) {
            if (c.unicode() > 0xFF)
                Refuse(rows.StartLine(),
                       QStringLiteral("the label \"%1\" holds characters beyond U+00FF, which a "
                                      "label name cannot hold.")
                           .arg(mGlobal::Shortened(name)));
        }
        entries.Add(name, value < fields.size() ? QStringView(fields[value]) : QStringView());
    }
    // Language code 0, which LanguageName calls English.
    entries.MakeTable(0, table);
    rows.Latin1().AddTo(report);
}

bool LoadTable(const QString& path, TCSF& table, TReadReport* report) {
    TBytes bytes;
    // With no file at path the table is emptied and false returned; text that cannot be read
    // raises EConvertError instead.
    if (!mGlobal::ReadExistingFile(path, bytes)) {
        table.ResetTable();
        return false;
    }
    TableFromText(bytes.view(), table, report);
    return true;
}

} // namespace mCSV

#include "mINI.h"

#include "mGlobal.h"
#include "mReadReport.h"

#include <QFile>
#include <QStringDecoder>
#include <cstring>

namespace {

constexpr char16_t EndOfText = 26; // Ctrl+Z

bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

QStringView TrimmedLeft(QStringView line) {
    qsizetype start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    return line.mid(start);
}

QStringView TrimmedRight(QStringView line) {
    qsizetype end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    return line.left(end);
}

// Calls read with each line of the text, without its LF; false from read
// stops.
template <class Read> void ForEachLine(QByteArrayView text, const Read& read) {
    qsizetype at = 0;
    while (at < text.size()) {
        const auto* lf =
            static_cast<const char*>(memchr(text.data() + at, '\n', size_t(text.size() - at)));
        const qsizetype end = lf ? lf - text.data() : text.size();
        if (!read(text.sliced(at, end - at)))
            return;
        at = end + 1;
    }
}

// The same for decoded text.
template <class Read> void ForEachLine(QStringView text, const Read& read) {
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf(u'\n');
        if (!read(end < 0 ? text : text.left(end)))
            return;
        text = end < 0 ? QStringView() : text.mid(end + 1);
    }
}

// The line without its CRs: lines end at LF or CR LF, and a CR anywhere else
// is dropped.
QStringView WithoutCR(QStringView line, QString& scratch) {
    if (!line.contains(u'\r'))
        return line;
    scratch = line.toString();
    scratch.remove(u'\r');
    return scratch;
}

// Reads one line: a ";" starts a comment only at the start of a line. In
// the "Table" section a value keeps its trailing spaces; everywhere else the
// line is trimmed.
class TLineReader {
public:
    TLineReader(TINIVisitor& visitor, bool inSection, bool inTable)
        : visitor(visitor), inSection(inSection), inTable(inTable) {}

    void Read(QStringView rawLine) {
        ++line;
        QStringView text = TrimmedLeft(rawLine);
        if (text.startsWith(u';'))
            return;
        if (!inTable || text.startsWith(u'['))
            text = TrimmedRight(text);
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            const QStringView name = close < 0 ? QStringView() : text.mid(1, close - 1);
            visitor.Section(name);
            inSection = true;
            inTable = mGlobal::SameTextASCII(name, u"Table");
        }
        const qsizetype equals = text.indexOf(u'=');
        if (equals >= 0 && inSection)
            visitor.Key(text.left(equals), text.mid(equals + 1), line);
    }

private:
    TINIVisitor& visitor;
    bool inSection;
    bool inTable;
    int line = 0;
};

} // namespace

namespace mINI {

void ReadText(QByteArrayView bytes, TINIVisitor& visitor, bool inSection, bool inTable,
              TReadReport* report) {
    TLineReader reader(visitor, inSection, inTable);
    QString scratch;
    const auto readLine = [&](QStringView line) {
        line = WithoutCR(line, scratch);
        if (line.startsWith(QChar(EndOfText)))
            return false;
        reader.Read(line);
        return true;
    };
    // What Windows editors save as "Unicode": UTF-16 after a byte order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        const QString text = utf16.decode(bytes.sliced(2));
        ForEachLine(QStringView(text), readLine);
        return;
    }
    // Else each line on its own: UTF-8 when it is, Latin-1 (the code page of
    // older exports) when not.
    TLatin1Lines latin1;
    int line = 0;
    QString text;
    ForEachLine(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes,
                [&](QByteArrayView raw) {
                    ++line;
                    text.resize(0);
                    const qsizetype bad = mGlobal::AppendUtf8OrLatin1(text, raw);
                    if (bad >= 0)
                        latin1.Add(line, bad + 1);
                    return readLine(text);
                });
    latin1.AddTo(report);
}

} // namespace mINI

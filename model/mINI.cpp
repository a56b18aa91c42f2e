#include "mINI.h"

#include "mGlobal.h"

#include <QFile>
#include <QStringDecoder>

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

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is skipped),
// Latin-1 otherwise, the code page of older exports.
QString DecodeText(QByteArrayView bytes) {
    // What Windows editors save as "Unicode": UTF-16 after a byte order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text(bytes.size(), Qt::Uninitialized);
    mGlobal::AdviseLargePages(text.data(), 2 * bytes.size());
    text.truncate(utf8.appendToBuffer(text.data(), bytes) - text.constData());
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Calls read for each line. Lines end at LF or CR LF; a CR anywhere else is
// dropped from its line.
template <class ReadLine> void ForEachLine(const QString& text, const ReadLine& read) {
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(u'\n');
        const QStringView line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
        if (!line.contains(u'\r')) {
            if (!read(line))
                return;
            continue;
        }
        QString withoutCR = line.toString();
        withoutCR.remove(u'\r');
        if (!read(QStringView(withoutCR)))
            return;
    }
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

void ReadText(QByteArrayView bytes, TINIVisitor& visitor, bool inSection, bool inTable) {
    TLineReader reader(visitor, inSection, inTable);
    ForEachLine(DecodeText(bytes), [&reader](QStringView line) {
        if (line.startsWith(QChar(EndOfText)))
            return false;
        reader.Read(line);
        return true;
    });
}

} // namespace mINI

void TINI::ResetDocument() {
    sections.clear();
    fileName.clear();
}

void TINI::LoadText(QByteArrayView bytes) {
    struct Builder : TINIVisitor {
        TINI& document;
        explicit Builder(TINI& document) : document(document) {}
        void Section(QStringView name) override { document.AddSection(name.toString()); }
        void Key(QStringView key, QStringView value, int line) override {
            document.AddKey(document.SectionCount(), key.toString(), value.toString(), line);
        }
    } builder(*this);
    const bool inSection = !sections.isEmpty();
    const bool inTable =
        inSection && mGlobal::SameTextASCII(sections.last().name, QStringLiteral("Table"));
    mINI::ReadText(bytes, builder, inSection, inTable);
}

bool TINI::LoadDocument(const QString& path) {
    TBytes bytes;
    if (!mGlobal::ReadExistingFile(path, bytes))
        return false;
    LoadText(bytes.view());
    fileName = path;
    return true;
}

QByteArray TINI::ToBytes() const {
    qsizetype length = 0;
    for (const TINISection& section : sections) {
        length += section.name.size() + 6;
        for (const TINIEntry& entry : section.entries)
            length += entry.key.size() + entry.value.size() + 3;
    }
    QString text;
    text.reserve(length);
    for (const TINISection& section : sections) {
        text.append(u'[').append(section.name).append(u"]\r\n");
        for (const TINIEntry& entry : section.entries)
            text.append(entry.key).append(u'=').append(entry.value).append(u"\r\n");
        text.append(u"\r\n");
    }
    return text.toUtf8();
}

void TINI::SaveDocument(const QString& path) {
    mGlobal::WriteFileAtomically(path, ToBytes());
    fileName = path;
}

int TINI::FindSection(const QString& name) const {
    for (int i = 1; i <= SectionCount(); ++i) {
        if (mGlobal::SameTextASCII(sections[i - 1].name, name))
            return i;
    }
    return 0;
}

int TINI::FindKey(int section, const QString& key) const {
    for (int i = 1; i <= EntryCount(section); ++i) {
        if (mGlobal::SameTextASCII(KeyAt(section, i), key))
            return i;
    }
    return 0;
}

int TINI::EntryCount(int section) const {
    return sections[section - 1].EntryCount();
}

QString TINI::KeyAt(int section, int i) const {
    return i == 0 ? QString() : sections[section - 1].entries[i - 1].key;
}

QString TINI::ValueAt(int section, int i) const {
    return i == 0 ? QString() : sections[section - 1].entries[i - 1].value;
}

void TINI::AddSection(const QString& name) {
    sections.append(TINISection{name, {}});
}

void TINI::AddKey(int section, QString key, QString value, int line) {
    sections[section - 1].entries.append(TINIEntry{std::move(key), std::move(value), line});
}

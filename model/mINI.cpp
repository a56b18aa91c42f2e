#include "mINI.h"

#include "mGlobal.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr char16_t EndOfText = 26; // Ctrl+Z

bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

QString TrimmedLeft(const QString& line) {
    qsizetype start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    return line.mid(start);
}

QString TrimmedRight(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    return line.left(end);
}

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is skipped),
// Latin-1 otherwise, the code page of older exports.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Lines end at LF or CR LF; a CR not followed by LF is dropped from its line.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    QString line;
    for (QChar c : text) {
        if (c == u'\n') {
            lines.append(line);
            line.clear();
        } else if (c != u'\r') {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

void TINI::ResetDocument() {
    sections.clear();
    fileName.clear();
}

// A ";" starts a comment only at the start of a line. In the "Table" section
// a value keeps its trailing spaces; everywhere else the line is trimmed.
void TINI::ReadLine(const QString& rawLine) {
    QString line = TrimmedLeft(rawLine);
    if (line.startsWith(u';'))
        return;
    const bool inTable = !sections.isEmpty() &&
                         mGlobal::SameTextASCII(sections.last().name, QStringLiteral("Table"));
    if (!inTable || line.startsWith(u'['))
        line = TrimmedRight(line);
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        AddSection(close < 0 ? QString() : line.mid(1, close - 1));
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals >= 0 && !sections.isEmpty())
        AddKey(SectionCount(), line.left(equals), line.mid(equals + 1));
}

void TINI::LoadText(const QByteArray& bytes) {
    for (const QString& line : SplitLines(DecodeText(bytes))) {
        if (line.startsWith(QChar(EndOfText)))
            break;
        ReadLine(line);
    }
}

bool TINI::LoadDocument(const QString& path) {
    QFile file;
    if (!mGlobal::OpenExistingFile(file, path))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        mGlobal::RaiseInOutError(EIO);
    LoadText(bytes);
    fileName = path;
    return true;
}

QByteArray TINI::ToBytes() const {
    QString text;
    for (const TINISection& section : sections) {
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const TINIEntry& entry : section.entries)
            text += entry.key + u'=' + entry.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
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

void TINI::AddKey(int section, const QString& key, const QString& value) {
    sections[section - 1].entries.append(TINIEntry{key, value});
}

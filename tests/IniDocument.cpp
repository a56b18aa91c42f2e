/*
 * Holds an INI document in memory as a list of sections, each with its key/value entries, and uses
 * 1-based positions where 0 means none. LoadText sends bytes through mINI::ReadText with a visitor
 * that appends each section and puts each key under the section added last, so a second load adds
 * to what is already there. ToBytes writes everything back in order. TableToINI and TableFromINI
 * move a TCSF table into and out of this layout.
 */
#include "IniDocument.h"

#include "mCSF.h"
#include "mConvert.h"
#include "mGlobal.h"

void TINI::ResetDocument() {
    sections.clear();
    fileName.clear();
}

void TINI::LoadText(QByteArrayView bytes, TReadReport* report) {
    // SectionCount() is the 1-based position of the last section, so each key lands in the section
    // added most recently, the way the text was read.
    struct Builder : TINIVisitor {
        TINI& document;
        explicit Builder(TINI& document) : document(document) {}
        void Section(QStringView name) override { document.AddSection(name.toString()); }
        void Key(QStringView key, QStringView value, int line) override {
            document.AddKey(document.SectionCount(), key.toString(), value.toString(), line);
        }
    } builder(*this);
    // These tell the reader what an earlier load left open: whether any section exists, and
    // whether the last one is named "Table" in any ASCII letter case.
    const bool inSection = !sections.isEmpty();
    const bool inTable =
        inSection && mGlobal::SameTextASCII(sections.last().name, QStringLiteral("Table"));
    mINI::ReadText(bytes, builder, inSection, inTable, report);
}

// A missing file returns false with the document untouched; fileName changes only after a
// successful read.
bool TINI::LoadDocument(const QString& path) {
    TBytes bytes;
    if (!mGlobal::ReadExistingFile(path, bytes))
        return false;
    LoadText(bytes.view());
    fileName = path;
    return true;
}

// The length is counted first so the string is allocated once. Each section costs 6 characters
// ("[", "]", two CR LF) and each entry 3 ("=", CR LF). For example, "[Header]" holding
// "Language=9" costs 6+6 plus 8+1+3, which is 24.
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

// Letter case is ignored and the first match wins, so a later duplicate can be reached only by its
// position.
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

// Because position 0 gives empty text, a FindKey miss can be passed straight in: ValueAt(s,
// FindKey(s, k)) is empty when k is absent.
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

// Header is always section 1 and Table is section 2, which is why the AddKey calls use those fixed
// positions.
void TableToINI(const TCSF& table, TINI& document) {
    document.ResetDocument();
    document.AddSection(QStringLiteral("Header"));
    document.AddKey(1, QStringLiteral("Language"), QString::number(table.Language()));
    document.AddSection(QStringLiteral("Table"));
    for (int i = 1; i <= table.LabelCount(); ++i) {
        // Each line break is written as "|" (the shown CR LF form, taken whole).
        QString value = table.Value(i);
        value.replace(u'\n', u'|');
        // Names are taken as Latin-1 bytes, so the byte \xE9 in "Caf\xE9" becomes é.
        const QByteArrayView name = table.NameView(i);
        document.AddKey(2, QString::fromLatin1(name.data(), name.size()), std::move(value));
    }
}

// The document's sections and keys, in their order, as the text reader would
// hand them over.
bool TableFromINI(const TINI& document, TCSF& table) {
    // The table is emptied first, so it holds only what the document gives; whether that succeeded
    // is decided by Finish.
    table.ResetTable();
    mConvert::TTableImport import(table);
    for (int section = 1; section <= document.SectionCount(); ++section) {
        import.Section(document.SectionName(section));
        for (int i = 1; i <= document.EntryCount(section); ++i)
            import.Key(document.KeyAt(section, i), document.ValueAt(section, i),
                       document.LineAt(section, i));
    }
    return import.Finish(table);
}

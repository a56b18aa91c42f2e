/*
 * Moves a string table to and from the INI export layout. Export checks every name first, then
 * streams a Header section and one name=value line per entry through an atomic write, writing each
 * LF as "|". Import runs mINI::ReadText with a TTableImport visitor that notes the first Header
 * and first Table sections and gathers entries into a builder. Finish must come after all sections
 * and keys to turn them into the table. An import empties the target table before it reads
 * anything.
 */
#include "mConvert.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mINI.h"
#include "mReadReport.h"

namespace mConvert {

// The emptiness test keeps name[0] from being read on an empty name. The first byte is read
// unsigned, so bytes from 128 up pass; space and every control byte (0 to 32) are refused.
// Example: " Name" is refused for its leading 32, and "A=B" for its "=".
static bool INICanName(QByteArrayView name) {
    if (!name.isEmpty() &&
        (name[0] == '[' || name[0] == ';' || name[0] == '\x1A' || uchar(name[0]) <= 32))
        return false;
    return !name.contains('=') && !name.contains('\r') && !name.contains('\n');
}

QList<int> EntriesINICannotName(const TCSF& table) {
    QList<int> refused;
    // Labels are counted from 1, so the positions come out 1-based and ascending.
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (!INICanName(table.NameView(i)))
            refused.append(i);
    }
    return refused;
}

// Names the first few refused labels, in a form that shows blanks and line
// breaks.
static QString RefusedNamesMessage(const TCSF& table, const QList<int>& refused) {
    QStringList shown;
    // At most five names are shown; with 7 refused, five names follow and "..." is added, while
    // the count still reads 7.
    for (qsizetype i = 0; i < qMin<qsizetype>(refused.size(), 5); ++i) {
        const QByteArrayView name = table.NameView(refused[i]);
        QString text = mGlobal::Shortened(name);
        // CR, LF and Ctrl+Z become visible escapes; the quotes around each name keep a leading
        // blank visible.
        text.replace(u'\r', QStringLiteral("\\r"))
            .replace(u'\n', QStringLiteral("\\n"))
            .replace(QChar(0x1A), QStringLiteral("^Z"));
        shown.append(u'"' + text + u'"');
    }
    if (refused.size() > shown.size())
        shown.append(QStringLiteral("..."));
    return QStringLiteral("%1 label(s) cannot be exported to an INI file: in one, a name may not "
                          "start with \"[\", \";\", Ctrl+Z or a blank, nor hold \"=\" or a line "
                          "break, or it would not read back. Rename them first: %2")
        .arg(refused.size())
        .arg(shown.join(QStringLiteral(", ")));
}

void CheckINICanName(const TCSF& table) {
    const QList<int> refused = EntriesINICannotName(table);
    if (!refused.isEmpty())
        throw EConvertError(RefusedNamesMessage(table, refused));
}

void SaveTableAsINI(const TCSF& table, const QString& path) {
    // The check runs before the write starts, so a refused table leaves the file at path
    // untouched.
    CheckINICanName(table);
    mGlobal::WriteFileAtomically(path, [&table](const mGlobal::TPieceWriter& write) {
        mGlobal::TUtf8Pieces out(write);
        out << u"[Header]\r\nLanguage=" << QString::number(table.Language())
            << u"\r\n\r\n[Table]\r\n";
        for (int i = 1; i <= table.LabelCount(); ++i) {
            const QByteArrayView name = table.NameView(i);
            // Each name byte becomes one Latin-1 character, which keeps every byte value from 0 to
            // 255 as its own character.
            out << QString::fromLatin1(name.data(), name.size()) << u"=";
            // Each line break is written as "|".
            const QString value = table.Value(i);
            QStringView rest(value);
            // Each LF closes a piece that is followed by "|", and what follows the last LF is
            // written as is: "a\nb\nc" becomes "a|b|c", while CR is written unchanged.
            for (qsizetype end; (end = rest.indexOf(u'\n')) >= 0; rest = rest.mid(end + 1))
                out << rest.left(end) << u"|";
            out << rest << u"\r\n";
        }
        out << u"\r\n";
        out.Flush();
    });
}

// A name with characters beyond U+00FF would lose them; the table is
// emptied and the import refused.
static void CheckName(QStringView name, int line, TCSF& table) {
    // The test runs on UTF-16 units, and a surrogate unit is above 0xFF, so characters beyond
    // U+FFFF are refused as well.
    for (QChar c : name) {
        if (c.unicode() > 0xFF) {
            // The target is emptied before the throw, so the caller is not left with a partly
            // built table.
            table.ResetTable();
            throw EConvertError(
                QStringLiteral("Line %1: the label name \"%2\" holds characters beyond U+00FF, "
                               "which a label name cannot hold.")
                    .arg(line)
                    .arg(mGlobal::Shortened(name)));
        }
    }
}

// The first "Language" key of the first "Header" section and the entries of
// the first "Table" section, names and sections matched with ASCII letters
// folded.
TTableImport::TTableImport(TCSF& table, qsizetype textSize) : target(&table) {
    // A table takes about twice the bytes of its INI text, and more for
    // short lines; memory not written to costs nothing.
    entries.Reserve(3 * textSize + 1024);
}

void TTableImport::Section(QStringView name) {
    // Sections are numbered from 1 in file order. A header or body of 0 means none has matched
    // yet, so a later Header or Table section never replaces the first.
    ++section;
    if (header == 0 && mGlobal::SameTextASCII(name, u"header"))
        header = section;
    if (body == 0 && mGlobal::SameTextASCII(name, u"table"))
        body = section;
}

void TTableImport::Key(QStringView key, QStringView value, int line) {
    if (section == header && !hasLanguage && mGlobal::SameTextASCII(key, u"Language")) {
        language = value.toString();
        hasLanguage = true;
    }
    if (section == body) {
        CheckName(key, line, *target);
        scratch.resize(0);
        // scratch is reused for every entry; "a|b" is stored as "a\nb".
        scratch.append(value).replace(u'|', u'\n');
        entries.Add(key, scratch);
    }
}

bool TTableImport::Finish(TCSF& table) {
    // The table is emptied first, so it is empty on a false return and on the language error
    // alike.
    table.ResetTable();
    if (header == 0 || body == 0)
        return false;
    if (!hasLanguage)
        throw EConvertError(QStringLiteral("The [Header] section has no Language key: the "
                                           "table's language code, such as Language=0."));
    // A header with Language=0 gives language code 0.
    entries.MakeTable(mGlobal::StrToInt(language), table);
    return true;
}

bool TableFromINIText(QByteArrayView text, TCSF& table, TReadReport* report) {
    table.ResetTable();
    TTableImport import(table, text.size());
    TReadReport notes;
    // Notes go into a local report, so a text that proves to be no table leaves the caller's
    // report untouched.
    mINI::ReadText(text, import, false, false, &notes);
    if (!import.Finish(table))
        return false;
    if (report) {
        for (const QString& note : notes.Notes())
            report->Add(note);
    }
    return true;
}

bool LoadTableFromINI(const QString& path, TCSF& table, TReadReport* report) {
    TBytes bytes;
    // A false result leaves the table emptied, just like a text without the two sections.
    if (!mGlobal::ReadExistingFile(path, bytes)) {
        table.ResetTable();
        return false;
    }
    return TableFromINIText(bytes.view(), table, report);
}

} // namespace mConvert

// The commands on .str files of several languages: the languages a file
// holds, one of them as a table of its own, and a table's texts merged back.
#include "cCommon.h"

#include "mDocument.h"
#include "mGlobal.h"
#include "mPairing.h"
#include "mReadReport.h"
#include "mSTRFile.h"

namespace {

const TTableFormat& StrFormat() {
    // The .str format; the checks below compare formats against it by address.
    return *mFormats::ByName(QStringLiteral("str"));
}

void RefuseOtherThanStr(const QString& path) {
    // Decided from the path alone, so a file of another format is refused before anything is read.
    if (&mFormats::DocumentFormatOf(path) != &StrFormat())
        Refuse(QStringLiteral("%1: not a .str file; only a .str file holds several languages.")
                   .arg(mGlobal::FileNamePart(path)));
}

void RefuseOneLanguage(const QList<QByteArray>& codes, const QString& path) {
    // No language codes means the file holds a single language, which these commands have nothing
    // to do with.
    if (codes.isEmpty())
        Refuse(QStringLiteral("%1 has one language: no line of its blocks starts with a "
                              "language code such as `US:`.")
                   .arg(mGlobal::FileNamePart(path)));
}

// The .str file at path read as a document, refused when it is not one or
// holds one language only.
void LoadLanguages(TCsfDocument& document, const QString& path) {
    // The path is checked before reading, and the language count only after loading, since it
    // comes from the document.
    RefuseOtherThanStr(path);
    LoadDocumentIn(document, path, StrFormat());
    RefuseOneLanguage(document.Languages(), path);
}

int LanguageNamed(const QList<QByteArray>& languages, const QString& code) {
    // The code is matched byte for byte; asking for FR in a file with US and DE refuses with "The
    // file has no language FR; it has US, DE."
    const int k = int(languages.indexOf(code.toLatin1()));
    if (k < 0)
        Refuse(QStringLiteral("The file has no language %1; it has %2.")
                   .arg(code, QString::fromLatin1(languages.join(", "))));
    return k;
}

int Languages(const TArguments& args) {
    TCsfDocument document;
    LoadLanguages(document, args.Positional()[0]);
    QString text;
    // One line per language: its code, a tab, and the labels that have a line in it.
    for (int k = 0; k < document.Languages().size(); ++k)
        text += QStringLiteral("%1\t%2\n")
                    .arg(QString::fromLatin1(document.Languages()[k]))
                    .arg(mSTRFile::CountWithString(document.LanguageTable(k)));
    WriteOut(text);
    return Success;
}

// The labels with a line in the language, each entry whole (its speech
// name kept), under the game's id for the language.
TCSF LanguageAlone(const TCSF& language, const QByteArray& code) {
    TCSF alone;
    alone.NewTable(mSTRFile::LanguageIdOf(code));
    // Labels are numbered from 1 here, so the loop runs 1 to LabelCount inclusive.
    for (int i = 1; i <= language.LabelCount(); ++i) {
        if (language.StringCountOf(i) < 1)
            continue;
        alone.AddEntry(language.GetName(i), QString());
        // The entry was just added last, so LabelCount is its number; the whole entry then
        // replaces the empty text.
        alone.SetEntry(alone.LabelCount(), language.Entry(i));
    }
    return alone;
}

// Only the language taken out is decoded: the file is read for it alone.
int Split(const TArguments& args) {
    const QString path = args.Positional()[0];
    RefuseOtherThanStr(path);
    TStrFile file;
    TReadReport report;
    // The language code passed here limits decoding to that one language.
    if (!mSTRFile::Load(path, file, &report, args.Positional()[1].toLatin1()))
        throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    // Notes from reading are shown before any refusal below.
    TellNotes(path, report);
    // Checked before the lookup, so a one-language file gets its own message instead of "no
    // language".
    RefuseOneLanguage(file.codes, path);
    const int k = LanguageNamed(file.codes, args.Positional()[1]);
    const QString out = args.Positional()[2];
    // The output format comes from OUT's extension; an unknown one is refused with the list of
    // format names.
    const TTableFormat* to = mFormats::ByPath(out);
    if (!to)
        Refuse(QStringLiteral("%1: the extension names no format (%2).")
                   .arg(mGlobal::FileNamePart(out),
                        mFormats::NamesText(QStringLiteral(", "), QStringLiteral(" or "))),
               WrongUsage);
    // The same k indexes the tables and the codes.
    TCSF table = LanguageAlone(file.tables[size_t(k)], file.codes[k]);
    // A format without a language code takes the texts without one.
    if (!to->Limits().keepsLanguage && !to->Limits().holdsEverything)
        table.language = 0;
    // Runs before Write, so OUT is written only once CheckLosses returns.
    CheckLosses(args, table, *to);
    to->Write(table, out);
    return Success;
}

int Merge(const TArguments& args) {
    TCsfDocument document;
    LoadLanguages(document, args.Positional()[0]);
    // Table() and the imports below then work on this language.
    document.ShowLanguage(LanguageNamed(document.Languages(), args.Positional()[1]));
    const QString tablePath = args.Positional()[2];
    const TTableFormat* from = mFormats::ByPath(tablePath);
    if (!from)
        Refuse(QStringLiteral("%1: the extension names no format.")
                   .arg(mGlobal::FileNamePart(tablePath)),
               WrongUsage);
    const mTableFiles::TValues values = ReadValues(tablePath, *from, args.Has(UseFuzzy));
    const QString out = args.Positional()[3];
    // Checked only after the table has been read.
    if (&mFormats::DocumentFormatOf(out) != &StrFormat())
        Refuse(QStringLiteral("%1: merge writes a .str file.").arg(mGlobal::FileNamePart(out)),
               WrongUsage);
    // Counted before the imports and appends, so Kept below counts only labels the file already
    // had.
    const int labels = document.Table().LabelCount();
    QList<QByteArray> names;
    names.reserve(values.entries.size());
    for (const TCsfDocument::TImported& value : values.entries)
        names.append(value.label);
    // Gives one position per name, in the order of names; a position above zero means the label
    // exists in the document.
    const std::vector<int> positions = TPairing::EntriesNamed(document.Table(), names);
    QList<TCsfDocument::TImported> found;
    QList<std::pair<QByteArray, QString>> added;
    for (qsizetype i = 0; i < values.entries.size(); ++i) {
        // Known labels have their text replaced; the rest become new labels at the end.
        if (positions[size_t(i)] > 0)
            found.append(values.entries[i]);
        else
            added.append({values.entries[i].label, values.entries[i].value});
    }
    int changed = 0;
    document.ImportValues(found, &changed);
    document.AppendAll(added);
    // In the .str type the file opened in (one byte a character for a
    // Latin-1 file), so that its own bytes are kept.
    document.SaveAs(out, document.Format());
    // With 100 labels and 10 values, 8 of them known (3 differing) and 2 new: Changed 3, Unchanged
    // 5, Added 2, Kept 92.
    WriteOut(QStringLiteral("Changed: %1\nUnchanged: %2\nAdded: %3\nKept: %4\n")
                 .arg(changed)
                 .arg(found.size() - changed)
                 .arg(added.size())
                 .arg(labels - found.size()));
    return Success;
}

} // namespace

// A .str file is copied through its document: byte for byte.
int CopyStr(const QString& in, const QString& out) {
    // Reached from Copy when the input is a .str file; a .str output is required, so other formats
    // go through convert.
    if (&mFormats::DocumentFormatOf(out) != &StrFormat())
        Refuse(QStringLiteral("%1: copy writes a .str file to a .str file; convert writes "
                              "another format.")
                   .arg(mGlobal::FileNamePart(out)),
               WrongUsage);
    TCsfDocument document;
    LoadDocumentIn(document, in, StrFormat());
    // Saved in the type it was opened in, so the file's own bytes stay as they were.
    document.SaveAs(out, document.Format());
    return Success;
}

void AddLanguageCommands(std::vector<TCommand>& commands) {
    // languages takes one file, split three arguments with --allow-loss, merge four with
    // --use-fuzzy.
    commands.push_back({QStringLiteral("languages"),
                        QStringLiteral("languages FILE.str"),
                        QStringLiteral("the languages of a .str file of several, one a line: "
                                       "code, tab, labels with a line in it"),
                        QStringLiteral("verbatel-cli languages generals.str"),
                        1,
                        1,
                        {},
                        {},
                        Languages});
    commands.push_back({QStringLiteral("split"),
                        QStringLiteral("split FILE.str LANG OUT"),
                        QStringLiteral("one language of a .str file of several as a table in "
                                       "OUT's format (--allow-loss)"),
                        QStringLiteral("verbatel-cli split generals.str DE german.csf"),
                        3,
                        3,
                        {AllowLoss},
                        {},
                        Split});
    commands.push_back({QStringLiteral("merge"),
                        QStringLiteral("merge FILE.str LANG TABLE OUT.str"),
                        QStringLiteral("FILE with LANG's texts taken from TABLE, every other "
                                       "byte kept; the counts (--use-fuzzy)"),
                        QStringLiteral("verbatel-cli merge generals.str DE german.csf new.str"),
                        4,
                        4,
                        {UseFuzzy},
                        {},
                        Merge});
}

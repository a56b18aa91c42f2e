// The commands that move tables between formats and compare them: convert,
// diff, update and import.
#include "cCommon.h"

#include "mDocument.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mMemory.h"
#include "mSidecar.h"
#include "mStates.h"
#include "mTableFiles.h"

#include <QFileInfo>

namespace {

// The format an option names, else the file's extension's; .csf when a
// table to read has none the program knows.
const TTableFormat& FormatFor(const TArguments& args, const QString& option, const QString& path,
                              bool required) {
    // Callers pass QString() as the option when none applies; given only holds arguments that
    // start with "--", so the lookup finds nothing and the extension decides.
    const QString named = args.Value(option);
    if (!named.isEmpty()) {
        const TTableFormat* format = mFormats::ByName(named);
        // An unknown format name is a usage error (code 2), and the message lists the names the
        // program knows.
        if (!format)
            Refuse(
                QStringLiteral("Unknown format \"%1\": %2")
                    .arg(named, mFormats::NamesText(QStringLiteral(", "), QStringLiteral(" or "))),
                WrongUsage);
        return *format;
    }
    const TTableFormat* format = mFormats::ByPath(path);
    // When the format is required, an unknown extension is refused; otherwise the file is read as
    // .csf, so "table.dat" is read as a .csf table.
    if (!format && required)
        Refuse(QStringLiteral("Cannot tell the format of %1 from its extension: give %2")
                   .arg(path, option),
               WrongUsage);
    return format ? *format : mFormats::Csf();
}

const QString ForGame = QStringLiteral("--for-game");

// --for-game: the game's one-byte .str, else the format --to names or the
// file's extension gives.
const TTableFormat& OutFormat(const TArguments& args, const QString& out) {
    // Without --for-game, the output format comes from --to or from the output's extension, and
    // one of them must decide it.
    if (!args.Has(ForGame))
        return FormatFor(args, QStringLiteral("--to"), out, true);
    // Giving --for-game together with --to is refused as a usage error.
    if (!args.Value(QStringLiteral("--to")).isEmpty())
        Refuse(QStringLiteral("Give either --to or %1").arg(ForGame), WrongUsage);
    return *mFormats::ByName(QStringLiteral("gamestr"));
}

int Convert(const TArguments& args) {
    const QString in = args.Positional()[0];
    const QString out = args.Positional()[1];
    // Both formats are resolved before anything is read, so a bad option is refused before any
    // file is touched.
    const TTableFormat& from = FormatFor(args, QStringLiteral("--from"), in, true);
    const TTableFormat& to = OutFormat(args, out);
    TCSF table;
    LoadTableIn(table, in, from, args.Has(UseFuzzy));
    // A reference gives PO files their source texts and CSV files their
    // reference column.
    const QString referencePath = args.Value(QStringLiteral("--reference"));
    // The reference file is read in the format of its own extension, falling back to .csf, and its
    // fuzzy translations are never taken.
    TCSF reference;
    if (!referencePath.isEmpty())
        LoadTableIn(reference, referencePath, FormatFor(args, QString(), referencePath, false));
    // Losses are checked against the output format before Write, so a refused conversion does not
    // reach the write.
    CheckLosses(args, table, to);
    // The reference pointer is null when no --reference was given.
    to.Write(table, out, {referencePath.isEmpty() ? nullptr : &reference, nullptr, {}});
    return Success;
}

// A value on one line: line breaks, tabs, quotes and backslashes escaped.
QString Quoted(const QString& value) {
    QString text = value;
    // Backslashes are doubled first so the backslashes added by the later escapes are not doubled
    // again: a value holding a, a newline and b becomes "a\nb".
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
    return u'"' + text + u'"';
}

QString NameText(const TCSF& table, int i) {
    // Each byte of the name becomes one character, decoded as Latin-1.
    const QByteArrayView name = table.NameView(i);
    return QString::fromLatin1(name.data(), name.size());
}

int Diff(const TArguments& args) {
    TCSF a;
    TCSF b;
    // Trouble is exit code 2, as diff(1) has it.
    try {
        LoadTableIn(a, args.Positional()[0],
                    FormatFor(args, QString(), args.Positional()[0], false), args.Has(UseFuzzy));
        LoadTableIn(b, args.Positional()[1],
                    FormatFor(args, QString(), args.Positional()[1], false), args.Has(UseFuzzy));
    } catch (const Refusal& refusal) {
        Refuse(refusal.message, WrongUsage);
    } catch (const EError& error) {
        Refuse(error.Message(), WrongUsage);
    }
    const bool namesOnly = args.Has(QStringLiteral("--names-only"));
    TReferenceMatch match;
    // Matches B's labels to A's; ReferenceOf gives A's index, or 0 when there is none, and Missing
    // lists A's labels that no label of B matched.
    match.Match(b, a);
    QString out;
    QString oldValue;
    QString newValue;
    int differences = 0;
    // Output follows B's order, with "~" for a changed value and "+" for a new label; labels only
    // in A follow as "-" lines. An example line is ~ NAME "old" -> "new".
    for (int i = 1; i <= b.LabelCount(); ++i) {
        const int old = match.ReferenceOf(i);
        b.ValueInto(i, newValue);
        if (old > 0) {
            a.ValueInto(old, oldValue);
            if (oldValue == newValue)
                continue;
            out += QStringLiteral("~ ") + NameText(b, i);
            if (!namesOnly)
                out += u' ' + Quoted(oldValue) + QStringLiteral(" -> ") + Quoted(newValue);
        } else {
            out += QStringLiteral("+ ") + NameText(b, i);
            if (!namesOnly)
                out += u' ' + Quoted(newValue);
        }
        out += u'\n';
        ++differences;
    }
    for (int old : match.Missing()) {
        out += QStringLiteral("- ") + NameText(a, old);
        if (!namesOnly)
            out += u' ' + Quoted(a.Value(old));
        out += u'\n';
        ++differences;
    }
    WriteOut(out);
    // Exit 0 when the tables match and 1 (Refused) when they differ.
    return differences == 0 ? Success : Refused;
}

int Update(const TArguments& args) {
    const QString translationPath = args.Positional()[0];
    const QString referencePath = args.Positional()[1];
    const QString out = args.Positional()[2];
    TCSF translation;
    TCSF reference;
    LoadTableIn(translation, translationPath, FormatFor(args, QString(), translationPath, false),
                args.Has(UseFuzzy));
    LoadTableIn(reference, referencePath, FormatFor(args, QString(), referencePath, false));
    const TTableFormat& to = FormatFor(args, QStringLiteral("--to"), out, true);
    TReferenceMatch match;
    // The translation's labels that have no reference label are collected into onlyHere before any
    // labels are added.
    match.Match(translation, reference);
    QList<int> onlyHere;
    for (int i = 1; i <= translation.LabelCount(); ++i) {
        if (match.ReferenceOf(i) == 0)
            onlyHere.append(i);
    }
    const bool fill = args.Has(QStringLiteral("--fill"));
    const bool fillKnown = args.Has(QStringLiteral("--fill-known"));
    // A label gets the translation its reference text already has here when
    // all of them agree; the others are left empty or get the reference's text.
    const QHash<QString, QString> known =
        fillKnown ? mMemory::KnownTranslations(translation, reference, match)
                  : QHash<QString, QString>();
    TMarks filled;
    int knownCount = 0;
    // Each reference label that the translation lacks is appended. QHash::value returns a null
    // QString for a text that is not in known, so only those texts fall through to the text under
    // --fill or to an empty value.
    for (int r : match.Missing()) {
        const QString text = reference.Value(r);
        const QString translated = known.value(text);
        if (!translated.isNull()) {
            translation.AddEntry(reference.GetName(r), translated);
            filled.SetFilled(reference.GetName(r), translated);
            ++knownCount;
            continue;
        }
        translation.AddEntry(reference.GetName(r), fill ? text : QString());
    }
    const bool prune = args.Has(QStringLiteral("--prune"));
    // --prune deletes the labels found only in the translation after the missing ones have been
    // added.
    if (prune)
        translation.DeleteEntries(onlyHere);
    CheckLosses(args, translation, to);
    to.Write(translation, out);
    // The marks file next to OUT is loaded, the labels filled from known translations are merged
    // into it, and it is saved again; nothing is done when no label was filled that way.
    if (knownCount > 0) { // remembered as filled, for review
        const QString marksPath = mSidecar::PathFor(out);
        TMarks marks = mSidecar::Load(marksPath);
        for (const auto& [label, text] : filled.Filled())
            marks.SetFilled(label, text);
        mSidecar::Save(marksPath, marks);
    }
    // "Added" counts every missing label. With --fill-known it is split further: 10 missing and 4
    // known without --fill print "Known translations: 4" and "Left empty: 6".
    QString counts = QStringLiteral("Added: %1\n").arg(match.Missing().size());
    if (fillKnown)
        counts += QStringLiteral("Known translations: %1\n%2: %3\n")
                      .arg(knownCount)
                      .arg(fill ? QStringLiteral("Reference texts") : QStringLiteral("Left empty"))
                      .arg(match.Missing().size() - knownCount);
    WriteOut(counts + QStringLiteral("%1: %2\nLabels: %3\n")
                          .arg(prune ? QStringLiteral("Removed") : QStringLiteral("Kept only here"))
                          .arg(onlyHere.size())
                          .arg(translation.LabelCount()));
    return Success;
}

// The values another file gives go into the entries they stand for, the nth
// value of a label into the nth entry of it; every other byte stays.
int Import(const TArguments& args) {
    const QString tablePath = args.Positional()[0];
    const QString valuesPath = args.Positional()[1];
    const QString out = args.Positional()[2];
    TCsfDocument document;
    LoadDocumentIn(document, tablePath, FormatFor(args, QString(), tablePath, false),
                   args.Has(UseFuzzy));
    const mTableFiles::TValues values =
        ReadValues(valuesPath, FormatFor(args, QStringLiteral("--from"), valuesPath, false),
                   args.Has(UseFuzzy));
    // A table written in a type of its own format stays in its type and form.
    const TTableFormat& named = FormatFor(args, QStringLiteral("--to"), out, true);
    // Without --to, when the output extension names a format with the same extensions as the
    // loaded document's, the document's own format is kept, with its type and form, in place of
    // the generic one.
    const bool own = args.Value(QStringLiteral("--to")).isEmpty() &&
                     named.Extensions() == document.Format().Extensions();
    const TTableFormat& to = own ? document.Format() : named;
    int changed = 0;
    // ImportValues sets changed and returns the labels of the values file that the table lacks.
    const QList<QByteArray> notFound = document.ImportValues(values.entries, &changed);
    CheckLosses(args, document.Table(), to);
    document.SaveAs(out, to);
    // Labels that were not found are listed in shortened form on standard error only after the
    // output has been saved.
    for (const QByteArray& label : notFound)
        WriteError(QStringLiteral("Not in the table: %1").arg(mGlobal::Shortened(label)));
    WriteOut(QStringLiteral("Changed: %1\nNot found: %2\n").arg(changed).arg(notFound.size()));
    return Success;
}

} // namespace

void AddFormatCommands(std::vector<TCommand>& commands) {
    // The format names are joined with "|" for the convert summary.
    const QString names = mFormats::NamesText(QStringLiteral("|"), QStringLiteral("|"));
    commands.push_back(
        {QStringLiteral("convert"),
         QStringLiteral("convert IN OUT"),
         QStringLiteral("any table format to any other, by extension (--from/--to %1, "
                        "--for-game: a .str of one byte a character, as the game reads it, "
                        "--allow-loss, --reference TABLE, --use-fuzzy)")
             .arg(names),
         QStringLiteral("verbatel-cli convert generals.csf generals.str --for-game"),
         2,
         2,
         {AllowLoss, UseFuzzy, ForGame},
         {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--reference")},
         Convert});
    commands.push_back({QStringLiteral("diff"),
                        QStringLiteral("diff A B"),
                        QStringLiteral("labels added, removed, changed from A to B (--names-only, "
                                       "--use-fuzzy); exit 0 same, 1 different, 2 trouble"),
                        QStringLiteral("verbatel-cli diff old.csf new.csf"),
                        2,
                        2,
                        {QStringLiteral("--names-only"), UseFuzzy},
                        {},
                        Diff});
    // update requires exactly three positional arguments; only --to takes a value, and the output
    // format must be decidable from it or from OUT's extension.
    commands.push_back(
        {QStringLiteral("update"),
         QStringLiteral("update TRANSLATION REFERENCE OUT"),
         QStringLiteral("adds the reference's missing labels (--fill: with its text; "
                        "--fill-known: with the translation its text already has here when all "
                        "agree, remembered as filled in OUT's marks file; --prune: drops labels "
                        "only the translation has; --use-fuzzy)"),
         QStringLiteral("verbatel-cli update german.csf english.csf german-new.csf"),
         3,
         3,
         {QStringLiteral("--fill"), QStringLiteral("--fill-known"), QStringLiteral("--prune"),
          AllowLoss, UseFuzzy},
         {QStringLiteral("--to")},
         Update});
    commands.push_back(
        {QStringLiteral("import"),
         QStringLiteral("import TABLE VALUES OUT"),
         QStringLiteral("the values VALUES (any format) gives the labels of TABLE, the nth of a "
                        "label to its nth entry, every other byte kept; labels not found are "
                        "listed (--from, --to, --allow-loss, --use-fuzzy)"),
         QStringLiteral("verbatel-cli import german.csf german.po german-new.csf"),
         3,
         3,
         {AllowLoss, UseFuzzy},
         {QStringLiteral("--from"), QStringLiteral("--to")},
         Import});
}

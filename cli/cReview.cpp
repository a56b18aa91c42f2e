// The commands that review a translation: its problems, and how far it has
// come against the reference.
#include "cCommon.h"

#include "mChecks.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mSidecar.h"
#include "mSpelling.h"
#include "mStates.h"

#include <new>

namespace {

// A table the command cannot read is a wrong use of it (exit 2), so that a
// build script tells a broken input from a table with problems (exit 1).
void LoadInput(TCSF& table, const QString& path) {
    try {
        mFormats::Csf().Read(path, table);
    } catch (const EError& error) {
        Refuse(QStringLiteral("%1: %2").arg(path, error.Message()), WrongUsage);
    } catch (const std::bad_alloc&) {
        Refuse(QStringLiteral("%1: %2").arg(path, QLatin1String(mGlobal::NotEnoughMemoryMessage)),
               WrongUsage);
    }
}

TMarks LoadMarks(const QString& tablePath) {
    try {
        return mSidecar::Load(mSidecar::PathFor(tablePath));
    } catch (const EError& error) {
        Refuse(error.Message(), WrongUsage);
    }
}

// A field as stored, with control bytes as \xHH and a backslash doubled, so
// that a line always holds three fields.
QByteArray Printable(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (const char c : field) {
        const uchar byte = uchar(c);
        if (c == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// Loads the table and the reference (when there is one) at the same time,
// each with its index by name, which the match and the checks look names
// up in; a table that cannot be read is refused before its reference.
void LoadBoth(TCSF& table, const QString& tablePath, TCSF* reference,
              const QString& referencePath) {
    mFormats::Csf();
    mGlobal::RunOnThreads(reference ? 2 : 1, [&](unsigned worker) {
        TCSF& loaded = worker == 0 ? table : *reference;
        LoadInput(loaded, worker == 0 ? tablePath : referencePath);
        loaded.IndexSome(loaded.LabelCount());
    });
}

int Check(const TArguments& args) {
    TCSF table, reference;
    const bool withReference = args.Has(QStringLiteral("--reference"));
    LoadBoth(table, args.Positional()[0], withReference ? &reference : nullptr,
             args.Value(QStringLiteral("--reference")));
    TReferenceMatch match;
    if (withReference)
        match.Match(table, reference);
    QList<mChecks::TProblem> problems = mChecks::CheckTable(
        table, withReference ? &reference : nullptr, withReference ? &match : nullptr);
    if (args.Has(QStringLiteral("--spelling"))) {
        const QString name = args.Value(QStringLiteral("--spelling"));
        TSpeller speller;
        if (!speller.Open(mSpelling::DictionaryNamed(name)))
            Refuse(QStringLiteral("No dictionary %1 (looked in %2)")
                       .arg(name, mSpelling::DictionaryFolders().join(QStringLiteral(", "))),
                   WrongUsage);
        problems.append(mChecks::CheckSpelling(table, speller));
        mChecks::SortProblems(problems);
    }
    // With --errors a build stops on errors alone: warnings are neither listed nor counted.
    // Information (spelling) is listed and never counted.
    const bool errorsOnly = args.Has(QStringLiteral("--errors"));
    QByteArray out;
    int listed = 0;
    for (const mChecks::TProblem& problem : problems) {
        if (errorsOnly && mChecks::SeverityOf(problem.kind) != TSeverity::Error)
            continue;
        out += Printable(problem.label) + '\t' + QByteArray(mChecks::InfoOf(problem.kind).name) +
               '\t' + Printable(problem.detail.toUtf8()) + '\n';
        if (mChecks::SeverityOf(problem.kind) != TSeverity::Info)
            ++listed;
    }
    WriteOut(out);
    return listed == 0 ? Success : Refused;
}

int Stats(const TArguments& args) {
    if (!args.Has(QStringLiteral("--reference")))
        Refuse("stats needs --reference REF", WrongUsage);
    TCSF table, reference;
    LoadInput(table, args.Positional()[0]);
    LoadInput(reference, args.Value(QStringLiteral("--reference")));
    const TMarks marks = LoadMarks(args.Positional()[0]);
    TReferenceMatch match;
    match.Match(table, reference);
    const TStateCounts counts = mStates::CountStates(table, reference, match, marks);
    WriteOut(QStringLiteral("Translated: %1\nUntranslated: %2\nMissing: %3\nOnly here: %4\n%5\n")
                 .arg(counts.translated)
                 .arg(counts.untranslated)
                 .arg(counts.missing)
                 .arg(counts.onlyHere)
                 .arg(mStates::ProgressText(counts)));
    return Success;
}

} // namespace

void AddReviewCommands(std::vector<TCommand>& commands) {
    commands.push_back({QStringLiteral("check"),
                        QStringLiteral("check TABLE.csf [--reference REF.csf] [--errors]"),
                        QStringLiteral("problems, one a line: LABEL, kind, detail; exit 1 if any "
                                       "but spelling; --errors: errors only, warnings left out; "
                                       "--spelling LANG: words a dictionary (de_DE, or its path "
                                       "without .aff) does not know"),
                        QStringLiteral("verbatel-cli check german.csf --reference english.csf"),
                        1,
                        1,
                        {QStringLiteral("--errors")},
                        {QStringLiteral("--reference"), QStringLiteral("--spelling")},
                        Check});
    commands.push_back({QStringLiteral("stats"),
                        QStringLiteral("stats TABLE.csf --reference REF.csf"),
                        QStringLiteral("labels translated, untranslated, missing, only here"),
                        QStringLiteral("verbatel-cli stats german.csf --reference english.csf"),
                        1,
                        1,
                        {},
                        {QStringLiteral("--reference")},
                        Stats});
}

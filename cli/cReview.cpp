// The commands that review a translation: its problems, and how far it has
// come against the reference.
#include "cCommon.h"

#include "mChecks.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mSidecar.h"
#include "mSpelling.h"
#include "mStates.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// A table the command cannot read is a wrong use of it (exit 2), so that a
// build script tells a broken input from a table with problems (exit 1).
// mapped: for a look at the table alone (check), which tells afterwards
// whether the file changed meanwhile (RefuseChanged).
void LoadInput(TCSF& table, const QString& path, bool mapped = false) {
    try {
        if (!mapped)
            mFormats::Csf().Read(path, table);
        else if (!table.MapFromFile(path))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::InvalidCsfMessage));
    } catch (const EError& error) {
        Refuse(QStringLiteral("%1: %2").arg(path, error.Message()), WrongUsage);
    } catch (const std::bad_alloc&) {
        Refuse(QStringLiteral("%1: %2").arg(path, QLatin1String(mGlobal::NotEnoughMemoryMessage)),
               WrongUsage);
    }
}

void RefuseChanged(const TCSF& table, const QString& path) {
    if (!table.SourceUnchanged())
        Refuse(QStringLiteral("%1: %2").arg(path, QLatin1String(mGlobal::ChangedWhileReadMessage)),
               WrongUsage);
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
void AppendPrintable(QByteArray& out, QByteArrayView field) {
    const auto plain = [](char c) {
        const uchar byte = uchar(c);
        return c != '\\' && byte >= 0x20 && byte != 0x7F;
    };
    if (std::all_of(field.begin(), field.end(), plain)) {
        out += field;
        return;
    }
    for (const char c : field) {
        const uchar byte = uchar(c);
        if (c == '\\')
            out += "\\\\";
        else if (!plain(c))
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
}

// The lines of the problems (with errorsOnly, of the errors alone) and how
// many of them count: information (spelling) is listed and never counted.
struct TLines {
    QByteArray text;
    int counted = 0;
};

TLines LinesOf(const QList<mChecks::TProblem>& problems, qsizetype from, qsizetype to,
               bool errorsOnly) {
    TLines lines;
    for (qsizetype i = from; i < to; ++i) {
        const mChecks::TProblem& problem = problems[i];
        if (errorsOnly && mChecks::SeverityOf(problem.kind) != TSeverity::Error)
            continue;
        AppendPrintable(lines.text, problem.label);
        lines.text += '\t';
        lines.text += mChecks::InfoOf(problem.kind).name;
        lines.text += '\t';
        AppendPrintable(lines.text, problem.detail.toUtf8());
        lines.text += '\n';
        if (mChecks::SeverityOf(problem.kind) != TSeverity::Info)
            ++lines.counted;
    }
    return lines;
}

// The same for many problems, in slices on several threads.
TLines LinesOf(const QList<mChecks::TProblem>& problems, bool errorsOnly) {
    constexpr qsizetype ProblemsPerSlice = 8192;
    std::vector<TLines> slices(size_t(mGlobal::SliceCount(problems.size(), ProblemsPerSlice)));
    mGlobal::ForEachSlice(problems.size(), ProblemsPerSlice,
                          mGlobal::ThreadsFor(problems.size(), 2 * ProblemsPerSlice),
                          [&](qsizetype from, qsizetype to, qsizetype slice) {
                              slices[size_t(slice)] = LinesOf(problems, from, to, errorsOnly);
                          });
    TLines all;
    qsizetype size = 0;
    for (const TLines& slice : slices)
        size += slice.text.size();
    all.text.reserve(size);
    for (TLines& slice : slices) {
        all.text += slice.text;
        all.counted += slice.counted;
        slice = TLines();
    }
    return all;
}

// Loads the table and the reference (when there is one) at the same time,
// each with its index by name, which the match and the checks look names
// up in; a table that cannot be read is refused before its reference.
void LoadBoth(TCSF& table, const QString& tablePath, TCSF* reference,
              const QString& referencePath) {
    mFormats::Csf();
    mGlobal::RunOnThreads(reference ? 2 : 1, [&](unsigned worker) {
        TCSF& loaded = worker == 0 ? table : *reference;
        LoadInput(loaded, worker == 0 ? tablePath : referencePath, true);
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
    const TLines lines = LinesOf(problems, args.Has(QStringLiteral("--errors")));
    RefuseChanged(table, args.Positional()[0]);
    if (withReference)
        RefuseChanged(reference, args.Value(QStringLiteral("--reference")));
    WriteOut(lines.text);
    return lines.counted == 0 ? Success : Refused;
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

/*
 * Gives the CLI commands their shared helpers: refusals thrown as Refusal values that carry an
 * exit code, checked writes to standard output, unchecked lines on standard error, table loading,
 * the loss check and TArguments. The table and document loaders pass their TReadReport through
 * TellRead, so fuzzy entries, left-out content and notes are reported the same way for every
 * command. CheckLosses refuses by throwing, so the commands call it before writing their output.
 */
#include "cCommon.h"

#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mPO.h"
#include "mReadReport.h"
#include "mTableFiles.h"

#include <QTextStream>
#include <cerrno>
#include <cstdio>

// The bytes are decoded as UTF-8; both overloads throw instead of returning.
void Refuse(const char* message, int code) {
    throw Refusal{QString::fromUtf8(message), code};
}

void Refuse(const QString& message, int code) {
    throw Refusal{message, code};
}

void WriteOut(const QString& text) {
    WriteOut(text.toUtf8());
}

void WriteOut(const QByteArray& bytes) {
    // A short write and a failing flush both refuse, with exit code 2. errno is read at once so
    // the message names the cause, and flushing on every call makes the write that failed be the
    // one that reports it.
    if (fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        fflush(stdout) != 0)
        Refuse(QStringLiteral("Cannot write to standard output: %1")
                   .arg(mGlobal::PlatformMessage(errno)),
               WrongUsage);
}

void WriteError(const QString& text) {
    // Standard error is not checked; each call uses a new stream, which flushes when it is
    // destroyed.
    QTextStream(stderr) << text << "\n";
}

void TellNotes(const QString& file, const TReadReport& report) {
    for (const QString& line : report.Lines(file))
        WriteError(line);
}

void LoadTable(TCSF& table, const QString& path, qint64 offset, qint64 size) {
    mFormats::Csf().ReadPart(path, offset, size, table);
}

const QString AllowLoss = QStringLiteral("--allow-loss");

const QString UseFuzzy = QStringLiteral("--use-fuzzy");

namespace {

// Tells on standard error what a file held that the table did not take, and
// the notes of the read.
void TellRead(const QString& path, const TReadReport& report, bool useFuzzy) {
    const TLeftOut& leftOut = report.LeftOut();
    // The fuzzy notice appears only when fuzzy translations were not taken as translated.
    if (leftOut.fuzzy > 0 && !useFuzzy)
        TellFuzzyLeft(path, leftOut.fuzzy);
    for (const QString& line : mTableFiles::LeftOutLines(path, leftOut))
        WriteError(line);
    TellNotes(path, report);
}

} // namespace

void TellFuzzyLeft(const QString& path, int fuzzy) {
    WriteError(QStringLiteral("%1 fuzzy translation(s) in %2 were read as untranslated; give %3 "
                              "to take them.")
                   .arg(fuzzy)
                   .arg(mGlobal::FileNamePart(path), UseFuzzy));
}

void LoadTableIn(TCSF& table, const QString& path, const TTableFormat& format, bool useFuzzy) {
    TReadReport report;
    format.Read(path, table, {useFuzzy}, &report);
    TellRead(path, report, useFuzzy);
}

void LoadDocumentIn(TCsfDocument& document, const QString& path, const TTableFormat& format,
                    bool useFuzzy) {
    TReadReport report;
    document.LoadFile(path, format, &report, {useFuzzy});
    TellRead(path, report, useFuzzy);
}

mTableFiles::TValues ReadValues(const QString& path, const TTableFormat& format, bool useFuzzy) {
    mTableFiles::TValues values = mTableFiles::ReadValues(path, format, useFuzzy);
    if (values.fuzzyLeft > 0)
        TellFuzzyLeft(path, values.fuzzyLeft);
    for (const QString& line : values.leftOut)
        WriteError(line);
    TellNotes(path, values.notes);
    return values;
}

void CheckLosses(const TArguments& args, const TCSF& table, const TTableFormat& format) {
    const TLosses losses = mLosses::Of(table, format);
    // Returns silently when nothing would be lost, or when --allow-loss is given and none of the
    // losses is one that refuses; a refusing loss ignores the flag, and the hint to give
    // --allow-loss is added only when the flag would help.
    if (losses.IsEmpty() || (args.Has(AllowLoss) && !losses.Refuses()))
        return;
    QString text = QStringLiteral("A %1 file cannot hold all of this table:").arg(format.Kind());
    for (const QString& line : losses.Lines(table))
        text += QStringLiteral("\n  ") + line;
    if (!losses.Refuses())
        text += QStringLiteral("\nGive --allow-loss to write it all the same.");
    Refuse(text);
}

bool TArguments::Parse(const QStringList& args, const QStringList& flags,
                       const QStringList& valued) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Anything not starting with "--" is positional, and so is "--" itself; a single-dash "-x"
        // is positional too. "--" does not end option parsing, so a later "--foo" is still read as
        // an option.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            positional.append(arg);
            continue;
        }
        if (flags.contains(arg)) {
            // Flags store an empty value so that given and values stay aligned index for index.
            given.append(arg);
            values.append(QString());
        } else if (valued.contains(arg)) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            given.append(arg);
            // The next argument is taken as the value as it stands, even if it starts with "--":
            // "--to --x" gives the value "--x".
            values.append(args[++i]);
        } else {
            error = QStringLiteral("Unknown option %1").arg(arg);
            return false;
        }
    }
    return true;
}

bool TArguments::Has(const QString& option) const {
    return given.contains(option);
}

QString TArguments::Value(const QString& option) const {
    // For a repeated option the last one wins: "--to csv --to po" gives "po". An option that was
    // not given yields a null QString, which callers test with isEmpty.
    const qsizetype at = given.lastIndexOf(option);
    return at < 0 ? QString() : values[at];
}

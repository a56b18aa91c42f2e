// What every command of verbatel-cli shares: its table entry, exit codes,
// refusals, checked writes to standard output and argument reading.
#pragma once

#include "mCSF.h"
#include "mFormats.h"
#include "mTableFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TReadReport;

enum ExitCode { Success = 0, Refused = 1, WrongUsage = 2 };

// A refusal the user reads on standard error; the command exits with code.
struct Refusal {
    QString message;
    int code = Refused;
};

[[noreturn]] void Refuse(const char* message, int code = Refused);
[[noreturn]] void Refuse(const QString& message, int code = Refused);

// Writes to standard output; a write that fails (a full device, a closed
// pipe) is an error of the command.
void WriteOut(const QString& text);
void WriteOut(const QByteArray& bytes);
// A line on standard error.
void WriteError(const QString& text);
// Each note of a read on standard error, as "FILE: note".
void TellNotes(const QString& file, const TReadReport& report);

// Loads a .csf table; a file that is not one raises ENotTableError.
void LoadTable(TCSF& table, const QString& path, qint64 offset = 0, qint64 size = -1);

// The option that takes a PO file's fuzzy translations as translated.
extern const QString UseFuzzy;
// Loads a table in any format, raising the reader's error for a file that is
// not one in it. What the file held that the table does not take, and the
// notes of the read, are told on standard error.
void LoadTableIn(TCSF& table, const QString& path, const TTableFormat& format,
                 bool useFuzzy = false);

// The same into a document, which then saves to OUT as the command says.
void LoadDocumentIn(TCsfDocument& document, const QString& path, const TTableFormat& format,
                    bool useFuzzy = false);
// Tells that a PO file's fuzzy translations were read as untranslated.
void TellFuzzyLeft(const QString& path, int fuzzy);

// The values a file gives labels (mTableFiles::ReadValues), with what the
// read left out and its notes told on standard error.
mTableFiles::TValues ReadValues(const QString& path, const TTableFormat& format, bool useFuzzy);

class TArguments;
// The option that lets a table be written in a format that cannot hold all of it.
extern const QString AllowLoss;
// Without AllowLoss, tells what the format would simplify of the table and
// refuses; names the format cannot give back are refused even with it.
void CheckLosses(const TArguments& args, const TCSF& table, const TTableFormat& format);

// A command's arguments: the positional ones in order, and the options given
// ("--name" or "--name VALUE"), checked against what the command takes.
class TArguments {
public:
    // flags: options without a value; valued: options with one. False (with
    // the reason in Error()) for an unknown option or a missing value.
    bool Parse(const QStringList& args, const QStringList& flags, const QStringList& valued);
    const QStringList& Positional() const { return positional; }
    bool Has(const QString& option) const;
    QString Value(const QString& option) const;
    QString Error() const { return error; }

private:
    QStringList positional;
    QStringList given;  // options given, without their values
    QStringList values; // the value of each option given (empty for flags)
    QString error;
};

struct TCommand {
    QString name;
    QString synopsis;     // "info TABLE.csf"
    QString summary;      // one line
    QString example;      // one command line
    int minArguments = 0; // positional arguments, before options are taken out
    int maxArguments = 0;
    QStringList flags;  // options without a value
    QStringList valued; // options with one
    // Runs with the parsed arguments; returns the exit code.
    std::function<int(const TArguments&)> run;
};

// Each unit of commands adds its own to the list.
void AddTableCommands(std::vector<TCommand>& commands);
void AddReviewCommands(std::vector<TCommand>& commands);
void AddArchiveCommands(std::vector<TCommand>& commands);
void AddFormatCommands(std::vector<TCommand>& commands);
void AddLanguageCommands(std::vector<TCommand>& commands);

// Copies a .str file to a .str file through its document, byte for byte.
int CopyStr(const QString& in, const QString& out);
void AddHotkeyCommands(std::vector<TCommand>& commands);

// verbatel-cli: the string-table formats without a window, for scripts.
#include "mBIG.h"
#include "mCSF.h"
#include "mConvert.h"
#include "mGlobal.h"
#include "mINI.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <new>

namespace {

const char* const Usage =
    "Usage: verbatel-cli COMMAND ARGUMENTS\n"
    "\n"
    "  info TABLE.csf                 labels, strings, language code and name, version\n"
    "  copy IN.csf OUT.csf            load the table and save it again\n"
    "  export-ini IN.csf OUT.ini      write the table in the editor's INI layout\n"
    "  import-ini IN.ini OUT.csf      read a table from the editor's INI layout\n"
    "  extract ARCHIVE.big OUT.csf    the first language file of the archive, as a table\n";

enum ExitCode { Success = 0, Refused = 1, WrongUsage = 2 };

// A refusal the user reads on standard error.
struct Refusal {
    QString message;
};

void Refuse(const char* message) {
    throw Refusal{QString::fromUtf8(message)};
}

// Writes to standard output; a write that fails (a full device, a closed
// pipe) is an error of the command.
void WriteOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        fflush(stdout) != 0)
        mGlobal::RaiseInOutError(errno);
}

void LoadTable(TCSF& table, const QString& path, qint64 offset = 0, qint64 size = -1) {
    if (!table.LoadFromFile(path, offset, size))
        Refuse(mGlobal::InvalidCsfMessage);
}

void Info(const QStringList& args) {
    TCSF table;
    LoadTable(table, args[0]);
    const QString text = QStringLiteral("Labels: %1\nStrings: %2\nLanguage: %3 %4\nVersion: %5\n")
                             .arg(table.LabelCount())
                             .arg(table.StringCount())
                             .arg(table.Language())
                             .arg(TCSF::LanguageName(table.Language()))
                             .arg(table.version);
    WriteOut(text);
}

void Copy(const QStringList& args) {
    TCSF table;
    LoadTable(table, args[0]);
    table.SaveToFile(args[1]);
}

void ExportIni(const QStringList& args) {
    TCSF table;
    LoadTable(table, args[0]);
    mConvert::SaveTableAsINI(table, args[1]);
}

void ImportIni(const QStringList& args) {
    TCSF table;
    if (!mConvert::LoadTableFromINI(args[0], table))
        Refuse(mGlobal::InvalidIniMessage);
    table.SaveToFile(args[1]);
}

void Extract(const QStringList& args) {
    TBIG archive;
    TCSF table;
    if (!archive.LoadIndex(args[0]))
        Refuse(mGlobal::InvalidBigMessage);
    const int entry = archive.FirstLanguageFile();
    if (entry == 0)
        Refuse(mGlobal::NoLanguageFileMessage);
    LoadTable(table, args[0], archive.EntryOffset(entry), archive.EntrySize(entry));
    table.SaveToFile(args[1]);
}

struct Command {
    int arguments;
    std::function<void(const QStringList&)> run;
};

const std::map<QString, Command>& Commands() {
    static const std::map<QString, Command> commands = {
        {QStringLiteral("info"), {1, Info}},
        {QStringLiteral("copy"), {2, Copy}},
        {QStringLiteral("export-ini"), {2, ExportIni}},
        {QStringLiteral("import-ini"), {2, ImportIni}},
        {QStringLiteral("extract"), {2, Extract}},
    };
    return commands;
}

int Fail(const QString& message) {
    QTextStream(stderr) << message << "\n";
    return Refused;
}

int Run(const QStringList& args) {
    const auto command = args.isEmpty() ? Commands().end() : Commands().find(args[0]);
    if (command == Commands().end() || args.size() - 1 != command->second.arguments) {
        QTextStream(stderr) << Usage;
        return WrongUsage;
    }
    try {
        command->second.run(args.mid(1));
    } catch (const Refusal& refusal) {
        return Fail(refusal.message);
    } catch (const EError& error) {
        return Fail(error.Message());
    } catch (const std::bad_alloc&) {
        return Fail(QString::fromLatin1(mGlobal::NotEnoughMemoryMessage));
    }
    return Success;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return Run(app.arguments().mid(1));
}

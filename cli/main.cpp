// verbatel-cli: the string-table formats without a window, for scripts.
#include "cCommon.h"

#include "mGlobal.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <new>

namespace {

const std::vector<TCommand>& Commands() {
    // Built once, on first use; the order of these calls is the order of the usage listing and of
    // the name search.
    static const std::vector<TCommand> commands = [] {
        std::vector<TCommand> all;
        AddTableCommands(all);
        AddReviewCommands(all);
        AddArchiveCommands(all);
        AddFormatCommands(all);
        AddLanguageCommands(all);
        AddHotkeyCommands(all);
        return all;
    }();
    return commands;
}

const TCommand* FindCommand(const QString& name) {
    const auto& commands = Commands();
    // A linear search in which the first command of a name wins; an unknown name gives null.
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const TCommand& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

QString Usage() {
    // The longest synopsis sets the width; the negative field width in arg pads each synopsis on
    // the right, so synopses of 10 and 14 characters both take 14 and the summaries line up.
    int width = 0;
    for (const TCommand& command : Commands())
        width = std::max(width, int(command.synopsis.size()));
    QString text = QStringLiteral("Usage: verbatel-cli COMMAND ARGUMENTS\n\n");
    for (const TCommand& command : Commands())
        text += QStringLiteral("  %1  %2\n").arg(command.synopsis, -width).arg(command.summary);
    text += QStringLiteral("\n'verbatel-cli help COMMAND' shows a command with an example.\n");
    return text;
}

QString CommandHelp(const TCommand& command) {
    return QStringLiteral("Usage: verbatel-cli %1\n\n%2\n\nExample:\n  %3\n")
        .arg(command.synopsis, command.summary, command.example);
}

int WrongUse(const QString& reason = QString()) {
    // The reason, when there is one, and then the full usage go to standard error, not to the
    // output.
    QTextStream err(stderr);
    if (!reason.isEmpty())
        err << reason << "\n";
    err << Usage();
    return WrongUsage;
}

int Help(const QStringList& args) {
    if (args.isEmpty()) {
        WriteOut(Usage());
        return Success;
    }
    // Help with more than one argument, or with a name that is no command, is a wrong use.
    const TCommand* command = args.size() == 1 ? FindCommand(args[0]) : nullptr;
    if (!command)
        return WrongUse();
    WriteOut(CommandHelp(*command));
    return Success;
}

int RunCommand(const TCommand& command, const QStringList& args) {
    TArguments arguments;
    // Flags and valued options are parsed against the command's own lists, so an option belonging
    // to another command is refused here with the parser's reason.
    if (!arguments.Parse(args, command.flags, command.valued))
        return WrongUse(arguments.Error());
    const int count = int(arguments.Positional().size());
    if (count < command.minArguments || count > command.maxArguments)
        return WrongUse();
    try {
        return command.run(arguments);
    } catch (const Refusal& refusal) {
        WriteError(refusal.message);
        return refusal.code;
    } catch (const EError& error) {
        WriteError(error.Message());
    } catch (const std::bad_alloc&) {
        WriteError(QString::fromLatin1(mGlobal::NotEnoughMemoryMessage));
    }
    return Refused;
}

int Run(const QStringList& args) {
    // help or --help counts only as the first argument; a later --help goes to the command's
    // parser.
    if (!args.isEmpty() && (args[0] == QLatin1String("help") || args[0] == QLatin1String("--help")))
        return Help(args.mid(1));
    const TCommand* command = args.isEmpty() ? nullptr : FindCommand(args[0]);
    if (!command)
        return WrongUse();
    return RunCommand(*command, args.mid(1));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The program name is dropped, so Run sees the command name first.
    return Run(app.arguments().mid(1));
}

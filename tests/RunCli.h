// Runs verbatel-cli (the path the build gives as VERBATEL_CLI) and collects
// its exit code and output.
#pragma once

#include "SystemLimits.h"

#include <QProcess>
#include <QString>
#include <QStringList>

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool's output as text. A Windows console program writes each line end
// as CR LF (its C library's text mode): the same text with LF, as elsewhere.
inline QString ConsoleText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

// Runs the tool; an address-space limit in bytes, when given, applies to it alone.
inline Outcome RunCli(const QStringList& arguments, qint64 addressSpace = 0) {
    QProcess process;
    if (addressSpace > 0)
        SystemLimits::LimitAddressSpace(process, addressSpace);
    process.start(QStringLiteral(VERBATEL_CLI), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {-2, QString(), QStringLiteral("<did not finish>")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

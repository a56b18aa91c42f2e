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
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

#include "cCommon.h"

#include "mGlobal.h"

#include <QTextStream>
#include <cerrno>
#include <cstdio>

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
    if (fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        fflush(stdout) != 0)
        mGlobal::RaiseInOutError(errno);
}

void WriteError(const QString& text) {
    QTextStream(stderr) << text << "\n";
}

void LoadTable(TCSF& table, const QString& path, qint64 offset, qint64 size) {
    if (!table.LoadFromFile(path, offset, size))
        Refuse(mGlobal::InvalidCsfMessage);
}

bool TArguments::Parse(const QStringList& args, const QStringList& flags,
                       const QStringList& valued) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            positional.append(arg);
            continue;
        }
        if (flags.contains(arg)) {
            given.append(arg);
            values.append(QString());
        } else if (valued.contains(arg)) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            given.append(arg);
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
    const qsizetype at = given.lastIndexOf(option);
    return at < 0 ? QString() : values[at];
}

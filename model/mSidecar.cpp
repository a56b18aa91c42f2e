#include "mSidecar.h"

#include "mGlobal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

const char* const mSidecar::FormatName = "verbatel-marks";

namespace {

const QString FormatKey = QStringLiteral("format");
const QString VersionKey = QStringLiteral("version");
const QString MarksKey = QStringLiteral("translated");
const QString FilledKey = QStringLiteral("filled");
const QString Suffix = QStringLiteral(".verbatel.json");

[[noreturn]] void Damaged(const QString& reason) {
    throw EError(QStringLiteral("Not a marks file of this program: %1").arg(reason));
}

bool FitsFileName(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() != 0x7F && !QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

QString mSidecar::PathFor(const QString& tablePath) {
    return tablePath + Suffix;
}

QString mSidecar::PathForArchiveEntry(const QString& archivePath, const QString& entryName) {
    const qsizetype separator =
        std::max(entryName.lastIndexOf(QLatin1Char('\\')), entryName.lastIndexOf(QLatin1Char('/')));
    QString name = entryName.mid(separator + 1);
    for (QChar& c : name)
        if (!FitsFileName(c))
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("entry");
    return archivePath + QLatin1Char('.') + name + Suffix;
}

QByteArray mSidecar::ToJson(const TMarks& marks) {
    QJsonArray labels;
    for (const QByteArray& label : marks.Labels())
        labels.append(QString::fromLatin1(label));
    QJsonObject root;
    root.insert(FormatKey, QString::fromLatin1(FormatName));
    root.insert(VersionKey, FormatVersion);
    root.insert(MarksKey, labels);
    if (!marks.Filled().isEmpty()) {
        QJsonObject filled;
        for (const auto& [label, text] : marks.Filled())
            filled.insert(QString::fromLatin1(label), text);
        root.insert(FilledKey, filled);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TMarks mSidecar::FromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Damaged(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        Damaged(QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    if (root.value(FormatKey).toString() != QLatin1String(FormatName))
        Damaged(QStringLiteral("the format is not \"%1\"").arg(QLatin1String(FormatName)));
    const QJsonValue version = root.value(VersionKey);
    if (!version.isDouble() || version.toDouble() != FormatVersion)
        Damaged(QStringLiteral("version %1 is not known to this program")
                    .arg(version.toVariant().toString()));
    const QJsonValue labels = root.value(MarksKey);
    if (!labels.isArray())
        Damaged(QStringLiteral("\"%1\" is not a list").arg(MarksKey));
    const auto isName = [](const QString& name) {
        return !name.isEmpty() &&
               std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    };
    TMarks marks;
    for (const QJsonValue& label : labels.toArray()) {
        if (!label.isString() || !isName(label.toString()))
            Damaged(QStringLiteral("a label is not a name"));
        marks.Mark(label.toString().toLatin1());
    }
    const QJsonValue filled = root.value(FilledKey);
    if (!filled.isUndefined() && !filled.isObject())
        Damaged(QStringLiteral("\"%1\" is not an object").arg(FilledKey));
    const QJsonObject filledLabels = filled.toObject();
    for (auto at = filledLabels.begin(); at != filledLabels.end(); ++at) {
        if (!isName(at.key()) || !at.value().isString() || at.value().toString().isEmpty())
            Damaged(QStringLiteral("a filled label is not a name with its text"));
        marks.SetFilled(at.key().toLatin1(), at.value().toString());
    }
    return marks;
}

TMarks mSidecar::Load(const QString& path) {
    QFile file;
    if (!mGlobal::OpenExistingFile(file, path))
        return TMarks();
    if (file.size() > MaximumSize)
        throw EError(QStringLiteral("%1: the marks file is too large").arg(path));
    const QByteArray json = file.read(MaximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (json.size() > MaximumSize)
        throw EError(QStringLiteral("%1: the marks file is too large").arg(path));
    try {
        return FromJson(json);
    } catch (const EError& error) {
        throw EError(QStringLiteral("%1: %2").arg(path, error.Message()));
    }
}

void mSidecar::Save(const QString& path, const TMarks& marks) {
    if (marks.IsEmpty())
        mGlobal::RemoveSideFile(path);
    else
        mGlobal::WriteSideFile(path, ToJson(marks));
}

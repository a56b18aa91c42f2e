/*
 * Keeps the JSON side file that records which labels are marked translated and which labels have
 * filled text, either for one table or per language code. ToJson writes a root with format and
 * version keys plus the marks; LanguagesFromJson checks those keys, then rebuilds the marks,
 * raising EError with a reason on any mismatch. Loading reads through ReadMarksFile, and a missing
 * file gives empty marks. Saving removes the side file when no marks are left, rather than writing
 * an empty one.
 */
#include "mSidecar.h"

#include "mGlobal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>

// Written into every file and compared on load; a file naming another format is refused.
const char* const mSidecar::FormatName = "verbatel-marks";

namespace {

const QString FormatKey = QStringLiteral("format");
const QString VersionKey = QStringLiteral("version");
const QString MarksKey = QStringLiteral("translated");
const QString FilledKey = QStringLiteral("filled");
const QString LanguagesKey = QStringLiteral("languages");
const QString Suffix = QStringLiteral(".verbatel.json");

// Always throws; LoadLanguages later puts the file's path in front of the reason.
[[noreturn]] void Damaged(const QString& reason) {
    throw EError(QStringLiteral("Not a marks file of this program: %1").arg(reason));
}

bool FitsFileName(QChar c) {
    // Control characters, DEL and the characters Windows forbids in file names are refused.
    return c.unicode() >= 0x20 && c.unicode() != 0x7F && !QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

QString mSidecar::PathFor(const QString& tablePath) {
    return tablePath + Suffix;
}

QString mSidecar::PathForArchiveEntry(const QString& archivePath, const QString& entryName) {
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole name. Example:
    // "data.big" with entry "Data\English\game.str" gives "data.big.game.str.verbatel.json".
    const qsizetype separator =
        std::max(entryName.lastIndexOf(QLatin1Char('\\')), entryName.lastIndexOf(QLatin1Char('/')));
    QString name = entryName.mid(separator + 1);
    for (QChar& c : name)
        if (!FitsFileName(c))
            c = QLatin1Char('_');
    // An entry name ending in a separator leaves nothing, so a fixed name stands in.
    if (name.isEmpty())
        name = QStringLiteral("entry");
    return archivePath + QLatin1Char('.') + name + Suffix;
}

namespace {

// "translated" and, when there are some, "filled" into the object.
void PutMarks(const TMarks& marks, QJsonObject& into) {
    QJsonArray labels;
    // Labels go out as Latin-1, one character per byte, which IsName accepts and toLatin1 restores
    // unchanged on load.
    for (const QByteArray& label : marks.Labels())
        labels.append(QString::fromLatin1(label));
    into.insert(MarksKey, labels);
    if (!marks.Filled().isEmpty()) {
        QJsonObject filled;
        for (const auto& [label, text] : marks.Filled())
            filled.insert(QString::fromLatin1(label), text);
        into.insert(FilledKey, filled);
    }
}

QJsonObject Root() {
    QJsonObject root;
    root.insert(FormatKey, QString::fromLatin1(mSidecar::FormatName));
    root.insert(VersionKey, mSidecar::FormatVersion);
    return root;
}

// Every character must fit one byte so that toLatin1 loses nothing.
bool IsName(const QString& name) {
    return !name.isEmpty() &&
           std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

TMarks MarksIn(const QJsonObject& object) {
    const QJsonValue labels = object.value(MarksKey);
    // "translated" must be present even when empty, as PutMarks always writes it; "filled" may be
    // absent.
    if (!labels.isArray())
        Damaged(QStringLiteral("\"%1\" is not a list").arg(MarksKey));
    TMarks marks;
    for (const QJsonValue& label : labels.toArray()) {
        if (!label.isString() || !IsName(label.toString()))
            Damaged(QStringLiteral("a label is not a name"));
        marks.Mark(label.toString().toLatin1());
    }
    const QJsonValue filled = object.value(FilledKey);
    if (!filled.isUndefined() && !filled.isObject())
        Damaged(QStringLiteral("\"%1\" is not an object").arg(FilledKey));
    const QJsonObject filledLabels = filled.toObject();
    for (auto at = filledLabels.begin(); at != filledLabels.end(); ++at) {
        // An empty filled text is refused as well, matching what PutMarks never writes.
        if (!IsName(at.key()) || !at.value().isString() || at.value().toString().isEmpty())
            Damaged(QStringLiteral("a filled label is not a name with its text"));
        marks.SetFilled(at.key().toLatin1(), at.value().toString());
    }
    return marks;
}

// The file's bytes; none when there is no file there.
QByteArray ReadMarksFile(const QString& path) {
    QFile file;
    if (!mGlobal::OpenExistingFile(file, path))
        return QByteArray();
    if (file.size() > mSidecar::MaximumSize)
        throw EError(QStringLiteral("%1: the marks file is too large").arg(path));
    // Reading one byte past the limit catches a file that grew after the size check.
    QByteArray json = file.read(mSidecar::MaximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (json.size() > mSidecar::MaximumSize)
        throw EError(QStringLiteral("%1: the marks file is too large").arg(path));
    // A present but empty file becomes non-null empty data, so the caller's isNull means only that
    // no file exists, and parsing then reports the damage.
    if (json.isNull()) // there, but empty: not a marks file
        json = QByteArray("");
    return json;
}

} // namespace

// Empty only when the shared marks and every language's marks are all empty.
bool TLanguageMarks::IsEmpty() const {
    return shared.IsEmpty() && std::all_of(languages.cbegin(), languages.cend(),
                                           [](const TMarks& marks) { return marks.IsEmpty(); });
}

QByteArray mSidecar::ToJson(const TMarks& marks) {
    QJsonObject root = Root();
    PutMarks(marks, root);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray mSidecar::ToJson(const TLanguageMarks& marks) {
    QJsonObject root = Root();
    PutMarks(marks.shared, root);
    // Languages without marks are left out, but "languages" is still written, possibly empty, so
    // that loading sets perLanguage again.
    if (marks.perLanguage) {
        QJsonObject languages;
        for (auto at = marks.languages.cbegin(); at != marks.languages.cend(); ++at) {
            if (at.value().IsEmpty())
                continue;
            QJsonObject language;
            PutMarks(at.value(), language);
            languages.insert(QString::fromLatin1(at.key()), language);
        }
        root.insert(LanguagesKey, languages);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TLanguageMarks mSidecar::LanguagesFromJson(const QByteArray& json) {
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
    // JSON numbers arrive as doubles, so the version is compared as one.
    if (!version.isDouble() || version.toDouble() != FormatVersion)
        Damaged(QStringLiteral("version %1 is not known to this program")
                    .arg(version.toVariant().toString()));
    TLanguageMarks marks;
    marks.shared = MarksIn(root);
    const QJsonValue languages = root.value(LanguagesKey);
    // Without "languages" the file holds one table's marks, and perLanguage stays false.
    if (languages.isUndefined())
        return marks;
    if (!languages.isObject())
        Damaged(QStringLiteral("\"%1\" is not an object").arg(LanguagesKey));
    marks.perLanguage = true;
    const QJsonObject codes = languages.toObject();
    for (auto at = codes.begin(); at != codes.end(); ++at) {
        if (!IsName(at.key()) || !at.value().isObject())
            Damaged(QStringLiteral("a language is not a code with its marks"));
        marks.languages.insert(at.key().toLatin1(), MarksIn(at.value().toObject()));
    }
    return marks;
}

// The languages are still validated, then dropped.
TMarks mSidecar::FromJson(const QByteArray& json) {
    return LanguagesFromJson(json).shared;
}

TLanguageMarks mSidecar::LoadLanguages(const QString& path) {
    const QByteArray json = ReadMarksFile(path);
    if (json.isNull())
        return TLanguageMarks();
    // Read errors, and the too-large errors that already name the path, come from outside this
    // try, so only parse errors get the path prefixed here.
    try {
        return LanguagesFromJson(json);
    } catch (const EError& error) {
        throw EError(QStringLiteral("%1: %2").arg(path, error.Message()));
    }
}

TMarks mSidecar::Load(const QString& path) {
    return LoadLanguages(path).shared;
}

namespace {

// No marks: no marks file.
template <class TSomeMarks> void SaveMarks(const QString& path, const TSomeMarks& marks) {
    // Removing rather than writing an empty file means a table with no marks leaves no side file
    // behind.
    if (marks.IsEmpty())
        mGlobal::RemoveSideFile(path);
    else
        mGlobal::WriteSideFile(path, mSidecar::ToJson(marks));
}

} // namespace

void mSidecar::Save(const QString& path, const TMarks& marks) {
    SaveMarks(path, marks);
}

void mSidecar::Save(const QString& path, const TLanguageMarks& marks) {
    SaveMarks(path, marks);
}

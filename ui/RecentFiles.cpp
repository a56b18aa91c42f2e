/*
 * Keeps the recent-tables list in the settings store as an array of path, entry and format. List
 * reads it back whole, and Store rewrites it whole. Add and Remove each read the list, change it
 * in memory and store the result, so after either one the stored array holds at most Kept items.
 */
#include "RecentFiles.h"

#include "Settings.h"
#include "mGlobal.h"

#include <QSettings>

namespace {

const QString Group = QStringLiteral("RecentFiles");

void Store(const QList<TRecentFile>& files) {
    QSettings& settings = Settings::Store();
    // Dropping the group first clears the items stored beyond a shorter new list, which the array
    // write alone would leave in the store.
    settings.remove(Group);
    settings.beginWriteArray(Group, int(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("path"), files[i].path);
        settings.setValue(QStringLiteral("entry"), files[i].entry);
        settings.setValue(QStringLiteral("format"), files[i].format);
    }
    settings.endArray();
    // Writes the change to the store now, rather than at the settings object's own time.
    settings.sync();
}

} // namespace

// An archive's entry names compare as the archive compares them.
bool TRecentFile::operator==(const TRecentFile& other) const {
    // The path compares exactly, but the entry ignores case. So "Data\\generals.csf" in a given
    // archive equals "data\\GENERALS.CSF" in the same one, and format plays no part.
    return path == other.path && entry.compare(other.entry, Qt::CaseInsensitive) == 0;
}

QString TRecentFile::Caption() const {
    if (entry.isEmpty())
        return mGlobal::FileNamePart(path);
    // Entry names part folders with backslashes, and lastIndexOf gives -1 when there is none, so
    // +1 takes the whole name. For example, "data\\lang\\generals.csf" gives "generals.csf".
    const QString entryName = entry.mid(entry.lastIndexOf(u'\\') + 1);
    return QStringLiteral("%1 in %2").arg(entryName, mGlobal::FileNamePart(path));
}

namespace RecentFiles {

QList<TRecentFile> List() {
    QSettings& settings = Settings::Store();
    QList<TRecentFile> files;
    const int count = settings.beginReadArray(Group);
    // Reads no more than Kept items, however many the store holds. An item without a path is
    // skipped and does not count toward Kept.
    for (int i = 0; i < count && files.size() < Kept; ++i) {
        settings.setArrayIndex(i);
        TRecentFile file{settings.value(QStringLiteral("path")).toString(),
                         settings.value(QStringLiteral("entry")).toString(),
                         settings.value(QStringLiteral("format")).toString()};
        if (!file.path.isEmpty())
            files.append(file);
    }
    settings.endArray();
    return files;
}

void Add(const TRecentFile& file) {
    QList<TRecentFile> files = List();
    // Drops every earlier item equal by operator==, including the same table under another format
    // or entry case. The new item's fields are the ones kept.
    files.removeAll(file);
    files.prepend(file);
    Store(files.mid(0, Kept));
}

void Remove(const TRecentFile& file) {
    QList<TRecentFile> files = List();
    files.removeAll(file);
    Store(files);
}

void Clear() {
    Store({});
}

} // namespace RecentFiles

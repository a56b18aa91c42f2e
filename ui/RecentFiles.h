// The tables opened last, newest first, kept in the settings store: files,
// and entries of archives by the archive's path and the entry's name.
#pragma once

#include <QList>
#include <QString>

struct TRecentFile {
    QString path;
    QString entry;  // the archive's entry; empty for a file of its own
    QString format; // the format a file was opened in (csf, str); empty: its name's
    bool operator==(const TRecentFile& other) const;
    // "generals.csf", or "generals.csf in English.big".
    QString Caption() const;
};

namespace RecentFiles {

constexpr int Kept = 10;

QList<TRecentFile> List();
// Puts the table first, once; the oldest beyond Kept drop off.
void Add(const TRecentFile& file);
void Remove(const TRecentFile& file);
void Clear();

} // namespace RecentFiles

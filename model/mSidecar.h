// The labels marked as rightly equal to the reference, kept in a small
// human-readable JSON file beside the table, never inside it:
//
//   {
//       "format": "verbatel-marks",
//       "version": 1,
//       "translated": ["GUI:OK", "LAN:Ping"],
//       "filled": {"GUI:Load": "Spiel laden"}
//   }
//
// "filled" (labels given a known translation when they were added, with
// that text) is written only when there are some. A .str file of several
// languages keeps each language's marks under its code, the table's own
// then empty:
//
//       "translated": [],
//       "languages": {"DE": {"translated": ["GUI:OK"]}, "FR": {"translated": [...]}}
//
// A file without "languages" (written before languages had marks of their
// own) gives its marks to every language.
// Names are byte strings; each byte is written as the character of the same
// code (Latin-1), so every name comes back byte for byte.
#pragma once

#include "mStates.h"

#include <QMap>
#include <QString>

// The marks of a file: the table's own, and each language's by its code.
struct TLanguageMarks {
    TMarks shared;                      // of a table of one language; of every language
    QMap<QByteArray, TMarks> languages; // by code, when perLanguage
    bool perLanguage = false;

    // The marks of the language of that code.
    TMarks Of(const QByteArray& code) const { return perLanguage ? languages.value(code) : shared; }
    bool IsEmpty() const;
};

namespace mSidecar {

extern const char* const FormatName; // "verbatel-marks"
constexpr int FormatVersion = 1;
// Larger files are refused as damaged: a million marks take about 40 MB.
constexpr qint64 MaximumSize = qint64(64) << 20;

// "TABLE.csf.verbatel.json" for the table at tablePath.
QString PathFor(const QString& tablePath);
// "ARCHIVE.big.generals.csf.verbatel.json" beside the archive for its entry
// "Data\English\generals.csf": the entry's file name, with any character a
// file name cannot hold replaced by "_".
QString PathForArchiveEntry(const QString& archivePath, const QString& entryName);

// The marks kept at path; none when there is no file there. Raises
// EInOutError when it is not a regular file or cannot be read, and EError
// naming the file when it is not a marks file of this program.
TMarks Load(const QString& path);
// The same with every language's marks.
TLanguageMarks LoadLanguages(const QString& path);
// The marks in the file's layout.
QByteArray ToJson(const TMarks& marks);
QByteArray ToJson(const TLanguageMarks& marks);
// The marks from the file's layout; raises EError with the reason otherwise.
TMarks FromJson(const QByteArray& json);
TLanguageMarks LanguagesFromJson(const QByteArray& json);
// Writes the marks atomically; with no marks the file is removed, so a table
// without marks has no file beside it. Raises EInOutError when that fails,
// and when anything but a regular file (a link) stands at path, which is
// then left as it is.
void Save(const QString& path, const TMarks& marks);
void Save(const QString& path, const TLanguageMarks& marks);

} // namespace mSidecar

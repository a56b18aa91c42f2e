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
// that text) is written only when there are some.
// Names are byte strings; each byte is written as the character of the same
// code (Latin-1), so every name comes back byte for byte.
#pragma once

#include "mStates.h"

#include <QString>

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
// The marks in the file's layout.
QByteArray ToJson(const TMarks& marks);
// The marks from the file's layout; raises EError with the reason otherwise.
TMarks FromJson(const QByteArray& json);
// Writes the marks atomically; with no marks the file is removed, so a table
// without marks has no file beside it. Raises EInOutError when that fails,
// and when anything but a regular file (a link) stands at path, which is
// then left as it is.
void Save(const QString& path, const TMarks& marks);

} // namespace mSidecar

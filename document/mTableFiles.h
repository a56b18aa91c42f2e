// What the window and the command line both do with files besides a
// document's own reads and writes: index an archive for its tables, read the
// values another file gives a table's labels and put them in as one step,
// and say what a read left out and which labels were not found. Each front
// end asks its own questions and shows the answers its own way.
#pragma once

#include "mDocument.h"
#include "mReadReport.h"

#include <QList>
#include <QString>
#include <QStringList>

class TBIG;
class TTableFormat;

namespace mTableFiles {

// Reads the index of the archive at path; its tables, in archive order
// (none: the archive holds no language file). Raises ENotTableError when the
// file is not a .big archive.
QList<int> IndexArchive(const QString& path, TBIG& index);

// What a file held that the table does not take, a line a kind: messages
// without a label, obsolete ones, later plural forms, text after a NUL.
// Fuzzy translations not taken are not among them: each front end offers
// them in its own way.
QStringList LeftOutLines(const QString& path, const TLeftOut& leftOut);

// The values a file gives labels, in file order: every entry of a table, or
// the translated messages of a PO file (fuzzy ones too with useFuzzy).
struct TValues {
    QList<TCsfDocument::TImported> entries;
    TReadReport notes;   // of the read: lines read as Latin-1
    QStringList leftOut; // LeftOutLines of a PO file
    int fuzzyLeft = 0;   // fuzzy translations of a PO file read as untranslated
};
// Raises as the format's reader does.
TValues ReadValues(const QString& path, const TTableFormat& format, bool useFuzzy);

// The labels of the file at path an import found no entry for, the first
// ten of them named.
QString NotFoundText(const QString& path, const QList<QByteArray>& notFound);

} // namespace mTableFiles

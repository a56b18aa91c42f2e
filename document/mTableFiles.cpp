/*
 * Does the file work that the window and the command line share. It loads an archive's index and
 * returns its tables. It turns the counts of what a read left out into lines. It gathers label and
 * value pairs from a file, where a PO file gives only its translated messages. It builds the
 * message that names the labels an import did not find.
 */
#include "mTableFiles.h"

#include "mBIG.h"
#include "mCSF.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mPO.h"
#include "mReadReport.h"

namespace mTableFiles {

QList<int> IndexArchive(const QString& path, TBIG& index) {
    // A failed index load raises instead of returning, so an empty list always means a valid
    // archive without tables.
    if (!index.LoadIndex(path))
        throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::InvalidBigMessage));
    return index.Tables();
}

QStringList LeftOutLines(const QString& path, const TLeftOut& leftOut) {
    const QString file = mGlobal::FileNamePart(path);
    QStringList lines;
    // Each kind adds a line only when its count is above zero, so a read that left nothing out
    // gives an empty list.
    if (leftOut.withoutLabel > 0)
        lines.append(QStringLiteral("%1 message(s) in %2 have no label (msgctxt) a table can "
                                    "hold and were left out.")
                         .arg(leftOut.withoutLabel)
                         .arg(file));
    if (leftOut.obsolete > 0)
        lines.append(QStringLiteral("%1 obsolete message(s) (#~) in %2 were left out.")
                         .arg(leftOut.obsolete)
                         .arg(file));
    if (leftOut.pluralForms > 0)
        lines.append(QStringLiteral("%1 plural message(s) in %2 gave their first form only; the "
                                    "other forms were left out.")
                         .arg(leftOut.pluralForms)
                         .arg(file));
    if (leftOut.cutAtNul > 0)
        lines.append(QStringLiteral("%1 message(s) in %2 hold a NUL character (\\0); their text "
                                    "after it was left out.")
                         .arg(leftOut.cutAtNul)
                         .arg(file));
    return lines;
}

namespace {

// A PO file gives its translated messages only: an untranslated one leaves
// its entry as it is.
TValues ReadTranslatedMessages(const QString& path, bool useFuzzy) {
    TPOFile file;
    if (!mPO::ReadFile(path, file, useFuzzy))
        throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    TValues values;
    for (const TPOMessage& message : file.messages)
        if (message.translated)
            values.entries.append({message.label, message.value});
    const TLeftOut leftOut = mPO::LeftOutOf(file);
    values.leftOut = LeftOutLines(path, leftOut);
    // With useFuzzy the fuzzy messages were already taken, so none count as left; otherwise their
    // number is kept for the front end to offer.
    values.fuzzyLeft = useFuzzy ? 0 : leftOut.fuzzy;
    return values;
}

} // namespace

TValues ReadValues(const QString& path, const TTableFormat& format, bool useFuzzy) {
    // The PO format is recognised by the address of its registered format object, not by comparing
    // names.
    if (&format == mFormats::ByName(QStringLiteral("po")))
        return ReadTranslatedMessages(path, useFuzzy);
    TCSF table;
    TValues values;
    format.Read(path, table, {useFuzzy}, &values.notes);
    values.entries.reserve(table.LabelCount());
    // Table entries are 1-based, so the loop runs up to LabelCount inclusive.
    for (int i = 1; i <= table.LabelCount(); ++i)
        values.entries.append({table.GetName(i), table.Value(i)});
    return values;
}

QString NotFoundText(const QString& path, const QList<QByteArray>& notFound) {
    QStringList shown;
    // At most ten labels are named; with 12 not found, ten names and "..." follow a count of 12.
    for (qsizetype i = 0; i < qMin<qsizetype>(notFound.size(), 10); ++i)
        shown.append(QString::fromLatin1(notFound[i]));
    if (notFound.size() > shown.size())
        shown.append(QStringLiteral("..."));
    return QStringLiteral("%1 label(s) of %2 are not in the table and were not imported:\n%3")
        .arg(notFound.size())
        .arg(mGlobal::FileNamePart(path), shown.join(u'\n'));
}

} // namespace mTableFiles

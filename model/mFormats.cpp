/*
 * Keeps the registry of table formats and the parts that every TTableFormat shares. Each format is
 * a function-local static reached through its accessor, and All() lists them once in a fixed
 * order. ByName, ByPath and ByFilter scan that list and return the first format that matches. The
 * base class refuses ReadPart and ToBytes and keeps a format as itself, and the formats kept in
 * archives override these. An archive entry is read in the format its name opens in, from its
 * offset and size.
 */
#include "mFormats.h"

#include "mBIG.h"
#include "mCSF.h"

#include <QFileInfo>

// The formats, each defined in its own unit.
const TTableFormat& CsfFormat();
const TTableFormat& StrFormat();
const TTableFormat& GameStrFormat();
const TTableFormat& PoFormat();
const TTableFormat& CsvFormat();
const TTableFormat& IniFormat();

// Name and description are taken as Latin-1.
TTableFormat::TTableFormat(const char* name, QStringList extensions, const char* description,
                           bool opensAsDocument, TFormatLimits limits)
    : name(QString::fromLatin1(name)), extensions(std::move(extensions)),
      description(QString::fromLatin1(description)), opensAsDocument(opensAsDocument),
      limits(std::move(limits)) {}

QString TTableFormat::Filter() const {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return mFormats::FilterPair(description, patterns);
}

void TTableFormat::ReadPart(const QString&, qint64, qint64, TCSF&, TReadReport*) const {
    // Example message: "A .csv file is not kept in an archive".
    throw ENotTableError(QStringLiteral("A .%1 file is not kept in an archive").arg(name));
}

QByteArray TTableFormat::ToBytes(const TCSF&, const mSTR::TWriteOptions&) const {
    throw EConvertError(QStringLiteral("A .%1 file is not kept in an archive").arg(name));
}

const TTableFormat& TTableFormat::KeptAs(const mSTR::TWriteOptions&) const {
    return *this;
}

namespace mFormats {

const char* const AllFilesFilter = "All Files (*.*)|*.*";

const QList<const TTableFormat*>& All() {
    // The order is csf, str, gamestr, po, csv, ini, and it is also the order of every search
    // below.
    static const QList<const TTableFormat*> registered = {
        &CsfFormat(), &StrFormat(), &GameStrFormat(), &PoFormat(), &CsvFormat(), &IniFormat(),
    };
    return registered;
}

QList<const TTableFormat*> DocumentFormats() {
    QList<const TTableFormat*> documents;
    for (const TTableFormat* format : All()) {
        if (format->OpensAsDocument())
            documents.append(format);
    }
    return documents;
}

const TTableFormat* ByName(const QString& name) {
    for (const TTableFormat* format : All()) {
        // Letter case is ignored, so "CSF" finds the csf format.
        if (name.compare(format->Name(), Qt::CaseInsensitive) == 0)
            return format;
    }
    return nullptr;
}

const TTableFormat* ByPath(const QString& path) {
    // The suffix is whatever follows the last dot: "a.tar.str" gives "str". A name without a dot
    // gives null.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return nullptr;
    // Both .str formats list "str", so the UTF-8 one wins because it is listed first.
    for (const TTableFormat* format : All()) {
        if (format->Extensions().contains(suffix, Qt::CaseInsensitive))
            return format;
    }
    return nullptr;
}

const TTableFormat* ByFilter(const QString& filter) {
    for (const TTableFormat* format : All()) {
        // Filters are compared exactly, so the All Files pair matches no format.
        if (format->Filter() == filter)
            return format;
    }
    return nullptr;
}

const TTableFormat& Csf() {
    return CsfFormat();
}

const TTableFormat& DocumentFormatOf(const QString& path) {
    const TTableFormat* format = ByPath(path);
    // "x.str" gives the UTF-8 .str format. "x.po" falls back to .csf because PO does not open as a
    // document, and "x" falls back to .csf because it has no format.
    return format && format->OpensAsDocument() ? *format : Csf();
}

QString NamesText(const QString& separator, const QString& lastSeparator) {
    QString text;
    for (qsizetype i = 0; i < All().size(); ++i) {
        // With separator ", " and lastSeparator " or ", this gives "csf, str, gamestr, po, csv or
        // ini".
        if (i > 0)
            text += i + 1 == All().size() ? lastSeparator : separator;
        text += All()[i]->Name();
    }
    return text;
}

QString FilterPair(const QString& description, const QStringList& patterns) {
    // "D" with {"*.a", "*.b"} gives "D (*.a *.b)|*.a;*.b".
    return QStringLiteral("%1 (%2)|%3").arg(description, patterns.join(u' '), patterns.join(u';'));
}

QString AnyOfFilter(const QString& description, const QList<const TTableFormat*>& formats,
                    const QStringList& extraPatterns) {
    QStringList patterns;
    for (const TTableFormat* format : formats)
        for (const QString& extension : format->Extensions())
            patterns.append(QStringLiteral("*.") + extension);
    patterns += extraPatterns;
    // removeDuplicates keeps the first of each pattern, so the order of the formats holds.
    patterns.removeDuplicates(); // the two types of .str files
    return FilterPair(description, patterns);
}

QString DialogFilter(const QList<const TTableFormat*>& formats, TAllFiles allFiles) {
    QStringList pairs;
    for (const TTableFormat* format : formats)
        pairs.append(format->Filter());
    if (allFiles == TAllFiles::Offered)
        pairs.append(QString::fromLatin1(AllFilesFilter));
    // Joining the pairs with "|" keeps the filter an alternation of descriptions and patterns.
    return pairs.join(u'|');
}

const TTableFormat& EntryFormat(const TBIG& index, int i) {
    return DocumentFormatOf(QString::fromLatin1(index.EntryName(i)));
}

const TTableFormat& ReadArchiveTable(const QString& path, const TBIG& index, int i, TCSF& table,
                                     TReadReport* report) {
    // The format comes from the entry's name, so an entry named ".po" is read as .csf.
    const TTableFormat& format = EntryFormat(index, i);
    format.ReadPart(path, index.EntryOffset(i), index.EntrySize(i), table, report);
    return format;
}

} // namespace mFormats

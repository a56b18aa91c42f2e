// The file formats a table moves between, each one object behind the same
// interface, and the registry that finds them by a file's extension, by
// name and by a file dialog's filter.
//
// A new format is one unit that implements TTableFormat (mFormat*.cpp), one
// line in the registry (mFormats.cpp) and its rows in the format tests.
#pragma once

#include "mGlobal.h"
#include "mSTR.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TBIG;
class TCSF;
class TMarks;
class TReadReport;

// A file a format's reader cannot take as a table: nothing stands at its
// path ("File not found"), or it is not a table in the format ("Invalid CSF
// File Format!"). Raised with the message the user reads.
class ENotTableError : public EError {
public:
    using EError::EError;
};

// How a table is read.
struct TReadOptions {
    bool useFuzzy = false; // a PO file's fuzzy translations count as translated
};

// What a written file takes its source texts, states and reference column
// from, beside the table (PO and CSV files), and the form a .str file keeps:
// its line ends and byte order mark (its encoding is the format's).
struct TWriteSources {
    const TCSF* reference = nullptr;
    const TMarks* marks = nullptr;
    mSTR::TWriteOptions form;
};

// What a format cannot hold of a table, beside what no text format holds
// (extra texts, further strings, record ids, stored tails, the header's
// words and trailing bytes; mLosses).
struct TFormatLimits {
    bool holdsEverything = false;       // the game's own format: nothing is lost
    bool keepsLanguage = false;         // the table's language code comes back
    bool keepsEmptyStrings = false;     // an empty string is not read back as none
    bool carriesLoneSurrogates = false; // values may hold lone UTF-16 surrogates
    QString replacedCharacters;         // characters of values it cannot carry
    bool oneByte = false; // one byte a character: values' characters from U+00FF are replaced
    bool dropsLaterDuplicates = false; // later entries of a name written are left out
    // The "WRTS" extra texts it gives back; none when not set.
    std::function<bool(QByteArrayView)> keepsExtraText;
    // The positions of the entries whose names it cannot give back, ascending;
    // none when not set.
    std::function<QList<int>(const TCSF&)> unnamable;
};

class TTableFormat {
public:
    virtual ~TTableFormat() = default;

    // "csf", "str", ...: the command line's name of it, in lower case.
    const QString& Name() const { return name; }
    // The file name extensions it goes by, without the dot, the first one
    // the one it writes.
    const QStringList& Extensions() const { return extensions; }
    // "Generals .CSF Files"
    const QString& Description() const { return description; }
    // What its files are called in a sentence: ".csf", "one-byte .str".
    virtual QString Kind() const { return u'.' + name; }
    // Its file dialog filter pair: "Generals .CSF Files (*.csf)|*.csf".
    QString Filter() const;
    // True when a file in it opens as the window's table, which Save writes
    // back in it, and when it is kept in an archive's entries (.csf, .str).
    bool OpensAsDocument() const { return opensAsDocument; }
    // What writing a table in it and reading it back changes (mLosses).
    const TFormatLimits& Limits() const { return limits; }

    // Reads the table from the file at path. Raises ENotTableError when
    // there is no file or it is not a table in the format, EConvertError
    // naming what is wrong for a file the format's reader refuses, and
    // EInOutError when the read fails. The notes of the read, and what it
    // left out of the file, go into the report, when given.
    virtual void Read(const QString& path, TCSF& table, const TReadOptions& options = {},
                      TReadReport* report = nullptr) const = 0;
    // Writes the table to path, atomically. Raises EConvertError when the
    // format cannot name some entries, EInOutError when the write fails.
    virtual void Write(const TCSF& table, const QString& path,
                       const TWriteSources& sources = {}) const = 0;

    // For a format that opens as a document: the table in size bytes at
    // offset of the file at path (an archive's entry), raising as Read does,
    // and the bytes an entry gets for a table.
    virtual void ReadPart(const QString& path, qint64 offset, qint64 size, TCSF& table,
                          TReadReport* report = nullptr) const;
    virtual QByteArray ToBytes(const TCSF& table, const mSTR::TWriteOptions& form = {}) const;
    // The format a file read in it is written back in, given the form its
    // reader found (TReadReport::Form): a .str file of one byte a character
    // is the game's one-byte .str.
    virtual const TTableFormat& KeptAs(const mSTR::TWriteOptions& found) const;

protected:
    TTableFormat(const char* name, QStringList extensions, const char* description,
                 bool opensAsDocument, TFormatLimits limits);

private:
    QString name;
    QStringList extensions;
    QString description;
    bool opensAsDocument;
    TFormatLimits limits;
};

namespace mFormats {

// Every registered format, in the order dialogs and help list them.
const QList<const TTableFormat*>& All();
// The formats that open as a document, in that order.
QList<const TTableFormat*> DocumentFormats();
// The format of that name, letter case ignored; null when there is none.
const TTableFormat* ByName(const QString& name);
// The format of a file name's extension, letter case ignored; null when it
// names none.
const TTableFormat* ByPath(const QString& path);
// The format whose Filter() is the pair; null for any other pair ("All
// Files (*.*)|*.*").
const TTableFormat* ByFilter(const QString& filter);
// The game's own format, which a table without another one is in.
const TTableFormat& Csf();
// The format a file opens in as a document: its extension's when that opens
// as one, else .csf.
const TTableFormat& DocumentFormatOf(const QString& path);
// The registered names, "csf, str, po, csv or ini" (joined by separator and
// lastSeparator).
QString NamesText(const QString& separator, const QString& lastSeparator);

// A file dialog filter pair for a description and file name patterns.
QString FilterPair(const QString& description, const QStringList& patterns);
// One filter pair for the files of every format given (and the extra
// patterns), each pattern once: "Generals Tables (*.csf *.str)|*.csf;*.str".
QString AnyOfFilter(const QString& description, const QList<const TTableFormat*>& formats,
                    const QStringList& extraPatterns = {});
// A file dialog filter: the formats' pairs, then "All Files (*.*)|*.*".
enum class TAllFiles { Offered, Left };
QString DialogFilter(const QList<const TTableFormat*>& formats,
                     TAllFiles allFiles = TAllFiles::Offered);
extern const char* const AllFilesFilter; // "All Files (*.*)|*.*"

// The format entry i of the archive's index is kept in: the one its name
// opens in (DocumentFormatOf).
const TTableFormat& EntryFormat(const TBIG& index, int i);
// Reads the table in entry i of the archive at path, whose index is given,
// in its EntryFormat, which is returned; raises as TTableFormat::Read does.
const TTableFormat& ReadArchiveTable(const QString& path, const TBIG& index, int i, TCSF& table,
                                     TReadReport* report = nullptr);

} // namespace mFormats

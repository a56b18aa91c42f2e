// The string table of one language file and its .csf reader and writer.
#pragma once

#include "mGlobal.h"
#include "mNameIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

namespace CsfId {
constexpr quint32 Magic = 0x43534620;       // " FSC"
constexpr quint32 Label = 0x4C424C20;       // " LBL"
constexpr quint32 String = 0x53545220;      // " RTS"
constexpr quint32 ExtraString = 0x53545257; // "WRTS"
} // namespace CsfId

// One labelled entry, whole. Names and extra texts are byte strings; a value
// is 16-bit text. Whatever follows a terminating zero in a stored name or
// value is kept in its tail, so an unedited entry is written back as it was
// read.
struct t_csf_stringheader {
    quint32 labelId = 0;
    qint32 stringCount = 0;
    QByteArray name;
    QByteArray nameTail; // stored bytes from the terminating zero on
    quint32 stringId = 0;
    QString value;          // line breaks are single LF characters
    QByteArray valueTail;   // stored units (raw bytes) from the terminating unit on
    QByteArray extra;       // the "WRTS" extra text, byte for byte
    QByteArray moreStrings; // string records after the first, byte for byte

    quint32 NameLength() const { return quint32(name.size() + nameTail.size()); }
    quint32 ValueLength() const { return quint32(value.size() + valueTail.size() / 2); }
    quint32 ExtraLength() const { return quint32(extra.size()); }
};

Q_DECLARE_TYPEINFO(t_csf_stringheader, Q_RELOCATABLE_TYPE);

// The table keeps the bytes it was read from and one small record per entry
// that points into them; names and values are decoded when asked for, and
// saving copies an unedited entry's bytes as they are. An edited or added
// entry is held whole, as a t_csf_stringheader.
class TCSF {
public:
    // The 24-byte header, in file order. labelCount always equals the number
    // of entries held.
    quint32 magic = 0;
    quint32 version = 0;
    qint32 labelCount = 0;
    qint32 stringCount = 0; // carried and written back, never used to read
    quint32 reserved = 0;
    qint32 language = 0;

    void ResetTable();
    void NewTable(qint32 languageCode);

    qint32 LabelCount() const { return labelCount; }
    qint32 Language() const { return language; }
    qint32 StringCount() const { return stringCount; }
    // "English", "German" or "Korean" for the codes 0, 2 and 8; empty otherwise.
    static QString LanguageName(qint32 code);

    // Entry positions are 1-based.
    // The whole entry, decoded.
    t_csf_stringheader Entry(int i) const;
    // The name without copying it; valid until the table next changes.
    QByteArrayView NameView(int i) const;
    QByteArray GetName(int i) const { return NameView(i).toByteArray(); }
    // The value as stored: line breaks are single LF characters. The model
    // speaks LF only; the editor's boxes convert to their own lines (ui/Widgets).
    QString Value(int i) const;
    // The same into text, reusing its memory: for walks over every value.
    void ValueInto(int i, QString& text) const;
    // The "WRTS" extra text of the first string without copying it, empty
    // when it has none; valid until the table next changes.
    QByteArrayView ExtraView(int i) const;
    // Stores text as it is, with LF line breaks: a CR is a character of the value.
    void SetValue(int i, const QString& text);
    void SetName(int i, const QByteArray& text);
    // The first entry in table order whose name matches ignoring ASCII case; 0 if none.
    int FindLabel(QByteArrayView name) const;
    // The number of different names, ignoring ASCII case: LabelCount() when
    // no two entries share one.
    int DistinctLabelCount() const;
    // How many entries carry the name, ignoring ASCII case: one lookup.
    int CountLabel(QByteArrayView name) const;
    // The positions of every entry (or of the first limit ones, when limit is
    // positive) that carries the name ignoring ASCII case, in table order.
    // Walks the table from the first one on.
    QList<int> FindLabels(QByteArrayView name, int limit = 0) const;
    // Builds the next count entries of the index by name that the lookups
    // above build whole at the first of them, so that it can be built in
    // idle moments; true once it is whole. An edit meanwhile completes it.
    bool IndexSome(qsizetype count) const;
    // For each entry of names in turn, by position - 1, the first entry here
    // that carries its name (FindLabel): for a walk over many names, which
    // waits for memory far less this way.
    std::vector<int> FindEachLabel(const TCSF& names) const;
    // The positions of the entries whose name another entry carries too,
    // ignoring ASCII case, ascending; empty when no two share one.
    std::vector<int> SharedLabelPositions() const;
    // A hint that entry i is read soon: lets a walk in another order than the
    // table's (a reference paired by name) wait less for memory.
    void Prefetch(int i) const;
    // A hint a few entries before that: the small record Prefetch reads to
    // find the entry's bytes.
    void PrefetchRecord(int i) const;
    // The entry's string count as stored (1 for an ordinary entry).
    qint32 StringCountOf(int i) const;
    // True when entry i holds, unedited, the very bytes entry j of other was
    // read from (other a copy of this table, or this table before edits):
    // the two are the same without a look at their texts. False says nothing.
    bool SameStoredEntry(int i, const TCSF& other, int j) const;
    void AddEntry(const QByteArray& name, const QString& value);
    void DeleteEntry(int k);
    // Deletes the entries at these positions (in any order, each once).
    void DeleteEntries(QList<int> positions);
    // For each name, deletes the first remaining entry that matches it, as
    // DeleteEntry(FindLabel(name)) one after the other would.
    void DeleteLabels(const QList<QByteArray>& names);

    // An entry taken out whole, with what puts it back at its place.
    struct TTakenEntry {
        int position = 0; // where it stood, 1-based
        t_csf_stringheader entry;
        quint32 key = 0; // its place in table order, for the name index
    };
    // Takes out the entries at these positions (each once), in table order.
    QList<TTakenEntry> TakeEntries(QList<int> positions);
    // Puts taken entries back, in the order TakeEntries gave them, so that
    // each stands at its position again: the table is as it was before.
    void PutBackEntries(const QList<TTakenEntry>& taken);
    // Replaces entry i whole.
    void SetEntry(int i, const t_csf_stringheader& entry);

    // A table's bytes must stay under 2 GiB: each entry's small record points
    // into them with a 32-bit offset (the game, a 32-bit program, cannot load
    // a table that large anyway). Loads and TCsfBuilder refuse a larger one
    // before its bytes are read or built, with EInOutError
    // (mGlobal::TableTooLargeMessage).
    static constexpr qint64 SizeLimit = qint64(1) << 31;
    static bool SizeFits(qint64 bytes) { return bytes < SizeLimit; }
    static void RefuseUnlessFits(qint64 bytes);

    // False when there is no file at path or it is not a string table; raises
    // EInOutError when the file ends inside the header or a fixed-size field,
    // is too large, or is not a regular file. With a size, the table is read
    // from that many bytes at offset (an archive entry) and refused when it
    // does not fit.
    bool LoadFromFile(const QString& path, qint64 offset, qint64 size = -1);
    // LoadFromFile(path, 0) for a table only looked at and soon dropped (a
    // check): the file is mapped where the system can, not read
    // (mGlobal::MapExistingFile); SourceUnchanged tells afterwards whether
    // what was looked at is still the file's. Never for a table kept or saved.
    bool MapFromFile(const QString& path);
    bool SourceUnchanged() const { return source.StillAsRead(); }
    bool LoadFromDevice(QIODevice& device, qint64 offset);
    // The table in bytes: as LoadFromFile with offset 0, without an entry size.
    bool LoadFromBytes(QByteArray bytes);
    // Writes the whole table atomically; raises EInOutError when that fails,
    // leaving any existing file untouched.
    void SaveToFile(const QString& path) const;
    // The bytes read after the last label the header announces (labels it
    // does not count, or anything else), which the game does not read: kept
    // and written back after the entries.
    QByteArrayView TrailingBytes() const;
    // How many whole label records the trailing bytes hold from their start.
    int TrailingLabelCount() const;
    QByteArray ToBytes() const;

    static QByteArray DecodeName(const char* bytes, qsizetype n);
    static QString DecodeValue(const char* units, qsizetype n);
    static void DecodeValueInto(const char* units, qsizetype n, QString& text);
    static QByteArray EncodeValue(const QString& text);

private:
    // Where an entry's bytes are: at >= 0 is the offset of its label record
    // in source, at < 0 is edited[~at]. Serials rise with positions and stay
    // with their entry; the name index refers to entries by serial. The
    // entry's size is read from its bytes when needed (RecordSize): a table
    // of millions of entries keeps 8 bytes for each.
    struct Record {
        qint32 at; // under SizeLimit; an edited place beyond qint32 is refused
        quint32 serial;
    };
    static_assert(sizeof(Record) == 8, "8 bytes an entry");

    TBytes source;                          // the bytes read, never changed
    std::vector<Record> records;            // in table order
    std::vector<t_csf_stringheader> edited; // entries held whole
    std::vector<qint32> freeEdited;         // places in edited no record uses
    quint32 nextSerial = 1;
    qsizetype trailingAt = 0; // in source, where bytes after the last label start
    // Built at the first lookup by name, kept up to date from then on.
    mutable TNameIndex nameIndex;
    mutable bool indexed = false;
    mutable size_t indexedUpTo = 0; // records in the index while it is being built
    // While the index holds what its build put in and no edit changed it:
    // the serials of the entries whose name an entry before them carries.
    mutable std::vector<quint32> repeatSerials;
    mutable bool repeatsKnown = false;
    void ForgetRepeats() const;

    const char* RecordBytes(const Record& record) const { return source.data() + record.at; }
    QByteArrayView NameOf(const Record& record) const;
    QByteArrayView NameOfSerial(quint32 serial) const;
    int PositionOfSerial(quint32 serial) const;
    t_csf_stringheader& EditableEntry(int i);
    qsizetype RecordSize(const Record& record) const;
    qint32 StoreEdited(t_csf_stringheader&& entry);
    void ReleaseEdited(const Record& record);
    quint32 TakeSerial();
    void Renumber();
    void EnsureIndex() const;
    void CompleteIndex() const;
    void IndexRecord(const Record& record) const;
    void IndexRecord(const Record& record, quint64 hash) const;
    void PrefetchSerial(quint32 serial, bool name) const;
    // FindEachLabel for the entries from to to (0-based, to excluded).
    void FindEachLabel(const TCSF& names, int from, int to, std::vector<int>& found) const;
    void PrefetchRecordBytes(size_t at) const; // 0-based
    void UnindexRecord(const Record& record, int position) const;
    void ClearEntries();
    // How far a load has come.
    struct ParseState {
        qsizetype at = 0;  // where the next record starts
        qint32 count = -1; // labels the header announces; -1 before it is read
        qint32 done = 0;   // records taken in
        bool withinEntry = false;
    };
    bool LoadTable(TBytes bytes, bool withinEntry);
    bool Loading(const std::function<bool(ParseState&)>& load);
    bool ParseSome(const char* data, qsizetype size, qsizetype available, bool complete,
                   ParseState& state);
    bool ParseHeader(const char* data, qsizetype available, qsizetype size, ParseState& state);
    void WritePieces(const mGlobal::TPieceWriter& write) const;
};

// Builds a new table entry by entry, straight in the file's layout: the
// table that NewTable and then AddEntry for each entry in turn would make.
class TCsfBuilder {
public:
    TCsfBuilder();
    // Room for about this many bytes, taken only as they are written.
    void Reserve(qsizetype bytes);
    // The name's characters are taken as Latin-1, "?" beyond U+00FF.
    void Add(QStringView name, QStringView value);
    // A label written in pieces: StartLabel with the name's bytes as they
    // are, then the value's pieces, then FinishLabel, which says whether the
    // label has a string at all (without one, the pieces are dropped).
    void StartLabel(QByteArrayView name);
    void AppendValue(QStringView piece);
    void AppendUnit(char16_t unit);
    void AppendLatin1(QByteArrayView piece);
    // The piece up to its first stop, either of two ASCII characters: the
    // bytes taken, or -1, and nothing taken, when they are not UTF-8.
    qsizetype AppendUtf8Until(QByteArrayView piece, char stop, char otherStop);
    // Drops what was appended to the value since StartLabel.
    void DropValue() { used = valueAt; }
    // Where the value's next unit goes, and dropping what was appended since.
    qsizetype ValueEnd() const { return used; }
    void DropValueFrom(qsizetype end) { used = end; }
    // Replaces each of the units in the value from end on by another.
    void ReplaceInValue(qsizetype end, QStringView units, char16_t by);
    // With an extra text, the string is a "WRTS" one that carries it.
    void FinishLabel(bool withString, QByteArrayView extra = {});
    // Replaces the table's contents; the builder starts anew.
    void MakeTable(qint32 languageCode, TCSF& table);

private:
    QByteArray bytes; // written up to used, the rest room taken ahead
    qsizetype used;
    quint32 count = 0;
    qsizetype countAt = 0; // of the label being written: its string count
    qsizetype valueAt = 0; // and where its value's units start
    QByteArray nameBytes;

    char* Room(qsizetype size); // where size bytes can be written next
    void Label(QStringView name, QStringView value, bool withString);
};

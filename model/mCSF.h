// The string table of one language file and its .csf reader and writer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QIODevice;

namespace CsfId {
constexpr quint32 Magic = 0x43534620;       // " FSC"
constexpr quint32 Label = 0x4C424C20;       // " LBL"
constexpr quint32 String = 0x53545220;      // " RTS"
constexpr quint32 ExtraString = 0x53545257; // "WRTS"
} // namespace CsfId

// One labelled entry. Names and extra texts are byte strings; a value is
// 16-bit text. Whatever follows a terminating zero in a stored name or value
// is kept in its tail, so an unedited entry is written back as it was read.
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
    quint64 serial = 0;     // the entry's place in table order, for the name index

    quint32 NameLength() const { return quint32(name.size() + nameTail.size()); }
    quint32 ValueLength() const { return quint32(value.size() + valueTail.size() / 2); }
    quint32 ExtraLength() const { return quint32(extra.size()); }
};

Q_DECLARE_TYPEINFO(t_csf_stringheader, Q_RELOCATABLE_TYPE);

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
    const t_csf_stringheader& Entry(int i) const { return entries[i - 1]; }
    QByteArray GetName(int i) const { return Entry(i).name; }
    // The value as shown and searched: every LF becomes CR LF.
    QString GetValue(int i) const;
    void SetValue(int i, const QString& text);
    void SetName(int i, const QByteArray& text);
    // The first entry in table order whose name matches ignoring ASCII case; 0 if none.
    int FindLabel(const QByteArray& name) const;
    void AddEntry(const QByteArray& name, const QString& value);
    void DeleteEntry(int k);
    // For each name, deletes the first remaining entry that matches it, as
    // DeleteEntry(FindLabel(name)) one after the other would; in one pass.
    void DeleteLabels(const QList<QByteArray>& names);

    // False when there is no file at path or it is not a string table; raises
    // EInOutError when the file ends inside the header or a fixed-size field.
    bool LoadFromFile(const QString& path, qint64 offset);
    bool LoadFromDevice(QIODevice& device, qint64 offset);
    // Writes the whole table atomically; raises EInOutError when that fails,
    // leaving any existing file untouched.
    bool SaveToFile(const QString& path) const;
    QByteArray ToBytes() const;

    static QByteArray DecodeName(const char* bytes, qsizetype n);
    static QString DecodeValue(const char* units, qsizetype n);
    static QByteArray EncodeValue(const QString& text);

    // A name compared and hashed with ASCII letters folded; shares the
    // entry's bytes instead of holding a folded copy. The folded hash is
    // computed once, so that most comparisons end at it.
    struct FoldedName {
        explicit FoldedName(const QByteArray& name);
        QByteArray name;
        size_t hash;
        bool operator==(const FoldedName& other) const;
    };

private:
    // Entries in table order; their serials rise with their positions.
    QList<t_csf_stringheader> entries;
    // For each folded name: the serial of its first entry in table order and
    // how many entries carry it.
    struct NameSlot {
        quint64 firstSerial = 0;
        int count = 0;
    };
    QHash<FoldedName, NameSlot> nameIndex;
    quint64 nextSerial = 1;

    int PositionOfSerial(quint64 serial) const;
    void IndexName(const t_csf_stringheader& entry);
    void UnindexName(const t_csf_stringheader& entry);
    void Append(t_csf_stringheader&& entry);
    void ClearEntries();
    void RebuildIndex();
    bool ParseTable(const char* data, qsizetype size);
};

size_t qHash(const TCSF::FoldedName& key, size_t seed = 0) noexcept;

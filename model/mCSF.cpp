#include "mCSF.h"

#include "mGlobal.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype HeaderSize = 24;
constexpr qsizetype MinimumLabelSize = 12; // label id, string count, name length

inline char FoldASCII(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Reads the table's bytes. Every length is checked against the bytes left
// before anything is read or allocated.
class Cursor {
public:
    Cursor(const char* data, qsizetype size) : data(data), size(size) {}

    qsizetype Left() const { return size - at; }
    const char* Here() const { return data + at; }

    // A fixed-size field: the file may not end inside it.
    quint32 Word() {
        if (Left() < 4)
            mGlobal::RaiseReadBeyondEnd();
        const quint32 value = qFromLittleEndian<quint32>(data + at);
        at += 4;
        return value;
    }

    // A variable field of n bytes; false when it cannot fit in the rest.
    bool Take(quint64 n, const char*& bytes) {
        if (n > quint64(Left()))
            return false;
        bytes = data + at;
        at += qsizetype(n);
        return true;
    }

private:
    const char* data;
    qsizetype size;
    qsizetype at = 0;
};

bool ReadName(Cursor& in, t_csf_stringheader& entry) {
    const char* bytes = nullptr;
    const quint32 length = in.Word();
    if (!in.Take(length, bytes))
        return false;
    entry.name = TCSF::DecodeName(bytes, length);
    if (entry.name.size() < qsizetype(length))
        entry.nameTail = QByteArray(bytes + entry.name.size(), length - entry.name.size());
    return true;
}

bool ReadValue(Cursor& in, t_csf_stringheader& entry) {
    const char* units = nullptr;
    const quint32 length = in.Word();
    if (!in.Take(quint64(length) * 2, units))
        return false;
    entry.value = TCSF::DecodeValue(units, length);
    const qsizetype used = entry.value.size() * 2;
    if (used < qsizetype(length) * 2)
        entry.valueTail = QByteArray(units + used, qsizetype(length) * 2 - used);
    return true;
}

bool ReadExtra(Cursor& in, QByteArray& extra) {
    const char* bytes = nullptr;
    const quint32 length = in.Word();
    if (!in.Take(length, bytes))
        return false;
    extra = QByteArray(bytes, length);
    return true;
}

// One string record: its id, value and, for "WRTS", the extra text.
bool ReadString(Cursor& in, t_csf_stringheader& entry) {
    entry.stringId = in.Word();
    if (!ReadValue(in, entry))
        return false;
    return entry.stringId != CsfId::ExtraString || ReadExtra(in, entry.extra);
}

// The string records after the first are kept as they stand in the file.
bool SkipMoreStrings(Cursor& in, qint32 count, QByteArray& kept) {
    if (count <= 1)
        return true;
    const char* start = in.Here();
    const qsizetype before = in.Left();
    t_csf_stringheader scratch;
    for (qint32 n = 1; n < count; ++n) {
        if (!ReadString(in, scratch))
            return false;
    }
    kept = QByteArray(start, before - in.Left());
    return true;
}

bool ReadLabel(Cursor& in, t_csf_stringheader& entry) {
    entry.labelId = in.Word();
    entry.stringCount = qint32(in.Word());
    if (entry.stringCount < 0 || !ReadName(in, entry))
        return false;
    // Each string record takes at least 8 bytes.
    if (quint64(entry.stringCount) * 8 > quint64(in.Left()))
        return false;
    if (entry.stringCount >= 1 && !ReadString(in, entry))
        return false;
    return SkipMoreStrings(in, entry.stringCount, entry.moreStrings);
}

// Writes the table's bytes into a buffer sized to them beforehand.
class Writer {
public:
    explicit Writer(char* at) : at(at) {}

    void Word(quint32 value) {
        qToLittleEndian(value, at);
        at += 4;
    }
    void Bytes(const QByteArray& bytes) {
        memcpy(at, bytes.constData(), size_t(bytes.size()));
        at += bytes.size();
    }
    // Each character as the complement of its 16-bit unit.
    void Units(const QString& text) {
        for (QChar c : text) {
            qToLittleEndian(quint16(~c.unicode()), at);
            at += 2;
        }
    }
    void Entry(const t_csf_stringheader& entry) {
        Word(entry.labelId);
        Word(quint32(entry.stringCount));
        Word(entry.NameLength());
        Bytes(entry.name);
        Bytes(entry.nameTail);
        if (entry.stringCount < 1)
            return;
        Word(entry.stringId);
        Word(entry.ValueLength());
        Units(entry.value);
        Bytes(entry.valueTail);
        if (entry.stringId == CsfId::ExtraString) {
            Word(entry.ExtraLength());
            Bytes(entry.extra);
        }
        Bytes(entry.moreStrings);
    }

    char* at;
};

qsizetype EntrySize(const t_csf_stringheader& entry) {
    qsizetype size = 12 + qsizetype(entry.NameLength());
    if (entry.stringCount < 1)
        return size;
    size += 8 + 2 * qsizetype(entry.ValueLength()) + entry.moreStrings.size();
    if (entry.stringId == CsfId::ExtraString)
        size += 4 + entry.ExtraLength();
    return size;
}

} // namespace

// Folds the ASCII capitals among eight bytes at once: a byte below 0x80 in
// 'A'..'Z' gains 0x20; no sum carries into the next byte.
static inline quint64 FoldWord(quint64 bytes) {
    constexpr quint64 ones = 0x0101010101010101ull;
    const quint64 low = bytes & (0x7F * ones);
    const quint64 atLeastA = low + (0x80 - 'A') * ones;
    const quint64 beyondZ = low + (0x80 - 'Z' - 1) * ones;
    const quint64 capitals = atLeastA & ~beyondZ & ~bytes & (0x80 * ones);
    return bytes | (capitals >> 2);
}

static inline size_t MixWord(size_t hash, quint64 word) {
    hash = (hash ^ FoldWord(word)) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

TCSF::FoldedName::FoldedName(const QByteArray& name) : name(name) {
    const char* bytes = name.constData();
    const qsizetype size = name.size();
    size_t folded = 0x243F6A8885A308D3ull ^ size_t(size);
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        memcpy(&word, bytes + at, 8);
        folded = MixWord(folded, word);
    }
    if (at < size) {
        quint64 word = 0;
        memcpy(&word, bytes + at, size_t(size - at));
        folded = MixWord(folded, word);
    }
    hash = folded;
}

bool TCSF::FoldedName::operator==(const FoldedName& other) const {
    if (hash != other.hash || name.size() != other.name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (FoldASCII(name[i]) != FoldASCII(other.name[i]))
            return false;
    }
    return true;
}

size_t qHash(const TCSF::FoldedName& key, size_t seed) noexcept {
    return key.hash ^ seed;
}

QString TCSF::LanguageName(qint32 code) {
    switch (code) {
    case 0:
        return QStringLiteral("English");
    case 2:
        return QStringLiteral("German");
    case 8:
        return QStringLiteral("Korean");
    default:
        return QString();
    }
}

void TCSF::ResetTable() {
    magic = 0;
    labelCount = 0;
    stringCount = 0;
    language = 0;
    ClearEntries();
}

void TCSF::NewTable(qint32 languageCode) {
    ResetTable();
    magic = CsfId::Magic;
    version = 3;
    reserved = 0;
    language = languageCode;
}

void TCSF::ClearEntries() {
    entries.clear();
    nameIndex.clear();
    labelCount = 0;
}

QString TCSF::GetValue(int i) const {
    return mGlobal::ReplaceAll(Entry(i).value, QStringLiteral("\n"), QStringLiteral("\r\n"));
}

void TCSF::SetValue(int i, const QString& text) {
    t_csf_stringheader& entry = entries[i - 1];
    entry.value = mGlobal::ReplaceAll(text, QStringLiteral("\r\n"), QStringLiteral("\n"));
    entry.valueTail.clear();
    // An emptied value drops its string record; a value given to an entry
    // without one gets a plain string record, so that it is written.
    if (entry.value.isEmpty() && entry.stringCount == 1) {
        entry.stringCount = 0;
    } else if (!entry.value.isEmpty() && entry.stringCount == 0) {
        entry.stringCount = 1;
        if (entry.stringId != CsfId::ExtraString)
            entry.stringId = CsfId::String;
    }
}

void TCSF::SetName(int i, const QByteArray& text) {
    UnindexName(entries[i - 1]);
    entries[i - 1].name = text;
    entries[i - 1].nameTail.clear();
    IndexName(entries[i - 1]);
}

// Serials rise by one per entry and deletions only move entries down, so an
// entry stands at most at its serial's distance from the first entry; until
// something before it is deleted it stands exactly there.
int TCSF::PositionOfSerial(quint64 serial) const {
    if (entries.isEmpty() || serial < entries.first().serial)
        return 0;
    const quint64 farthest = serial - entries.first().serial;
    if (farthest < quint64(entries.size()) && entries[qsizetype(farthest)].serial == serial)
        return int(farthest) + 1;
    const auto last = entries.cbegin() + qsizetype(qMin(farthest, quint64(entries.size())));
    const auto found = std::lower_bound(
        entries.cbegin(), last, serial,
        [](const t_csf_stringheader& entry, quint64 wanted) { return entry.serial < wanted; });
    if (found == last || found->serial != serial)
        return 0;
    return int(found - entries.cbegin()) + 1;
}

int TCSF::FindLabel(const QByteArray& name) const {
    const auto slot = nameIndex.constFind(FoldedName(name));
    return slot == nameIndex.cend() ? 0 : PositionOfSerial(slot->firstSerial);
}

void TCSF::IndexName(const t_csf_stringheader& entry) {
    NameSlot& slot = nameIndex[FoldedName(entry.name)];
    if (slot.count == 0 || entry.serial < slot.firstSerial)
        slot.firstSerial = entry.serial;
    ++slot.count;
}

void TCSF::UnindexName(const t_csf_stringheader& entry) {
    const FoldedName key(entry.name);
    const auto slot = nameIndex.find(key);
    if (slot == nameIndex.end())
        return;
    if (--slot->count == 0) {
        nameIndex.erase(slot);
        return;
    }
    if (slot->firstSerial != entry.serial)
        return;
    // The first of several entries with this name leaves: the next one in
    // table order takes its place. Only names held more than once get here.
    const auto next = std::find_if(entries.cbegin(), entries.cend(), [&](const auto& other) {
        return other.serial > entry.serial && FoldedName(other.name) == key;
    });
    slot->firstSerial = next->serial;
}

void TCSF::Append(t_csf_stringheader&& entry) {
    entry.serial = nextSerial++;
    entries.append(std::move(entry));
    labelCount = qint32(entries.size());
    IndexName(entries.last());
}

void TCSF::AddEntry(const QByteArray& name, const QString& value) {
    t_csf_stringheader entry;
    entry.labelId = CsfId::Label;
    entry.name = name;
    entry.stringId = CsfId::String;
    entry.value = value;
    // An entry without a value is written without a string record.
    entry.stringCount = value.isEmpty() ? 0 : 1;
    Append(std::move(entry));
    ++stringCount;
}

void TCSF::DeleteEntry(int k) {
    UnindexName(entries[k - 1]);
    entries.removeAt(k - 1);
    labelCount = qint32(entries.size());
    --stringCount;
}

void TCSF::DeleteLabels(const QList<QByteArray>& names) {
    if (names.size() == 1) {
        if (const int k = FindLabel(names.first()))
            DeleteEntry(k);
        return;
    }
    QHash<FoldedName, int> wanted;
    for (const QByteArray& name : names)
        ++wanted[FoldedName(name)];
    QList<t_csf_stringheader> kept;
    kept.reserve(entries.size());
    for (t_csf_stringheader& entry : entries) {
        const auto found = wanted.find(FoldedName(entry.name));
        if (found != wanted.end() && found.value() > 0)
            --found.value();
        else
            kept.append(std::move(entry));
    }
    stringCount -= qint32(entries.size() - kept.size());
    entries = std::move(kept);
    labelCount = qint32(entries.size());
    RebuildIndex();
}

void TCSF::RebuildIndex() {
    nameIndex.clear();
    for (const t_csf_stringheader& entry : entries)
        IndexName(entry);
}

QByteArray TCSF::DecodeName(const char* bytes, qsizetype n) {
    const char* end = std::find(bytes, bytes + n, '\0');
    return QByteArray(bytes, end - bytes);
}

QString TCSF::DecodeValue(const char* units, qsizetype n) {
    // Complement every unit, four at a time, then end the text at the first
    // character 0, which a unit 0xFFFF gives.
    QString text(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        memcpy(out, units, size_t(n) * 2);
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            quint64 four;
            memcpy(&four, out + i, 8);
            four = ~four;
            memcpy(out + i, &four, 8);
        }
        for (; i < n; ++i)
            out[i] = char16_t(~out[i]);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char16_t(~qFromLittleEndian<quint16>(units + 2 * i));
    }
    const qsizetype end = QStringView(text).indexOf(QChar(0));
    if (end >= 0)
        text.truncate(end);
    return text;
}

QByteArray TCSF::EncodeValue(const QString& text) {
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    Writer(units.data()).Units(text);
    return units;
}

bool TCSF::ParseTable(const char* data, qsizetype size) {
    if (size < HeaderSize)
        mGlobal::RaiseReadBeyondEnd();
    Cursor in(data, size);
    magic = in.Word();
    version = in.Word();
    const qint32 count = qint32(in.Word());
    stringCount = qint32(in.Word());
    reserved = in.Word();
    language = qint32(in.Word());
    labelCount = count;
    if (magic != CsfId::Magic || count < 0 || count > in.Left() / MinimumLabelSize)
        return false;
    // The count is bounded by the bytes left; beyond that the lists grow as
    // records are actually read.
    const qint32 expected = qMin(count, qint32(1) << 18);
    entries.reserve(expected);
    nameIndex.reserve(expected);
    for (qint32 i = 0; i < count; ++i) {
        t_csf_stringheader entry;
        if (!ReadLabel(in, entry))
            return false;
        Append(std::move(entry));
    }
    return true;
}

bool TCSF::LoadFromDevice(QIODevice& device, qint64 offset) {
    ClearEntries();
    const qint64 size = device.size();
    if (offset < 0)
        return false;
    if (offset > size)
        mGlobal::RaiseReadBeyondEnd();
    bool loaded = false;
    try {
        QFile* file = qobject_cast<QFile*>(&device);
        uchar* mapped = file ? file->map(offset, size - offset) : nullptr;
        if (mapped) {
            loaded = ParseTable(reinterpret_cast<const char*>(mapped), size - offset);
            file->unmap(mapped);
        } else {
            if (!device.seek(offset))
                mGlobal::RaiseInOutError(EIO);
            const QByteArray data = device.readAll();
            loaded = ParseTable(data.constData(), data.size());
        }
    } catch (...) {
        ClearEntries();
        throw;
    }
    if (!loaded)
        ClearEntries();
    return loaded;
}

bool TCSF::LoadFromFile(const QString& path, qint64 offset) {
    QFile file;
    return mGlobal::OpenExistingFile(file, path) && LoadFromDevice(file, offset);
}

QByteArray TCSF::ToBytes() const {
    qsizetype total = HeaderSize;
    for (const t_csf_stringheader& entry : entries)
        total += EntrySize(entry);
    QByteArray out(total, Qt::Uninitialized);
    Writer writer(out.data());
    for (quint32 word :
         {magic, version, quint32(labelCount), quint32(stringCount), reserved, quint32(language)})
        writer.Word(word);
    for (const t_csf_stringheader& entry : entries)
        writer.Entry(entry);
    Q_ASSERT(writer.at == out.constData() + total);
    return out;
}

bool TCSF::SaveToFile(const QString& path) const {
    mGlobal::WriteFileAtomically(path, ToBytes());
    return true;
}

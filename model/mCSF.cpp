#include "mCSF.h"

#include "mGlobal.h"
#include "mLanguages.h"

#include <QIODevice>
#include <QtEndian>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

constexpr qsizetype HeaderSize = 24;
constexpr qsizetype MinimumLabelSize = 12; // label id, string count, name length

// How many records ahead a walk in table order asks for the bytes of the
// next ones: the machine's own prefetching does not follow records of
// different sizes.
constexpr size_t Walk = 16;

// Raised inside the reader when the bytes end inside a fixed-size field.
struct CutShort {};

inline quint32 WordAt(const char* bytes) {
    return qFromLittleEndian<quint32>(bytes);
}

// Walks the table's bytes. Every length is checked against the bytes left
// before anything is read or allocated.
class Cursor {
public:
    Cursor(const char* data, qsizetype size) : data(data), size(size) {}

    qsizetype Left() const { return size - at; }
    qsizetype Offset() const { return at; }

    // A fixed-size field: the bytes may not end inside it.
    quint32 Word() {
        if (Left() < 4)
            throw CutShort{};
        const quint32 value = WordAt(data + at);
        at += 4;
        return value;
    }

    // A variable field of n bytes; false when it cannot fit in the rest.
    bool Skip(quint64 n) {
        if (n > quint64(Left()))
            return false;
        at += qsizetype(n);
        return true;
    }

private:
    const char* data;
    qsizetype size;
    qsizetype at = 0;
};

// Passes over one label record: its name and each of its string records
// ("WRTS" ones with their extra text). False when a length does not fit.
bool SkipLabel(Cursor& in) {
    in.Word(); // label id
    const qint32 strings = qint32(in.Word());
    if (strings < 0 || !in.Skip(in.Word()))
        return false;
    // Each string record takes at least 8 bytes.
    if (quint64(strings) * 8 > quint64(in.Left()))
        return false;
    for (qint32 n = 0; n < strings; ++n) {
        const quint32 id = in.Word();
        if (!in.Skip(quint64(in.Word()) * 2))
            return false;
        if (id == CsfId::ExtraString && !in.Skip(in.Word()))
            return false;
    }
    return true;
}

// The entry held by a label record that the reader has checked.
t_csf_stringheader DecodeRecord(const char* bytes, qsizetype size) {
    t_csf_stringheader entry;
    entry.labelId = WordAt(bytes);
    entry.stringCount = qint32(WordAt(bytes + 4));
    const quint32 nameLength = WordAt(bytes + 8);
    const char* at = bytes + 12;
    entry.name = TCSF::DecodeName(at, nameLength);
    entry.nameTail = QByteArray(at + entry.name.size(), nameLength - entry.name.size());
    at += nameLength;
    if (entry.stringCount >= 1) {
        entry.stringId = WordAt(at);
        const qsizetype units = WordAt(at + 4);
        entry.value = TCSF::DecodeValue(at + 8, units);
        entry.valueTail =
            QByteArray(at + 8 + 2 * entry.value.size(), 2 * (units - entry.value.size()));
        at += 8 + 2 * units;
        if (entry.stringId == CsfId::ExtraString) {
            const quint32 extraLength = WordAt(at);
            entry.extra = QByteArray(at + 4, extraLength);
            at += 4 + extraLength;
        }
    }
    entry.moreStrings = QByteArray(at, bytes + size - at);
    return entry;
}

// The complement of a 16-bit unit, little-endian, as the table holds text.
inline void PutUnit(char*& at, char16_t unit) {
    const char16_t complement = char16_t(~unit);
    at[0] = char(complement & 0xFF);
    at[1] = char(complement >> 8);
    at += 2;
}

inline bool IsContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

// The UTF-8 sequence that starts with a byte from 0x80 at in, as units at at;
// false when it is not one: a stray or truncated sequence, an overlong form, a
// surrogate or beyond U+10FFFF.
bool PutUtf8Sequence(const uchar*& in, const uchar* end, char*& at) {
    const uchar lead = in[0];
    const qsizetype left = end - in;
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !IsContinuation(in[1]))
            return false;
        PutUnit(at, char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F)));
        in += 2;
        return true;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2]))
            return false;
        const char16_t c = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        PutUnit(at, c);
        in += 3;
        return true;
    }
    if (lead < 0xF0 || lead > 0xF4 || left < 4 || !IsContinuation(in[1]) ||
        !IsContinuation(in[2]) || !IsContinuation(in[3]))
        return false;
    const char32_t c =
        char32_t(lead & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 | (in[3] & 0x3F);
    if (c < 0x10000 || c > 0x10FFFF)
        return false;
    PutUnit(at, QChar::highSurrogate(c));
    PutUnit(at, QChar::lowSurrogate(c));
    in += 4;
    return true;
}

// Sixteen ASCII bytes at in as units at at, or false when they are not all
// ASCII, not all there, or one of them is a stop.
bool PutAscii16(const uchar*& in, const uchar* end, char*& at, uchar stop, uchar otherStop) {
    if (end - in < 16)
        return false;
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(stop))),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(otherStop))));
    if (_mm_movemask_epi8(_mm_or_si128(bytes, stops)) != 0)
        return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(char(0xFF));
    __m128i* out = reinterpret_cast<__m128i*>(at);
    _mm_storeu_si128(out, _mm_xor_si128(_mm_unpacklo_epi8(bytes, zero), ones));
    _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_unpackhi_epi8(bytes, zero), ones));
    at += 32;
#else
    if (std::any_of(in, in + 16,
                    [=](uchar byte) { return byte >= 0x80 || byte == stop || byte == otherStop; }))
        return false;
    char* next = at;
    for (int k = 0; k < 16; ++k)
        PutUnit(next, in[k]);
    at = next;
#endif
    in += 16;
    return true;
}

// Writes the table's bytes into a buffer sized to them beforehand.
class Writer {
public:
    explicit Writer(char* at) : at(at) {}

    void Word(quint32 value) {
        qToLittleEndian(value, at);
        at += 4;
    }
    void Raw(const char* bytes, qsizetype size) {
        memcpy(at, bytes, size_t(size));
        at += size;
    }
    void Bytes(const QByteArray& bytes) { Raw(bytes.constData(), bytes.size()); }
    // Each character as the complement of its 16-bit unit.
    void Units(QStringView text) {
        for (QChar c : text)
            PutUnit(at, c.unicode());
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

qsizetype EntrySize(const t_csf_stringheader& entry);

QByteArray EncodeEntry(const t_csf_stringheader& entry) {
    QByteArray bytes(EntrySize(entry), Qt::Uninitialized);
    Writer(bytes.data()).Entry(entry);
    return bytes;
}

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

QString TCSF::LanguageName(qint32 code) {
    return mLanguages::NameOf(code);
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
    source = TBytes();
    records.clear();
    edited.clear();
    freeEdited.clear();
    nameIndex.Clear();
    ForgetRepeats();
    indexed = false;
    indexedUpTo = 0;
    nextSerial = 1;
    labelCount = 0;
    trailingAt = 0;
}

t_csf_stringheader TCSF::Entry(int i) const {
    const Record& record = records[size_t(i - 1)];
    if (record.at < 0)
        return edited[size_t(~record.at)];
    return DecodeRecord(RecordBytes(record), RecordSize(record));
}

QByteArrayView TCSF::NameOf(const Record& record) const {
    if (record.at < 0)
        return edited[size_t(~record.at)].name;
    const char* bytes = RecordBytes(record);
    const char* name = bytes + 12;
    const quint32 stored = WordAt(bytes + 8);
    const void* zero = memchr(name, 0, stored);
    return QByteArrayView(name, zero ? static_cast<const char*>(zero) - name : qsizetype(stored));
}

QByteArrayView TCSF::NameView(int i) const {
    return NameOf(records[size_t(i - 1)]);
}

QString TCSF::Value(int i) const {
    QString text;
    ValueInto(i, text);
    return text;
}

void TCSF::ValueInto(int i, QString& text) const {
    const Record& record = records[size_t(i - 1)];
    if (record.at < 0) {
        text = edited[size_t(~record.at)].value;
        return;
    }
    const char* bytes = RecordBytes(record);
    if (qint32(WordAt(bytes + 4)) < 1) {
        text.resize(0);
        return;
    }
    const char* string = bytes + 12 + WordAt(bytes + 8);
    DecodeValueInto(string + 8, WordAt(string + 4), text);
}

QByteArrayView TCSF::ExtraView(int i) const {
    const Record& record = records[size_t(i - 1)];
    if (record.at < 0) {
        const t_csf_stringheader& entry = edited[size_t(~record.at)];
        const bool carries = entry.stringCount >= 1 && entry.stringId == CsfId::ExtraString;
        return carries ? QByteArrayView(entry.extra) : QByteArrayView();
    }
    const char* bytes = RecordBytes(record);
    if (qint32(WordAt(bytes + 4)) < 1)
        return {};
    const char* string = bytes + 12 + WordAt(bytes + 8);
    if (WordAt(string) != CsfId::ExtraString)
        return {};
    const char* extra = string + 8 + 2 * qsizetype(WordAt(string + 4));
    return QByteArrayView(extra + 4, qsizetype(WordAt(extra)));
}

// The entry, held whole from now on so that it can be changed.
t_csf_stringheader& TCSF::EditableEntry(int i) {
    Record& record = records[size_t(i - 1)];
    if (record.at >= 0)
        record.at = ~StoreEdited(Entry(i));
    return edited[size_t(~record.at)];
}

// The bytes the entry takes in a file: read from its record, which the
// load checked, or counted from the entry held whole.
qsizetype TCSF::RecordSize(const Record& record) const {
    if (record.at < 0)
        return EntrySize(edited[size_t(~record.at)]);
    Cursor in(RecordBytes(record), source.size() - record.at);
    SkipLabel(in);
    return in.Offset();
}

// A record holds the place as a 32-bit number: a place beyond one is never
// taken, so that no record ever points at another entry.
qint32 TCSF::StoreEdited(t_csf_stringheader&& entry) {
    if (freeEdited.empty()) {
        if (edited.size() >= size_t(std::numeric_limits<qint32>::max()))
            throw std::bad_alloc();
        edited.push_back(std::move(entry));
        return qint32(edited.size() - 1);
    }
    const qint32 place = freeEdited.back();
    freeEdited.pop_back();
    edited[size_t(place)] = std::move(entry);
    return place;
}

void TCSF::ReleaseEdited(const Record& record) {
    if (record.at >= 0)
        return;
    edited[size_t(~record.at)] = t_csf_stringheader();
    freeEdited.push_back(~record.at);
}

void TCSF::SetValue(int i, const QString& text) {
    t_csf_stringheader& entry = EditableEntry(i);
    entry.value = text;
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
    CompleteIndex();
    if (indexed)
        UnindexRecord(records[size_t(i - 1)], i - 1);
    t_csf_stringheader& entry = EditableEntry(i);
    entry.name = text;
    entry.nameTail.clear();
    if (indexed)
        IndexRecord(records[size_t(i - 1)]);
}

// Serials rise with positions, so an entry stands at most at its serial's
// distance from the first entry; until something before it is deleted it
// stands exactly there.
int TCSF::PositionOfSerial(quint32 serial) const {
    if (records.empty() || serial < records.front().serial)
        return 0;
    const size_t farthest = serial - records.front().serial;
    if (farthest < records.size() && records[farthest].serial == serial)
        return int(farthest) + 1;
    const auto last = records.cbegin() + qsizetype(qMin(farthest, records.size()));
    const auto found =
        std::lower_bound(records.cbegin(), last, serial, [](const Record& record, quint32 wanted) {
            return record.serial < wanted;
        });
    if (found == last || found->serial != serial)
        return 0;
    return int(found - records.cbegin()) + 1;
}

QByteArrayView TCSF::NameOfSerial(quint32 serial) const {
    return NameOf(records[size_t(PositionOfSerial(serial) - 1)]);
}

int TCSF::FindLabel(QByteArrayView name) const {
    EnsureIndex();
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    const TNameIndex::Slot* slot = nameIndex.Find(name, mNameIndex::FoldedHash(name), nameOf);
    return slot ? PositionOfSerial(slot->firstSerial) : 0;
}

int TCSF::DistinctLabelCount() const {
    EnsureIndex();
    return int(nameIndex.Size());
}

int TCSF::CountLabel(QByteArrayView name) const {
    EnsureIndex();
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    const TNameIndex::Slot* slot = nameIndex.Find(name, mNameIndex::FoldedHash(name), nameOf);
    return slot ? int(slot->count) : 0;
}

QList<int> TCSF::FindLabels(QByteArrayView name, int limit) const {
    EnsureIndex();
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    const TNameIndex::Slot* slot = nameIndex.Find(name, mNameIndex::FoldedHash(name), nameOf);
    QList<int> positions;
    if (!slot)
        return positions;
    const size_t first = size_t(PositionOfSerial(slot->firstSerial) - 1);
    const qsizetype wanted = limit > 0 ? qMin<qsizetype>(limit, slot->count) : slot->count;
    positions.append(int(first) + 1);
    for (size_t next = first + 1; next < records.size() && positions.size() < wanted; ++next)
        if (mNameIndex::SameFolded(NameOf(records[next]), name))
            positions.append(int(next) + 1);
    return positions;
}

// The lookups of a long walk wait for memory three times each: the index's
// cell, the record of the entry it names, that entry's name. Each is asked
// for Step entries before it is needed, so that the waits overlap. The
// index is only read meanwhile: slices of a long walk go on several threads.
std::vector<int> TCSF::FindEachLabel(const TCSF& names) const {
    EnsureIndex();
    const int n = names.LabelCount();
    std::vector<int> found(size_t(std::max(n, 0)));
    constexpr qsizetype NamesPerSlice = 1 << 15;
    mGlobal::ForEachSlice(n, NamesPerSlice, mGlobal::ThreadsFor(n, 2 * NamesPerSlice),
                          [&](qsizetype from, qsizetype to, qsizetype) {
                              FindEachLabel(names, int(from), int(to), found);
                          });
    return found;
}

void TCSF::FindEachLabel(const TCSF& names, int from, int to, std::vector<int>& found) const {
    constexpr int Step = 8;
    constexpr int Ring = 32;
    static_assert(Ring > 3 * Step, "a hash is kept until its lookup");
    quint64 hashes[Ring];
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    for (int i = from; i < to + 3 * Step; ++i) {
        if (i < to) {
            names.PrefetchRecordBytes(size_t(i) + Walk);
            hashes[i % Ring] = mNameIndex::FoldedHash(names.NameView(i + 1));
            nameIndex.Prefetch(hashes[i % Ring]);
        }
        if (i >= from + Step && i - Step < to)
            PrefetchSerial(nameIndex.LikelySerial(hashes[(i - Step) % Ring]), false);
        if (i >= from + 2 * Step && i - 2 * Step < to)
            PrefetchSerial(nameIndex.LikelySerial(hashes[(i - 2 * Step) % Ring]), true);
        const int at = i - 3 * Step;
        if (at < from)
            continue;
        const TNameIndex::Slot* slot =
            nameIndex.Find(names.NameView(at + 1), hashes[at % Ring], nameOf);
        found[size_t(at)] = slot ? PositionOfSerial(slot->firstSerial) : 0;
    }
}

void TCSF::PrefetchRecordBytes(size_t at) const {
#if defined(__GNUC__)
    if (at < records.size() && records[at].at >= 0)
        __builtin_prefetch(RecordBytes(records[at]));
#else
    Q_UNUSED(at);
#endif
}

// Where the entry of a serial most likely stands (PositionOfSerial's first
// guess): its record, or the name that record points to.
void TCSF::PrefetchSerial(quint32 serial, bool name) const {
#if defined(__GNUC__)
    if (serial == 0 || records.empty() || serial < records.front().serial)
        return;
    const size_t at = serial - records.front().serial;
    if (at >= records.size())
        return;
    if (!name)
        __builtin_prefetch(&records[at]);
    else if (records[at].at >= 0)
        __builtin_prefetch(RecordBytes(records[at]) + 12);
#else
    Q_UNUSED(serial);
    Q_UNUSED(name);
#endif
}

// The index's build noted the entries that repeat a name; once an edit
// changed the index, every name is hashed once more, in table order: a walk
// through memory that waits far less than a lookup of each name would.
std::vector<int> TCSF::SharedLabelPositions() const {
    EnsureIndex();
    std::vector<int> positions;
    if (nameIndex.Size() == qsizetype(records.size()))
        return positions;
    if (repeatsKnown) {
        for (const quint32 serial : repeatSerials) {
            const int position = PositionOfSerial(serial);
            positions.push_back(position);
            positions.push_back(FindLabel(NameView(position)));
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }
    const std::vector<quint64> shared = nameIndex.SharedHashes();
    for (size_t i = 0; i < records.size(); ++i) {
        PrefetchRecordBytes(i + Walk);
        const QByteArrayView name = NameOf(records[i]);
        if (std::binary_search(shared.cbegin(), shared.cend(), mNameIndex::FoldedHash(name)) &&
            CountLabel(name) > 1)
            positions.push_back(int(i) + 1);
    }
    return positions;
}

// The first lines of the entry's bytes: most values fit in them.
void TCSF::Prefetch(int i) const {
    if (i < 1 || size_t(i) > records.size())
        return;
    const Record& record = records[size_t(i - 1)];
#if defined(__GNUC__)
    if (record.at < 0)
        return;
    const char* bytes = RecordBytes(record);
    const qsizetype size = qMin<qsizetype>(source.size() - record.at, 4 * 64);
    for (qsizetype at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at);
#else
    Q_UNUSED(record);
#endif
}

void TCSF::PrefetchRecord(int i) const {
#if defined(__GNUC__)
    if (i >= 1 && size_t(i) <= records.size())
        __builtin_prefetch(&records[size_t(i - 1)]);
#else
    Q_UNUSED(i);
#endif
}

bool TCSF::SameStoredEntry(int i, const TCSF& other, int j) const {
    const Record& mine = records[size_t(i - 1)];
    const Record& theirs = other.records[size_t(j - 1)];
    return mine.at >= 0 && mine.at == theirs.at && source.data() == other.source.data();
}

qint32 TCSF::StringCountOf(int i) const {
    const Record& record = records[size_t(i - 1)];
    if (record.at < 0)
        return edited[size_t(~record.at)].stringCount;
    return qint32(WordAt(RecordBytes(record) + 4));
}

void TCSF::EnsureIndex() const {
    IndexSome(qsizetype(records.size()));
}

bool TCSF::IndexSome(qsizetype count) const {
    if (indexed)
        return true;
    if (indexedUpTo == 0) {
        nameIndex.Clear();
        nameIndex.Reserve(qsizetype(records.size()));
        ForgetRepeats();
        repeatsKnown = true;
    }
    const size_t end = qMin(records.size(), indexedUpTo + size_t(qMax<qsizetype>(count, 0)));
    // The cell of each name is asked for a few names before it is filled.
    constexpr size_t Ahead = 8;
    quint64 hashes[Ahead];
    for (size_t i = indexedUpTo; i < end; ++i) {
        if (i >= indexedUpTo + Ahead)
            IndexRecord(records[i - Ahead], hashes[i % Ahead]);
        PrefetchRecordBytes(i + Walk);
        hashes[i % Ahead] = mNameIndex::FoldedHash(NameOf(records[i]));
        nameIndex.Prefetch(hashes[i % Ahead]);
    }
    for (size_t i = std::max(indexedUpTo, end >= Ahead ? end - Ahead : 0); i < end; ++i)
        IndexRecord(records[i], hashes[i % Ahead]);
    indexedUpTo = end;
    indexed = indexedUpTo == records.size();
    return indexed;
}

// An index being built is completed before the entries change, so that the
// change keeps it up to date.
void TCSF::CompleteIndex() const {
    if (!indexed && indexedUpTo > 0)
        EnsureIndex();
}

// An edit's change of the index.
void TCSF::IndexRecord(const Record& record) const {
    ForgetRepeats();
    IndexRecord(record, mNameIndex::FoldedHash(NameOf(record)));
}

// The build's, in table order.
void TCSF::IndexRecord(const Record& record, quint64 hash) const {
    const QByteArrayView name = NameOf(record);
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    TNameIndex::Slot& slot = nameIndex.FindOrAdd(name, hash, nameOf);
    if (slot.count == 0 || record.serial < slot.firstSerial)
        slot.firstSerial = record.serial;
    else if (repeatsKnown)
        repeatSerials.push_back(record.serial);
    ++slot.count;
}

void TCSF::ForgetRepeats() const {
    repeatsKnown = false;
    repeatSerials = std::vector<quint32>();
}

// Takes the entry at position (0-based), still in the table, out of the
// index. When it was the first of several with its name, the next one in
// table order takes its place; entries are taken out in table order, so
// that one may be on its way out too.
void TCSF::UnindexRecord(const Record& record, int position) const {
    ForgetRepeats();
    const QByteArrayView name = NameOf(record);
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    TNameIndex::Slot* slot = nameIndex.Find(name, mNameIndex::FoldedHash(name), nameOf);
    if (--slot->count == 0) {
        nameIndex.Erase(*slot);
        return;
    }
    if (slot->firstSerial != record.serial)
        return;
    for (size_t next = size_t(position) + 1;; ++next) {
        if (mNameIndex::SameFolded(NameOf(records[next]), name)) {
            slot->firstSerial = records[next].serial;
            return;
        }
    }
}

quint32 TCSF::TakeSerial() {
    if (nextSerial == std::numeric_limits<quint32>::max())
        Renumber();
    return nextSerial++;
}

void TCSF::Renumber() {
    for (size_t i = 0; i < records.size(); ++i)
        records[i].serial = quint32(i + 1);
    nextSerial = quint32(records.size() + 1);
    ForgetRepeats();
    indexed = false;
    indexedUpTo = 0;
}

void TCSF::AddEntry(const QByteArray& name, const QString& value) {
    t_csf_stringheader entry;
    entry.labelId = CsfId::Label;
    entry.name = name;
    entry.stringId = CsfId::String;
    entry.value = value;
    // An entry without a value is written without a string record.
    entry.stringCount = value.isEmpty() ? 0 : 1;
    CompleteIndex();
    const quint32 serial = TakeSerial();
    records.push_back(Record{~StoreEdited(std::move(entry)), serial});
    labelCount = qint32(records.size());
    ++stringCount;
    if (indexed)
        IndexRecord(records.back());
}

void TCSF::DeleteEntry(int k) {
    DeleteEntries({k});
}

void TCSF::DeleteEntries(QList<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.isEmpty())
        return;
    CompleteIndex();
    if (indexed) {
        for (int position : positions)
            UnindexRecord(records[size_t(position - 1)], position - 1);
    }
    // One pass from the first doomed entry on: the rest move down.
    size_t kept = size_t(positions.first() - 1);
    qsizetype next = 0;
    for (size_t at = kept; at < records.size(); ++at) {
        if (next < positions.size() && size_t(positions[next] - 1) == at) {
            ReleaseEdited(records[at]);
            ++next;
        } else {
            records[kept++] = records[at];
        }
    }
    records.resize(kept);
    labelCount = qint32(records.size());
    stringCount -= qint32(positions.size());
}

QList<TCSF::TTakenEntry> TCSF::TakeEntries(QList<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<TTakenEntry> taken;
    taken.reserve(positions.size());
    for (int position : positions)
        taken.append(TTakenEntry{position, Entry(position), records[size_t(position - 1)].serial});
    DeleteEntries(positions);
    return taken;
}

// Each entry goes back with its serial; the serials still rise with the
// positions when the table is as it was when they were taken. Otherwise the
// serials are numbered anew.
void TCSF::PutBackEntries(const QList<TTakenEntry>& taken) {
    if (taken.isEmpty())
        return;
    CompleteIndex();
    // One pass from the first position on: the entries after it move up.
    const size_t first = size_t(taken.first().position - 1);
    std::vector<Record> tail(records.begin() + qsizetype(first), records.end());
    records.resize(first);
    records.reserve(first + tail.size() + size_t(taken.size()));
    size_t next = 0;
    for (const TTakenEntry& each : taken) {
        while (records.size() < size_t(each.position - 1) && next < tail.size())
            records.push_back(tail[next++]);
        t_csf_stringheader entry = each.entry;
        records.push_back(Record{~StoreEdited(std::move(entry)), each.key});
    }
    records.insert(records.end(), tail.begin() + qsizetype(next), tail.end());
    labelCount = qint32(records.size());
    stringCount += qint32(taken.size());
    bool ordered = true;
    for (const TTakenEntry& each : taken) {
        const size_t at = size_t(each.position - 1);
        ordered = ordered && (at == 0 || records[at - 1].serial < records[at].serial) &&
                  (at + 1 == records.size() || records[at].serial < records[at + 1].serial);
    }
    if (!ordered) {
        Renumber();
        return;
    }
    nextSerial = qMax(nextSerial, taken.last().key + 1);
    if (indexed) {
        for (const TTakenEntry& each : taken)
            IndexRecord(records[size_t(each.position - 1)]);
    }
}

void TCSF::SetEntry(int i, const t_csf_stringheader& entry) {
    CompleteIndex();
    if (indexed)
        UnindexRecord(records[size_t(i - 1)], i - 1);
    EditableEntry(i) = entry;
    if (indexed)
        IndexRecord(records[size_t(i - 1)]);
}

void TCSF::DeleteLabels(const QList<QByteArray>& names) {
    // For each name, the match after the one its previous mention took.
    std::unordered_map<const TNameIndex::Slot*, size_t> taken;
    QList<int> positions;
    EnsureIndex();
    const auto nameOf = [this](quint32 serial) { return NameOfSerial(serial); };
    for (const QByteArray& name : names) {
        const TNameIndex::Slot* slot = nameIndex.Find(name, mNameIndex::FoldedHash(name), nameOf);
        if (!slot)
            continue;
        const auto previous = taken.find(slot);
        if (previous == taken.end()) {
            const size_t first = size_t(PositionOfSerial(slot->firstSerial) - 1);
            taken.emplace(slot, first);
            positions.append(int(first) + 1);
            continue;
        }
        size_t next = previous->second + 1;
        while (next < records.size() && !mNameIndex::SameFolded(NameOf(records[next]), name))
            ++next;
        if (next == records.size())
            continue;
        previous->second = next;
        positions.append(int(next) + 1);
    }
    DeleteEntries(positions);
}

QByteArray TCSF::DecodeName(const char* bytes, qsizetype n) {
    const char* end = std::find(bytes, bytes + n, '\0');
    return QByteArray(bytes, end - bytes);
}

QString TCSF::DecodeValue(const char* units, qsizetype n) {
    QString text;
    DecodeValueInto(units, n, text);
    return text;
}

void TCSF::DecodeValueInto(const char* units, qsizetype n, QString& text) {
    // Complement every unit, four at a time, then end the text at the first
    // character 0, which a unit 0xFFFF gives.
    text.resize(n);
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
}

QByteArray TCSF::EncodeValue(const QString& text) {
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    Writer(units.data()).Units(text);
    return units;
}

// Takes in the records whose bytes are all among the first available of
// size bytes. Called as the bytes arrive, so that each record is read while
// it is still in the cache, and a last time when all are there (complete):
// only then is a record that does not fit an error.
bool TCSF::ParseSome(const char* data, qsizetype size, qsizetype available, bool complete,
                     ParseState& state) {
    Cursor in(data, available);
    try {
        if (state.count < 0 && !ParseHeader(data, available, size, state))
            return false;
        in.Skip(quint64(state.at));
        for (; state.done < state.count; ++state.done) {
            const qsizetype start = in.Offset();
            if (!SkipLabel(in))
                return !complete;
            records.push_back(Record{qint32(start), nextSerial++});
            state.at = in.Offset();
        }
        return true;
    } catch (const CutShort&) {
        if (!complete)
            return true;
        // A table inside an archive entry must fit in it.
        if (state.withinEntry)
            return false;
        mGlobal::RaiseReadBeyondEnd();
    }
}

bool TCSF::ParseHeader(const char* data, qsizetype available, qsizetype size, ParseState& state) {
    // Before a word is looked at, so that every way in refuses the same tables.
    RefuseUnlessFits(size);
    Cursor in(data, qMin(available, HeaderSize));
    magic = in.Word();
    version = in.Word();
    const qint32 count = qint32(in.Word());
    stringCount = qint32(in.Word());
    reserved = in.Word();
    language = qint32(in.Word());
    labelCount = count;
    if (magic != CsfId::Magic || count < 0 || count > (size - HeaderSize) / MinimumLabelSize)
        return false;
    records.reserve(size_t(count));
    mGlobal::AdviseLargePages(records.data(), qsizetype(records.capacity() * sizeof(Record)));
    state.count = count;
    state.at = HeaderSize;
    return true;
}

// Reads the table from bytes, which it keeps; on failure the entries are
// emptied and the header keeps what was read.
bool TCSF::LoadTable(TBytes bytes, bool withinEntry) {
    return Loading([&](ParseState& state) {
        state.withinEntry = withinEntry;
        const bool parsed = ParseSome(bytes.data(), bytes.size(), bytes.size(), true, state);
        source = std::move(bytes);
        return parsed;
    });
}

// Runs a load on an emptied table; on failure or an error the entries are
// emptied again.
bool TCSF::Loading(const std::function<bool(ParseState&)>& load) {
    ClearEntries();
    ParseState state;
    bool loaded = false;
    try {
        loaded = load(state) && state.done == state.count;
    } catch (...) {
        ClearEntries();
        throw;
    }
    if (!loaded)
        ClearEntries();
    else
        trailingAt = state.at;
    return loaded;
}

void TCSF::RefuseUnlessFits(qint64 bytes) {
    if (!SizeFits(bytes))
        throw EInOutError(QString::fromLatin1(mGlobal::TableTooLargeMessage));
}

bool TCSF::LoadFromBytes(QByteArray bytes) {
    return LoadTable(TBytes(std::move(bytes)), false);
}

bool TCSF::LoadFromDevice(QIODevice& device, qint64 offset) {
    ClearEntries();
    if (offset < 0)
        return false;
    if (offset > device.size())
        mGlobal::RaiseReadBeyondEnd();
    if (!device.seek(offset))
        mGlobal::RaiseInOutError(EIO);
    if (!device.isSequential())
        RefuseUnlessFits(device.size() - offset);
    return LoadTable(TBytes(device.readAll()), false);
}

bool TCSF::LoadFromFile(const QString& path, qint64 offset, qint64 size) {
    if (offset < 0) {
        ClearEntries();
        return false;
    }
    return Loading([&](ParseState& state) {
        state.withinEntry = size >= 0;
        bool parsed = true;
        TBytes bytes;
        const auto arrived = [&](const TBytes& filling, qint64 ready) {
            parsed = parsed && ParseSome(filling.data(), filling.size(), ready,
                                         ready == filling.size(), state);
        };
        if (!mGlobal::ReadExistingFile(path, bytes, offset, size, arrived, RefuseUnlessFits))
            return false;
        source = std::move(bytes);
        return parsed;
    });
}

bool TCSF::MapFromFile(const QString& path) {
    ClearEntries();
    TBytes bytes;
    if (!mGlobal::MapExistingFile(path, bytes, RefuseUnlessFits))
        return false;
    return LoadTable(std::move(bytes), false);
}

// Hands the table's bytes over in pieces: unedited entries that follow each
// other in the bytes read go as one piece, straight from those bytes; the
// header and edited entries are encoded into a small buffer first.
void TCSF::WritePieces(const mGlobal::TPieceWriter& write) const {
    constexpr qsizetype BufferSize = 1 << 16;
    QByteArray buffer(BufferSize, Qt::Uninitialized);
    Writer encoder(buffer.data());
    const auto flush = [&] {
        write(buffer.constData(), encoder.at - buffer.constData());
        encoder.at = buffer.data();
    };
    for (quint32 word :
         {magic, version, quint32(labelCount), quint32(stringCount), reserved, quint32(language)})
        encoder.Word(word);
    for (size_t r = 0; r < records.size();) {
        if (records[r].at < 0) {
            const qsizetype size = RecordSize(records[r]);
            if (encoder.at - buffer.constData() + size > BufferSize)
                flush();
            const t_csf_stringheader& entry = edited[size_t(~records[r].at)];
            if (size > BufferSize) // too large for the buffer: encoded alone
                write(EncodeEntry(entry).constData(), size);
            else
                encoder.Entry(entry);
            ++r;
            continue;
        }
        // A run goes out a megabyte at a time, while the bytes its sizes
        // were read from are still in the cache.
        constexpr qint64 Piece = qint64(1) << 20;
        qint64 start = records[r].at;
        qint64 end = start + RecordSize(records[r]);
        flush();
        for (++r; r < records.size() && records[r].at == end; ++r) {
            if (end - start >= Piece) {
                write(source.data() + start, end - start);
                start = end;
            }
            end += RecordSize(records[r]);
        }
        write(source.data() + start, end - start);
    }
    flush();
    const QByteArrayView trailing = TrailingBytes();
    if (!trailing.isEmpty())
        write(trailing.data(), trailing.size());
}

QByteArrayView TCSF::TrailingBytes() const {
    return trailingAt > 0 ? source.view().sliced(trailingAt) : QByteArrayView();
}

int TCSF::TrailingLabelCount() const {
    const QByteArrayView trailing = TrailingBytes();
    Cursor in(trailing.data(), trailing.size());
    int count = 0;
    try {
        while (in.Left() > 0 && SkipLabel(in))
            ++count;
    } catch (const CutShort&) {
    }
    return count;
}

QByteArray TCSF::ToBytes() const {
    qsizetype total = HeaderSize + TrailingBytes().size();
    for (const Record& record : records)
        total += RecordSize(record);
    QByteArray out(total, Qt::Uninitialized);
    mGlobal::AdviseLargePages(out.data(), total);
    char* at = out.data();
    WritePieces([&at](const char* piece, qsizetype size) {
        memcpy(at, piece, size_t(size));
        at += size;
    });
    Q_ASSERT(at == out.constData() + total);
    return out;
}

void TCSF::SaveToFile(const QString& path) const {
    mGlobal::WriteFileAtomically(
        path, [this](const mGlobal::TPieceWriter& write) { WritePieces(write); });
}

TCsfBuilder::TCsfBuilder() : bytes(HeaderSize, '\0'), used(HeaderSize) {}

void TCsfBuilder::Reserve(qsizetype size) {
    // Pages are taken only as they are written; room for a table too large
    // is never taken.
    size = qMin(size, TCSF::SizeLimit - 1);
    if (size > bytes.size())
        bytes.resize(size);
    mGlobal::AdviseLargePages(bytes.data(), bytes.size());
}

char* TCsfBuilder::Room(qsizetype size) {
    TCSF::RefuseUnlessFits(used + size);
    if (used + size > bytes.size())
        bytes.resize(std::max(used + size, std::min(2 * bytes.size(), TCSF::SizeLimit - 1)));
    return bytes.data() + used;
}

void TCsfBuilder::Add(QStringView name, QStringView value) {
    Label(name, value, !value.isEmpty());
}

void TCsfBuilder::Label(QStringView name, QStringView value, bool withString) {
    nameBytes.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i)
        nameBytes[i] = name[i].unicode() > 0xFF ? '?' : char(name[i].unicode());
    StartLabel(nameBytes);
    AppendValue(value);
    FinishLabel(withString);
}

void TCsfBuilder::StartLabel(QByteArrayView name) {
    Writer out(Room(20 + name.size()));
    out.Word(CsfId::Label);
    out.Word(1);
    out.Word(quint32(name.size()));
    out.Raw(name.data(), name.size());
    out.Word(CsfId::String);
    out.Word(0); // the length, once the value is written
    countAt = used + 4;
    used += 20 + name.size();
    valueAt = used;
}

void TCsfBuilder::AppendValue(QStringView piece) {
    Writer(Room(2 * piece.size())).Units(piece);
    used += 2 * piece.size();
}

void TCsfBuilder::AppendUnit(char16_t unit) {
    AppendValue(QStringView(&unit, 1));
}

void TCsfBuilder::AppendLatin1(QByteArrayView piece) {
    char* at = Room(2 * piece.size());
    for (char c : piece)
        PutUnit(at, uchar(c));
    used += 2 * piece.size();
}

qsizetype TCsfBuilder::AppendUtf8Until(QByteArrayView piece, char stop, char otherStop) {
    // No sequence gives more units than it has bytes.
    char* at = Room(2 * piece.size());
    const uchar* const start = reinterpret_cast<const uchar*>(piece.data());
    const uchar* in = start;
    const uchar* const end = in + piece.size();
    while (in < end) {
        if (*in >= 0x80) {
            if (!PutUtf8Sequence(in, end, at))
                return -1;
        } else if (*in == uchar(stop) || *in == uchar(otherStop)) {
            break;
        } else if (!PutAscii16(in, end, at, uchar(stop), uchar(otherStop))) {
            PutUnit(at, *in++);
        }
    }
    used = at - bytes.data();
    return in - start;
}

void TCsfBuilder::ReplaceInValue(qsizetype end, QStringView units, char16_t by) {
    for (qsizetype at = end; at < used; at += 2) {
        const char16_t unit = char16_t(~qFromLittleEndian<quint16>(bytes.constData() + at));
        if (units.contains(QChar(unit)))
            qToLittleEndian(quint16(~by), bytes.data() + at);
    }
}

void TCsfBuilder::FinishLabel(bool withString, QByteArrayView extra) {
    if (withString) {
        qToLittleEndian(quint32((used - valueAt) / 2), bytes.data() + valueAt - 4);
        if (!extra.isEmpty()) {
            qToLittleEndian(CsfId::ExtraString, bytes.data() + valueAt - 8);
            Writer out(Room(4 + extra.size()));
            out.Word(quint32(extra.size()));
            out.Raw(extra.data(), extra.size());
            used += 4 + extra.size();
        }
    } else {
        qToLittleEndian(quint32(0), bytes.data() + countAt);
        used = valueAt - 8; // the string's two words and its units dropped
    }
    ++count;
}

void TCsfBuilder::MakeTable(qint32 languageCode, TCSF& table) {
    char* header = bytes.data();
    for (quint32 word :
         {CsfId::Magic, quint32(3), count, count, quint32(0), quint32(languageCode)}) {
        qToLittleEndian(word, header);
        header += 4;
    }
    bytes.truncate(used);
    table.LoadFromBytes(std::exchange(bytes, QByteArray(HeaderSize, '\0')));
    used = HeaderSize;
    count = 0;
}

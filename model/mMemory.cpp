/*
 * Holds translation pairs and finds them again by source text, exactly through a hash of unfolded
 * sources and by similarity through character trigrams. Add folds the source and turns each
 * distinct trigram into a dense id through TGramTable. It appends those ids to one shared grams
 * array, and the pair keeps only its slice of it. Suggest answers from the exact hash first, then
 * from an inverted index that BuildIndex lays out lazily from grams, while it scans newer pairs
 * directly. The mutable index and query markers make even const lookups write shared state.
 */
#include "mMemory.h"

#include "mFormats.h"
#include "mPO.h"
#include "mStates.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

// Texts under three units yield no trigrams; since empty text folds to a single space, its
// Similarity is 0.
std::vector<quint64> mMemory::Trigrams(QStringView folded) {
    std::vector<quint64> found;
    if (folded.size() < 3)
        return found;
    found.reserve(size_t(folded.size() - 2));
    // Each unit takes 16 bits: the first is shifted by 32, the second by 16, and the third sits at
    // the bottom.
    for (qsizetype i = 0; i + 3 <= folded.size(); ++i)
        found.push_back(quint64(folded[i].unicode()) << 32 |
                        quint64(folded[i + 1].unicode()) << 16 | folded[i + 2].unicode());
    // The list is sorted and unique so that Similarity can intersect two lists and KnownGramsOf
    // looks each trigram up once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

quint32 TGramTable::IdOf(quint64 key) {
    // The table grows before it would pass half full, so probing always reaches a free cell; the
    // first call on an empty table grows it to 1024 cells.
    if (2 * (count + 1) > quint32(table.size()))
        Grow();
    size_t at = SlotOf(key);
    while (table[at].key != 0 && table[at].key != key)
        at = (at + 1) & (table.size() - 1);
    // A new key's id is the count before it, so ids run 0, 1, 2 in order of first sight and can
    // index lastPairOf, postingFrom and inQuery directly.
    if (table[at].key == 0)
        table[at] = {key, count++};
    return table[at].id;
}

quint32 TGramTable::Find(quint64 key) const {
    if (table.empty())
        return None;
    // The probe stops at the key or at the first free cell, and the half-full rule guarantees
    // there is a free one.
    for (size_t at = SlotOf(key);; at = (at + 1) & (table.size() - 1)) {
        if (table[at].key == key)
            return table[at].id;
        if (table[at].key == 0)
            return None;
    }
}

void TGramTable::Clear() {
    table.clear();
    count = 0;
    bits = 0;
}

size_t TGramTable::SlotOf(quint64 key) const {
    // Keeps the top bits of the product as the slot; Grow sets bits before any cell exists, so
    // this runs only with bits at least 10.
    return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

void TGramTable::Grow() {
    std::vector<TSlot> old = std::move(table);
    // Doubles the cells, never going below 1024; ids stay as they were and only slots move.
    bits = qMax(bits + 1, 10);
    table.assign(size_t(1) << bits, TSlot{});
    for (const TSlot& slot : old) {
        if (slot.key == 0)
            continue;
        size_t at = SlotOf(slot.key);
        while (table[at].key != 0)
            at = (at + 1) & (table.size() - 1);
        table[at] = slot;
    }
}

namespace {

// Each UTF-16 unit folded, or 0 for one that is neither letter nor digit:
// one look-up per character instead of two calls into the Unicode tables.
const std::vector<char16_t>& FoldTable() {
    // Built once, on the first fold, for all 65536 units; surrogate units are not letters, so
    // characters outside the BMP fold to separators.
    static const std::vector<char16_t> folds = [] {
        std::vector<char16_t> made(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            made[u] = c.isLetterOrNumber() ? c.toCaseFolded().unicode() : 0;
        }
        return made;
    }();
    return folds;
}

} // namespace

QString TTranslationMemory::Folded(QStringView text) {
    const char16_t* folds = FoldTable().data();
    // Room for a leading space, one unit per input unit and a closing space; the buffer is cut to
    // the real length afterwards.
    QString folded(text.size() + 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    qsizetype n = 0;
    out[n++] = u' ';
    for (const QChar c : text) {
        const char16_t to = folds[c.unicode()];
        // A separator is written only after a non-space, so runs collapse to one space: "LOAD
        // GAME:" becomes " load game ".
        if (to != 0)
            out[n++] = to;
        else if (out[n - 1] != u' ')
            out[n++] = u' ';
    }
    // Empty text leaves a single space.
    if (out[n - 1] != u' ')
        out[n++] = u' ';
    folded.truncate(n);
    return folded;
}

int TTranslationMemory::Similarity(QStringView a, QStringView b) {
    const std::vector<quint64> x = mMemory::Trigrams(Folded(a)), y = mMemory::Trigrams(Folded(b));
    if (x.empty() || y.empty())
        return 0;
    std::vector<quint64> common;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
    // The Dice coefficient in percent, rounded down. Example: " load game " (9 trigrams) against "
    // load games " (10) share 8, giving 200*8/19 = 84.
    return int(200 * common.size() / (x.size() + y.size()));
}

int TTranslationMemory::AddOrigin(const QString& name) {
    origins.append(name);
    return int(origins.size() - 1);
}

int TTranslationMemory::Add(const QString& source, const QString& target, int origin) {
    // Empty texts give no pair and take no number.
    if (source.isEmpty() || target.isEmpty())
        return -1;
    const QString folded = Folded(source);
    const quint32 number = quint32(pairs.size());
    TPair pair{source, target, origin, quint32(grams.size()), 0};
    // Each trigram once: the pair it was last taken for is kept by its id.
    for (qsizetype i = 0; i + 3 <= folded.size(); ++i) {
        const quint32 id =
            gramIds.IdOf(quint64(folded[i].unicode()) << 32 |
                         quint64(folded[i + 1].unicode()) << 16 | folded[i + 2].unicode());
        if (id >= lastPairOf.size())
            lastPairOf.resize(size_t(id) + 1, ~quint32(0));
        if (lastPairOf[id] != number) {
            lastPairOf[id] = number;
            grams.push_back(id);
        }
    }
    // The pair's ids are the gramCount entries of grams starting at gramsFrom.
    pair.gramCount = quint32(grams.size()) - pair.gramsFrom;
    // Exact lookup keys on the unfolded source; several pairs may share one source, kept in add
    // order.
    exact[source].append(int(number));
    pairs.push_back(std::move(pair));
    ++live;
    return int(number);
}

QList<std::pair<QString, QString>> TTranslationMemory::Pairs() const {
    QList<std::pair<QString, QString>> held;
    for (const TPair& pair : pairs)
        if (!pair.removed)
            held.append({pair.source, pair.target});
    return held;
}

// Its trigrams stay until the index is built again; its texts go at once.
void TTranslationMemory::Remove(int number) {
    // Numbers out of range or already removed are ignored, so a second Remove does nothing.
    if (number < 0 || size_t(number) >= pairs.size() || pairs[size_t(number)].removed)
        return;
    TPair& pair = pairs[size_t(number)];
    const auto same = exact.find(pair.source);
    if (same != exact.end()) {
        same->removeOne(number);
        // An emptied list is dropped so that Suggest's exact find misses the source.
        if (same->isEmpty())
            exact.erase(same);
    }
    // The pair keeps its slot and grams, so numbers stay stable; the flag makes BuildIndex and
    // Suggest pass over it.
    pair.removed = true;
    pair.source = QString();
    pair.target = QString();
    --live;
}

void TTranslationMemory::AddTable(const TCSF& table, const TCSF& reference, int origin) {
    TReferenceMatch match;
    match.Match(table, reference);
    QString value, source;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const int r = match.ReferenceOf(i);
        // Labels without a counterpart in the reference (ReferenceOf gives 0) give no pair.
        if (r == 0)
            continue;
        // The two buffers are reused across labels.
        table.ValueInto(i, value);
        reference.ValueInto(r, source);
        AddTranslated(source, value, origin);
    }
}

int TTranslationMemory::AddTranslated(const QString& source, const QString& value, int origin) {
    // Only values mStates::StateOf reports as Translated become pairs; others give -1, as an empty
    // text does in Add.
    if (mStates::StateOf(value, source, false) != TState::Translated)
        return -1;
    return Add(source, value, origin);
}

void TTranslationMemory::Clear() {
    origins.clear();
    pairs.clear();
    grams.clear();
    gramIds.Clear();
    lastPairOf.clear();
    exact.clear();
    live = 0;
    postingFrom.clear();
    postings.clear();
    indexedPairs = 0;
}

// Counts the pairs of each trigram, then places them: linear in the
// trigrams. Removed pairs are left out.
void TTranslationMemory::BuildIndex() const {
    // Laid out by counting: postingFrom[g + 1] first counts the pairs holding trigram g, the
    // prefix sum turns the counts into start offsets, and next hands out slots. Example: pair 0
    // with trigrams 5 and 7 and pair 1 with 7 give postingFrom[5..8] = 0, 1, 1, 3 and postings 0,
    // 0, 1.
    postingFrom.assign(size_t(gramIds.Size()) + 1, 0);
    size_t placed = 0;
    for (const TPair& pair : pairs) {
        if (pair.removed)
            continue;
        for (quint32 g = pair.gramsFrom; g < pair.gramsFrom + pair.gramCount; ++g)
            ++postingFrom[grams[g] + 1];
        placed += pair.gramCount;
    }
    std::partial_sum(postingFrom.begin(), postingFrom.end(), postingFrom.begin());
    postings.assign(placed, 0);
    std::vector<quint32> next(postingFrom.begin(), postingFrom.end() - 1);
    // Pairs are walked in order, so each trigram's postings ascend by pair index.
    for (size_t p = 0; p < pairs.size(); ++p) {
        const TPair& pair = pairs[p];
        if (pair.removed)
            continue;
        for (quint32 g = pair.gramsFrom; g < pair.gramsFrom + pair.gramCount; ++g)
            postings[next[grams[g]]++] = quint32(p);
    }
    // Every pair counted here is marked as indexed, removed ones included, so later direct scans
    // start after them.
    indexedPairs = pairs.size();
}

// The indexed pairs holding the trigram: none for one newer than the index.
quint32 TTranslationMemory::PostingCount(quint32 gram) const {
    // Ids made after the build fall outside postingFrom and count as held by no indexed pair.
    return size_t(gram) + 1 < postingFrom.size() ? postingFrom[gram + 1] - postingFrom[gram] : 0;
}

// The ids of the text's trigrams some pair holds; total counts
// every trigram of the text.
std::vector<quint32> TTranslationMemory::KnownGramsOf(const QString& text, int& total) const {
    const std::vector<quint64> found = mMemory::Trigrams(Folded(text));
    total = int(found.size());
    std::vector<quint32> known;
    for (const quint64 gram : found) {
        // Find never adds ids, so a lookup leaves the trigram table unchanged.
        const quint32 id = gramIds.Find(gram);
        if (id != TGramTable::None)
            known.push_back(id);
    }
    return known;
}

QList<TSuggestion> TTranslationMemory::Suggest(const QString& source, int limit,
                                               int minimumScore) const {
    QList<TSuggestion> suggestions;
    QSet<QString> suggested;
    // offer enforces both limits for every suggestion: the overall count and one suggestion per
    // target text.
    const auto offer = [&](const TPair& pair, int score, bool isExact) {
        if (suggestions.size() >= limit || suggested.contains(pair.target))
            return;
        suggested.insert(pair.target);
        suggestions.append({pair.source, pair.target, origins.value(pair.origin), score, isExact});
    };
    const auto same = exact.constFind(source);
    if (same != exact.cend()) {
        // Exact pairs score 100 and come in add order.
        for (const int p : *same)
            offer(pairs[size_t(p)], 100, true);
    }
    // Add never stores an empty source, so an empty one ends here with what exact matching gave.
    // Otherwise the index is rebuilt when the newer pairs pass max(1024, indexed / 16): with 32000
    // indexed, the 2001st newer pair triggers a rebuild.
    if (suggestions.size() >= limit || source.isEmpty())
        return suggestions;
    // Pairs added since the index was built are looked at one by one, up
    // to a sixteenth of those in it.
    if (pairs.size() - indexedPairs > qMax<size_t>(1024, indexedPairs / 16))
        BuildIndex();
    int a = 0;
    const std::vector<quint32> known = KnownGramsOf(source, a);
    const qint64 m = qBound(1, minimumScore, 100);
    // A score of at least m needs 200c >= m(a + b) with c shared trigrams, so
    // c >= m a / (200 - m): any such pair holds one of the rarest
    // known - that + 1 trigrams.
    const qint64 least = qMax<qint64>(1, (m * a + (200 - m) - 1) / (200 - m));
    // least is m a / (200 - m) rounded up, and at least 1. Example: a = 9 and m = 50 give 450 /
    // 150 = 3, so a text with fewer known trigrams than that returns here.
    if (a == 0 || qint64(known.size()) < least)
        return suggestions;
    std::vector<quint32> rarest = known;
    std::sort(rarest.begin(), rarest.end(),
              [&](quint32 x, quint32 y) { return PostingCount(x) < PostingCount(y); });
    // Any pair sharing least of the known trigrams must share one of any known - least + 1 of
    // them, and taking the rarest walks the shortest postings. Example: 9 known with least 3 keeps
    // 7.
    rarest.resize(size_t(qint64(known.size()) - least + 1));
    struct TFound {
        int score;
        quint32 pair;
    };
    std::vector<TFound> found;
    std::vector<bool> seen(pairs.size());
    // inQuery marks the text's trigrams so a pair's shared count is one pass over its own ids; it
    // is cleared after the scan, and because this state is shared, lookups must not overlap.
    inQuery.resize(size_t(gramIds.Size()));
    for (const quint32 gram : known)
        inQuery[gram] = 1;
    const auto measure = [&](quint32 p) {
        const TPair& pair = pairs[p];
        const qint64 b = pair.gramCount;
        // Since c is at most b and at most a, a pair needs b(200 - m) >= m a and m(a + b) <= 200 a
        // to reach m. Example: a = 9 and m = 50 keep pairs with 3 to 27 trigrams.
        if (pair.removed || b * (200 - m) < m * a || m * (a + b) > 200 * a)
            return; // gone, or too short or too long to reach m
        const quint32* from = grams.data() + pair.gramsFrom;
        qint64 c = 0;
        // Each pair's ids are distinct, so c counts each shared trigram once.
        for (quint32 g = 0; g < pair.gramCount; ++g)
            c += inQuery[from[g]];
        if (200 * c >= m * (a + b))
            found.push_back({int(200 * c / (a + b)), p});
    };
    for (const quint32 gram : rarest) {
        if (PostingCount(gram) == 0)
            continue;
        for (quint32 k = postingFrom[gram]; k < postingFrom[gram + 1]; ++k) {
            const quint32 p = postings[k];
            // seen keeps a pair reached through several rare trigrams from being measured twice.
            if (!seen[p]) {
                seen[p] = true;
                measure(p);
            }
        }
    }
    // Pairs after the index are measured directly; they are never in postings, so seen does not
    // cover them.
    for (size_t p = indexedPairs; p < pairs.size(); ++p)
        measure(quint32(p));
    for (const quint32 gram : known)
        inQuery[gram] = 0;
    // Highest score first, with ties in add order.
    std::sort(found.begin(), found.end(), [](const TFound& x, const TFound& y) {
        return x.score != y.score ? x.score > y.score : x.pair < y.pair;
    });
    for (const TFound& one : found) {
        if (suggestions.size() >= limit)
            break;
        // Pairs whose source is exactly the text were already offered as exact.
        if (pairs[one.pair].source != source)
            offer(pairs[one.pair], one.score, false);
    }
    return suggestions;
}

namespace {

const TTableFormat& FormatOf(const QString& path) {
    const TTableFormat* format = mFormats::ByPath(path);
    // A path no format claims is read as CSF.
    return format ? *format : mFormats::Csf();
}

} // namespace

void mMemory::AddFile(TTranslationMemory& memory, const QString& path,
                      const QString& referencePath) {
    const QString name = QFileInfo(path).fileName();
    if (referencePath.isEmpty()) {
        // The extension test ignores case, and only a PO file can serve without a reference.
        if (path.endsWith(QLatin1String(".po"), Qt::CaseInsensitive)) {
            TPOFile file;
            if (!mPO::ReadFile(path, file))
                throw ENotTableError(QStringLiteral("File not found"));
            // The origin is registered only after the file reads, and only messages marked
            // translated become pairs.
            const int origin = memory.AddOrigin(name);
            for (const TPOMessage& message : file.messages) {
                if (message.translated)
                    memory.Add(message.source, message.value, origin);
            }
            return;
        }
        throw EError(
            QStringLiteral("%1: a table needs its reference to serve as a memory").arg(name));
    }
    TCSF table, reference;
    // Both files are read before the origin is added, so a read that raises adds no origin.
    FormatOf(path).Read(path, table);
    FormatOf(referencePath).Read(referencePath, reference);
    memory.AddTable(table, reference, memory.AddOrigin(name));
}

QHash<QString, QString> mMemory::KnownTranslations(const TCSF& table, const TCSF& reference,
                                                   const TReferenceMatch& match) {
    QHash<QString, QString> known;
    QString value, source;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        const int r = match.ReferenceOf(i);
        if (r == 0)
            continue;
        table.ValueInto(i, value);
        reference.ValueInto(r, source);
        if (source.isEmpty() || mStates::StateOf(value, source, false) != TState::Translated)
            continue;
        // The first translation of a source is kept, and a differing one turns it into a null
        // text, which then stays null. Example: "Ja" then "Ja" keeps "Ja"; "Ja", "Jawohl", "Ja"
        // ends null.
        const auto at = known.find(source);
        if (at == known.end())
            known.insert(source, value);
        else if (!at->isNull() && *at != value)
            *at = QString();
    }
    return known;
}

// A translation memory: pairs of a reference text and its translation, from
// the open table against its reference and from files the translator adds,
// found again by the reference text of the label shown.
//
// A lookup finds the pairs whose source is the text exactly, then those whose
// source is similar to it. Similarity is the Dice coefficient of the two
// texts' sets of character trigrams, in percent and rounded down: each text
// is folded (letter case folded, every run of characters that are neither
// letters nor digits one space, a space added at each end), and its trigrams
// are the runs of three UTF-16 units in it. "Load Game" and "LOAD GAME:" fold
// alike and score 100 without being exact.
//
// An inverted index from trigram to the pairs holding it finds the similar
// pairs: only pairs of a length that can reach the minimum score are looked
// at, and only through the rarest of the text's trigrams that any pair
// reaching it must share. Pairs added after the index was built are looked
// at one by one until there are enough of them to build it again, and pairs
// removed are passed over, so an edit costs a lookup next to nothing.
#pragma once

#include "mCSF.h"
#include "mStates.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct TSuggestion {
    QString source; // the reference text of the pair
    QString target; // its translation
    QString origin; // where the pair comes from: a file's name
    int score = 0;  // 100 for an exact one
    bool exact = false;
};

// Trigram -> id, open addressing: a memory looks up a trigram for every
// three characters of every text it takes.
class TGramTable {
public:
    static constexpr quint32 None = ~quint32(0);
    // The key's id, a new one (the count so far) for a key not seen yet.
    quint32 IdOf(quint64 key);
    // None for a key not seen.
    quint32 Find(quint64 key) const;
    quint32 Size() const { return count; }
    void Clear();

private:
    struct TSlot {
        quint64 key = 0; // 0: free; no trigram is 0
        quint32 id = 0;
    };
    std::vector<TSlot> table;
    quint32 count = 0;
    int bits = 0;
    size_t SlotOf(quint64 key) const;
    void Grow();
};

// Lookups are not to be made from two threads at once.
class TTranslationMemory {
public:
    // The pairs added under origin come from there (a file's name).
    int AddOrigin(const QString& name);
    // A pair, by the number that names it for Remove; an empty source or
    // target is left out (-1).
    int Add(const QString& source, const QString& target, int origin);
    // The same for a label's value against its reference's text, added only
    // when it is translated: it has text and is not the reference's own.
    int AddTranslated(const QString& source, const QString& value, int origin);
    // Takes a pair Add gave out of the lookups; its number is not given again.
    void Remove(int pair);
    // The translated labels of table against reference: those whose value
    // has text and is not the reference's own text, paired by name.
    void AddTable(const TCSF& table, const TCSF& reference, int origin);
    void Clear();
    // The pairs held: added and not removed.
    int Size() const { return live; }
    // Their sources and targets, in the order added.
    QList<std::pair<QString, QString>> Pairs() const;

    // Up to limit suggestions for source: exact ones first, in the order
    // they were added, then those of at least minimumScore (1 to 100) by
    // score, highest first, and in the order added. A translation already
    // suggested is not suggested again.
    QList<TSuggestion> Suggest(const QString& source, int limit = 5, int minimumScore = 50) const;

    // The folded form similarity is measured on.
    static QString Folded(QStringView text);
    // The similarity of two texts in percent: 0 when either has no trigram.
    static int Similarity(QStringView a, QStringView b);

private:
    struct TPair {
        QString source;
        QString target;
        int origin;
        quint32 gramsFrom; // into grams
        quint32 gramCount;
        bool removed = false;
    };
    QStringList origins;
    std::vector<TPair> pairs;
    std::vector<quint32> grams;      // each pair's trigram ids
    std::vector<quint32> lastPairOf; // by trigram id: the last pair that took it
    TGramTable gramIds;
    QHash<QString, QList<int>> exact;
    int live = 0;
    // The pairs before indexedPairs are in the index, built again at a
    // lookup once the pairs after it are too many to look at one by one.
    mutable size_t indexedPairs = 0;
    mutable std::vector<quint32> postingFrom; // by trigram id, one more
    mutable std::vector<quint32> postings;    // pair indexes, ascending per trigram
    mutable std::vector<quint8> inQuery;      // by trigram id: 1 while a lookup holds it

    void BuildIndex() const;
    quint32 PostingCount(quint32 gram) const;
    std::vector<quint32> KnownGramsOf(const QString& text, int& total) const;
};

namespace mMemory {

// The trigrams of a folded text, each three UTF-16 units in one word,
// ascending and without repeats.
std::vector<quint64> Trigrams(QStringView folded);

// The pairs of a memory file, under its file name: a PO file alone gives
// each translated message's msgid and msgstr (fuzzy ones left out); any
// other table gives its translated labels against the table at
// referencePath, which it needs. Raises as the formats' readers do, and
// EError when a table has no reference.
void AddFile(TTranslationMemory& memory, const QString& path, const QString& referencePath = {});

// For each reference text that labels of table translate (values with text
// other than the reference's own), its translation when all of them agree,
// a null text when they differ.
QHash<QString, QString> KnownTranslations(const TCSF& table, const TCSF& reference,
                                          const TReferenceMatch& match);

} // namespace mMemory

// Generated string tables for the benchmarks and for fuzz seeds: names in the
// game's "CATEGORY:WordNumber" style added in shuffled order, values in Latin,
// Cyrillic, Hangul and Han text, about 250 bytes per entry in a file. The
// same entry count and seed always give the same table.
//
// GenerateCollidingTable makes names of 16 bytes that all share one hash
// under the name hash this program used before its index was keyed, so the
// index can be timed against a file built to defeat it.
#pragma once

#include "mCSF.h"
#include "mNameIndex.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace Generate {

// A random number below n.
inline quint64 Below(std::mt19937_64& random, quint64 n) {
    return random() % n;
}

// The old hash, unseeded: folds ASCII capitals eight bytes at a time, then
// mixes.
using mNameIndex::FoldWord;

inline quint64 MixWord(quint64 hash, quint64 word) {
    hash = (hash ^ FoldWord(word)) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

inline quint64 OldHashStart(qsizetype length) {
    return 0x243F6A8885A308D3ull ^ quint64(length);
}

// Words are loaded as a little-endian machine loads them.
inline quint64 LoadWord(const char* bytes, size_t n) {
    unsigned char word[8] = {};
    std::memcpy(word, bytes, n);
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | word[i];
    return value;
}

inline quint64 OldHash(QByteArrayView name) {
    quint64 folded = OldHashStart(name.size());
    qsizetype at = 0;
    for (; at + 8 <= name.size(); at += 8)
        folded = MixWord(folded, LoadWord(name.data() + at, 8));
    if (at < name.size())
        folded = MixWord(folded, LoadWord(name.data() + at, size_t(name.size() - at)));
    return folded;
}

inline QByteArray StoreWord(quint64 word) {
    QByteArray bytes(8, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(word >> (8 * i));
    return bytes;
}

// True when every name in the table has the same old hash.
inline bool AllShareOldHash(const TCSF& table) {
    if (table.LabelCount() == 0)
        return true;
    const quint64 first = OldHash(table.NameView(1));
    for (int i = 2; i <= table.LabelCount(); ++i) {
        if (OldHash(table.NameView(i)) != first)
            return false;
    }
    return true;
}

// A value in one of four scripts: sentences from that script's templates,
// separated by spaces or line breaks, cut to a length of 20 to 50 (one in eight) or 105 to 120
// characters, with the entry's number at the end.
inline QString ValueFor(std::mt19937_64& random, int number) {
    static const QList<QStringList> scripts = {
        {QStringLiteral("Build a Barracks to train infantry units."),
         QStringLiteral("Requires a Supply Center and a War Factory."),
         QStringLiteral("Upgrades the armor of all tanks in the field."),
         QStringLiteral("Command Center: Headquarters of the General.")},
        {QString::fromUtf8("Постройте казармы, чтобы обучать пехоту."),
         QString::fromUtf8("Требуется центр снабжения и военный завод."),
         QString::fromUtf8("Улучшает броню всех танков на поле боя.")},
        {QString::fromUtf8("보병을 훈련시키려면 막사를 지으십시오."),
         QString::fromUtf8("보급 센터와 군수 공장이 필요합니다."),
         QString::fromUtf8("전장에 있는 모든 전차의 장갑을 강화합니다.")},
        {QString::fromUtf8("建造兵营以训练步兵部队。"),
         QString::fromUtf8("需要补给中心和战车工厂。"),
         QString::fromUtf8("提升战场上所有坦克的装甲。"),
         QString::fromUtf8("指挥中心：将军的总部。")}};
    // Latin twice as often as each of the others; short values one time in eight.
    static const int scriptOf[] = {0, 0, 1, 2, 3};
    const QStringList& sentences = scripts[scriptOf[Below(random, 5)]];
    const int length =
        Below(random, 8) == 0 ? int(20 + Below(random, 31)) : int(105 + Below(random, 16));
    const QString suffix = QLatin1Char(' ') + QString::number(number);
    QString value;
    while (value.size() + suffix.size() < length) {
        if (!value.isEmpty())
            value += Below(random, 3) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        value += sentences[qsizetype(Below(random, quint64(sentences.size())))];
    }
    value.truncate(std::max<qsizetype>(0, length - suffix.size()));
    while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    return value + suffix;
}

// Positions 0 .. n-1 in a random order.
inline std::vector<int> Shuffled(int n, std::mt19937_64& random) {
    std::vector<int> order(size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[Below(random, i)]);
    return order;
}

inline TCSF GenerateTable(int entries, quint32 seed) {
    static const char* const categories[] = {"OBJECT",  "GUI",     "CONTROLBAR", "MAP",
                                             "TOOLTIP", "CONTROL", "SCRIPT",     "UPGRADE"};
    static const char* const words[] = {"Barracks", "Tank",    "Bulldozer", "Ranger",
                                        "Supply",   "Command", "Patriot",   "Overlord",
                                        "Mission",  "Button",  "Radar",     "General"};
    std::mt19937_64 random(seed);
    TCSF table;
    table.NewTable(0);
    for (int number : Shuffled(entries, random)) {
        // The number ends every name, so names are unique even ignoring case.
        const QByteArray name = QByteArray(categories[Below(random, std::size(categories))]) + ':' +
                                words[Below(random, std::size(words))] + QByteArray::number(number);
        table.AddEntry(name, ValueFor(random, number));
    }
    return table;
}

// 16-byte names that all hash alike under OldHash: the first word is eight
// random lower-case letters and digits, the second is chosen so that mixing
// it in gives the same value whatever the first. Names whose second word
// holds a zero byte or an ASCII capital (which the hash would fold) are
// dropped.
inline TCSF GenerateCollidingTable(int entries, quint32 seed) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr quint64 target = 0x5EED5EED5EED5EEDull;
    constexpr quint64 ones = 0x0101010101010101ull;
    std::mt19937_64 random(seed);
    std::vector<QByteArray> names;
    names.reserve(size_t(std::max(entries, 0)));
    QSet<QByteArray> seen;
    while (int(names.size()) < entries) {
        QByteArray first(8, Qt::Uninitialized);
        for (char& c : first)
            c = alphabet[Below(random, sizeof alphabet - 1)];
        const quint64 second = MixWord(OldHashStart(16), LoadWord(first.constData(), 8)) ^ target;
        const bool hasZero = ((second - ones) & ~second & (0x80 * ones)) != 0;
        if (hasZero || FoldWord(second) != second || seen.contains(first))
            continue;
        seen.insert(first);
        names.push_back(first + StoreWord(second));
    }
    TCSF table;
    table.NewTable(0);
    int number = 0;
    for (const QByteArray& name : names)
        table.AddEntry(name, ValueFor(random, number++));
    return table;
}

} // namespace Generate

#include "mCSF.h"
#include "mGlobal.h"
#include "mNameOrder.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

namespace {

// The list's order written plainly: folded names, then bytes, then position.
bool Before(const TCSF& table, int a, int b) {
    const QByteArray x = mGlobal::LowerCaseASCII(table.GetName(a));
    const QByteArray y = mGlobal::LowerCaseASCII(table.GetName(b));
    if (x != y)
        return x < y;
    if (table.GetName(a) != table.GetName(b))
        return table.GetName(a) < table.GetName(b);
    return a < b;
}

} // namespace

class TestNameOrder : public QObject {
    Q_OBJECT

private slots:
    void sortsAsNamesCompare_data();
    void sortsAsNamesCompare();
};

void TestNameOrder::sortsAsNamesCompare_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("seed");
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one") << 1 << 2;
    QTest::newRow("few") << 12 << 3;
    QTest::newRow("many") << 3000 << 4;
    QTest::newRow("sorted on threads") << 100000 << 5;
}

// Names built from a few pieces around the eight-byte steps, in both cases,
// with bytes above ASCII and the empty name: many ties at every step.
void TestNameOrder::sortsAsNamesCompare() {
    QFETCH(int, entries);
    QFETCH(int, seed);
    QRandomGenerator random{quint32(seed)};
    const QList<QByteArray> pieces = {"",          "a",           "A",
                                      "CONTROLB",  "controlbar:", "Command1",
                                      "command12", "\xC3\xA9",    "z",
                                      "1234567"};
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < entries; ++i) {
        QByteArray name;
        for (int k = random.bounded(4); k > 0; --k)
            name += pieces[random.bounded(int(pieces.size()))];
        table.AddEntry(name, QString());
    }
    const TNameOrder order = mNameOrder::Sort(table);
    std::vector<int> expected(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        expected[size_t(i)] = i + 1;
    std::sort(expected.begin(), expected.end(), [&](int a, int b) { return Before(table, a, b); });
    QCOMPARE(order.positions, expected);
    // Every group of two or more folded names, each ascending.
    QHash<QByteArray, QList<int>> groups;
    for (int i = 1; i <= entries; ++i)
        groups[mGlobal::LowerCaseASCII(table.GetName(i))].append(i);
    qsizetype shared = 0;
    for (const QList<int>& group : groups)
        shared += group.size() > 1 ? 1 : 0;
    QCOMPARE(qsizetype(order.shared.size()), shared);
    for (const QList<int>& group : order.shared)
        QCOMPARE(group, groups.value(mGlobal::LowerCaseASCII(table.GetName(group.first()))));
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_mNameOrder.moc"

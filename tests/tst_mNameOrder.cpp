#include "mCSF.h"
#include "mGlobal.h"
#include "mNameOrder.h"

#include <QDir>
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

// The sort's order and groups, each compared with the plain order above.
void CompareWithPlainOrder(const TCSF& table) {
    const int entries = table.LabelCount();
    const TNameOrder order = mNameOrder::Sort(table);
    std::vector<int> expected(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        expected[size_t(i)] = i + 1;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return Before(table, a, b); });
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

// A table from its bytes, as a file is read: its names stand in the bytes
// read, followed by the rest of their entries.
TCSF ReadBack(const TCSF& built) {
    TCSF table;
    if (!table.LoadFromBytes(built.ToBytes()))
        qFatal("a table written does not read back");
    return table;
}

const QList<QByteArray> Pieces = {
    "", "a", "A", "CONTROLB", "controlbar:", "Command1", "command12", "\xC3\xA9", "z", "1234567"};
// Pieces that make names alike in their first 8 or 16 bytes, or all but
// their last one, and differing past them in case only.
const QList<QByteArray> LongPrefixes = {
    "CONTROLBAR:",      "controlbar:",      "OBJECT:", "Object:", "abcdefgh",
    "ABCDEFGHIJKLMNOP", "abcdefghijklmnop", "x",       "X"};
// Bytes around the letters and above ASCII, which sort as unsigned bytes:
// "[" and "`" lie between the capitals and the small letters.
const QList<QByteArray> Bytes = {"@", "A",    "Z",    "[",        "`",    "a",       "z",
                                 "{", "\x7F", "\x80", "\xC3\xA9", "\xFF", "12345678"};

} // namespace

class TestNameOrder : public QObject {
    Q_OBJECT

private slots:
    void sortsAsNamesCompare_data();
    void sortsAsNamesCompare();
    void sortsRealNames_data();
    void sortsRealNames();
};

void TestNameOrder::sortsAsNamesCompare_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("readBack");
    QTest::newRow("empty") << 0 << 1 << Pieces << false;
    QTest::newRow("one") << 1 << 2 << Pieces << false;
    QTest::newRow("few") << 12 << 3 << Pieces << false;
    QTest::newRow("many") << 3000 << 4 << Pieces << false;
    QTest::newRow("sorted on threads") << 100000 << 5 << Pieces << false;
    QTest::newRow("read back") << 3000 << 6 << Pieces << true;
    QTest::newRow("long prefixes") << 3000 << 7 << LongPrefixes << false;
    QTest::newRow("long prefixes, read back") << 3000 << 8 << LongPrefixes << true;
    QTest::newRow("long prefixes on threads") << 100000 << 9 << LongPrefixes << true;
    QTest::newRow("bytes around letters") << 3000 << 10 << Bytes << false;
    QTest::newRow("bytes around letters, read back") << 3000 << 11 << Bytes << true;
}

// Names built from a few pieces around the eight-byte steps, in both cases,
// with bytes above ASCII and the empty name: many ties at every step. Read
// back, some entries are renamed after, so that names are found both in the
// bytes read and in entries held whole.
void TestNameOrder::sortsAsNamesCompare() {
    QFETCH(int, entries);
    QFETCH(int, seed);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, readBack);
    QRandomGenerator random{quint32(seed)};
    const auto randomName = [&] {
        QByteArray name;
        for (int k = random.bounded(4); k > 0; --k)
            name += pieces[random.bounded(int(pieces.size()))];
        return name;
    };
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < entries; ++i)
        table.AddEntry(randomName(), QString());
    if (readBack) {
        table = ReadBack(table);
        for (int i = 1; i <= entries; i += 1 + random.bounded(20))
            table.SetName(i, randomName());
    }
    CompareWithPlainOrder(table);
}

void TestNameOrder::sortsRealNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("copies");
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList names = samples.entryList({QStringLiteral("*.csf")}, QDir::Files);
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name)) << samples.filePath(name) << 1;
        QTest::newRow(qPrintable(name + QStringLiteral(", every name three times")))
            << samples.filePath(name) << 3;
    }
    if (names.isEmpty())
        QTest::newRow("no samples") << QString() << 0;
}

// The shared samples' names (long prefixes such as "CONTROLBAR:"), as they
// are, and each repeated in both cases among the others.
void TestNameOrder::sortsRealNames() {
    QFETCH(QString, file);
    QFETCH(int, copies);
    if (file.isEmpty())
        QSKIP("the shared samples are not beside this checkout");
    TCSF sample;
    QVERIFY(sample.LoadFromFile(file, 0));
    if (copies == 1) {
        CompareWithPlainOrder(sample);
        return;
    }
    TCsfBuilder builder;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = 1; i <= sample.LabelCount(); ++i) {
            const QByteArray name = sample.GetName(i);
            builder.StartLabel(copy == 1 ? name.toUpper() : name);
            builder.AppendValue(sample.Value(i));
            builder.FinishLabel(true);
        }
    }
    TCSF table;
    builder.MakeTable(0, table);
    CompareWithPlainOrder(table);
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_mNameOrder.moc"

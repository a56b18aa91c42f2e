#include "Builders.h"
#include "mBIG.h"
#include "mGlobal.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool Load(TBIG& archive, const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return archive.LoadIndexFromDevice(buffer);
}

QByteArray WithFileCount(QByteArray archive, quint32 count) {
    QByteArray word;
    BigBuilder::BigWord(word, count);
    return archive.replace(8, 4, word);
}

} // namespace

class TestBIG : public QObject {
    Q_OBJECT

private slots:
    void readsIndex();
    void trimsPaths_data();
    void trimsPaths();
    void emptyArchives_data();
    void emptyArchives();
    void refusesNonArchives_data();
    void refusesNonArchives();
    void truncatedIndexIsRefused();
    void findsFirstLanguageFile_data();
    void findsFirstLanguageFile();
    void loadsFromDisk();
};

void TestBIG::readsIndex() {
    TBIG archive;
    const QByteArray bytes =
        BigBuilder().Add("Data\\INI\\a.ini", "12345").Add("Data\\English\\game.csf", "xy").Bytes();
    QVERIFY(Load(archive, bytes));
    QCOMPARE(archive.FileCount(), 2);
    QCOMPARE(archive.EntryName(2), QByteArray("Data\\English\\game.csf"));
    const quint32 second = archive.EntryOffset(2);
    QCOMPARE(bytes.mid(second, 2), QByteArray("xy"));
    QCOMPARE(second, archive.EntryOffset(1) + 5);
}

void TestBIG::trimsPaths_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("twenty characters")
        << QByteArray("abcdefghijklmnopqrst") << QByteArray("abcdefghijklmnopqrst");
    QTest::newRow("outer spaces") << QByteArray(" a b ") << QByteArray("a b");
    QTest::newRow("control characters") << QByteArray("\t\x01name\x1F") << QByteArray("name");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBIG::trimsPaths() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, name);
    TBIG archive;
    QVERIFY(Load(archive, BigBuilder().Add(stored).Bytes()));
    QCOMPARE(archive.EntryName(1), name);
}

void TestBIG::emptyArchives_data() {
    QTest::addColumn<quint32>("count");
    QTest::newRow("0 files") << 0u;
    QTest::newRow("-1 files") << 0xFFFFFFFFu;
}

void TestBIG::emptyArchives() {
    QFETCH(quint32, count);
    TBIG archive;
    QVERIFY(Load(archive, WithFileCount(BigBuilder().Bytes(), count)));
    QCOMPARE(archive.FileCount(), 0);
    QCOMPARE(archive.FirstLanguageFile(), 0);
}

void TestBIG::refusesNonArchives_data() {
    QTest::addColumn<QByteArray>("bytes");
    BigBuilder other;
    other.signature = "BIGX";
    QTest::newRow("other signature") << other.Add("a.csf").Bytes();
    QTest::newRow("text file") << QByteArray("[Header]\r\nLanguage=0\r\n");
    QTest::newRow("short header") << QByteArray("BIGF\0\0");
    QTest::newRow("huge count") << WithFileCount(BigBuilder().Add("a.csf").Bytes(), 0x7FFFFFFF);
    QTest::newRow("negative count") << WithFileCount(BigBuilder().Add("a.csf").Bytes(), 0x80000000);
    QTest::newRow("path without end") << BigBuilder().Add("a.csf").Bytes().chopped(1);
    BigBuilder big4;
    big4.signature = "BIG4";
    QTest::newRow("count beyond records") << WithFileCount(big4.Add("a.csf").Bytes(), 2);
}

void TestBIG::refusesNonArchives() {
    QFETCH(QByteArray, bytes);
    TBIG archive;
    QVERIFY(Load(archive, BigBuilder().Add("old.csf").Bytes()));
    QVERIFY(!Load(archive, bytes));
    QCOMPARE(archive.FileCount(), 0);
}

void TestBIG::truncatedIndexIsRefused() {
    const QByteArray bytes = BigBuilder().Add("a.ini").Add("b\\c.csf").Bytes();
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        TBIG archive;
        QVERIFY2(!Load(archive, bytes.left(size)), qPrintable(QString::number(size)));
    }
}

void TestBIG::findsFirstLanguageFile_data() {
    QTest::addColumn<QList<QByteArray>>("paths");
    QTest::addColumn<int>("found");
    QTest::newRow("third, in capitals")
        << QList<QByteArray>{"a.ini", "csf", "Data\\GAME.CSF", "b.csf"} << 3;
    QTest::newRow("none") << QList<QByteArray>{"a.ini", "b.w3d", ".cs"} << 0;
    QTest::newRow("name is only the ending") << QList<QByteArray>{"x", ".csf"} << 2;
    QTest::newRow("ending inside the name") << QList<QByteArray>{"a.csf.bak"} << 0;
}

void TestBIG::findsFirstLanguageFile() {
    QFETCH(QList<QByteArray>, paths);
    QFETCH(int, found);
    BigBuilder builder;
    for (const QByteArray& path : paths)
        builder.Add(path);
    TBIG archive;
    QVERIFY(Load(archive, builder.Bytes()));
    QCOMPARE(archive.FirstLanguageFile(), found);
}

void TestBIG::loadsFromDisk() {
    QTemporaryDir dir;
    TBIG archive;
    QVERIFY(!archive.LoadIndex(dir.filePath("missing.big")));
    const QString path = dir.filePath("a.big");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BigBuilder().Add("x.csf", "data").Bytes());
    file.close();
    QVERIFY(archive.LoadIndex(path));
    QCOMPARE(archive.EntryName(1), QByteArray("x.csf"));
}

QTEST_GUILESS_MAIN(TestBIG)
#include "tst_mBIG.moc"

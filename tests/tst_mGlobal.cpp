#include "mGlobal.h"

#include <QtTest>
#include <cerrno>

class TestGlobal : public QObject {
    Q_OBJECT

private slots:
    void replaceAll_data();
    void replaceAll();
    void pathParts_data();
    void pathParts();
    void lowerCaseASCII();
    void strToInt_data();
    void strToInt();
    void strToIntRefuses_data();
    void strToIntRefuses();
    void platformMessages_data();
    void platformMessages();
};

void TestGlobal::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("every LF") << "a\nb\n"
                              << "\n"
                              << "\r\n"
                              << "a\r\nb\r\n";
    QTest::newRow("CR LF back") << "a\r\nb\r"
                                << "\r\n"
                                << "\n"
                                << "a\nb\r";
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    QTest::newRow("inserted text not rescanned") << "ab"
                                                 << "a"
                                                 << "aa"
                                                 << "aab";
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x"
                                   << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
}

void TestGlobal::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(mGlobal::ReplaceAll(text, pattern, replacement), result);
}

void TestGlobal::pathParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("directory");
    QTest::newRow("Windows path") << "C:\\Tools\\editor.exe"
                                  << "editor.exe"
                                  << "C:\\Tools\\";
    QTest::newRow("Unix path") << "/home/me/mod/game.csf"
                               << "game.csf"
                               << "/home/me/mod/";
    QTest::newRow("no separator") << "game.csf"
                                  << "game.csf"
                                  << "game.csf";
    QTest::newRow("only a leading separator") << "\\game.csf"
                                              << "\\game.csf"
                                              << "\\game.csf";
    QTest::newRow("trailing separator") << "dir/"
                                        << ""
                                        << "dir/";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestGlobal::pathParts() {
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, directory);
    QCOMPARE(mGlobal::FileNamePart(path), fileName);
    QCOMPARE(mGlobal::DirectoryPart(path), directory);
}

void TestGlobal::lowerCaseASCII() {
    QCOMPARE(mGlobal::LowerCaseASCII(QByteArray("AZaz09:\xC9\xE9")), QByteArray("azaz09:\xC9\xE9"));
    QCOMPARE(mGlobal::LowerCaseASCII(QString::fromUtf8("ABC ÉД")), QString::fromUtf8("abc ÉД"));
    QVERIFY(mGlobal::SameTextASCII("Header", "hEADER"));
    QVERIFY(!mGlobal::SameTextASCII(QString::fromUtf8("É"), QString::fromUtf8("é")));
}

void TestGlobal::strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "8" << 8;
    QTest::newRow("leading spaces") << "   2" << 2;
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "X10" << 16;
    QTest::newRow("0x hex") << "0xff" << 255;
    QTest::newRow("eight hex digits") << "$FFFFFFFF" << -1;
    QTest::newRow("lowest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("highest") << "2147483647" << 2147483647;
}

void TestGlobal::strToInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(mGlobal::StrToInt(text), value);
}

void TestGlobal::strToIntRefuses_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "  ";
    QTest::newRow("trailing space") << "2 ";
    QTest::newRow("letters") << "two";
    QTest::newRow("sign only") << "-";
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("nine hex digits") << "$100000000";
    QTest::newRow("prefix only") << "0x";
}

void TestGlobal::strToIntRefuses() {
    QFETCH(QString, text);
    try {
        mGlobal::StrToInt(text);
        QFAIL("converted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestGlobal::platformMessages_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("no space") << ENOSPC << "Disk full";
    QTest::newRow("no permission") << EACCES << "File access denied";
    QTest::newRow("read-only") << EROFS << "File access denied";
    QTest::newRow("no folder") << ENOENT << "Path not found";
    QTest::newRow("other") << EIO << QStringLiteral("I/O error %1").arg(EIO);
}

void TestGlobal::platformMessages() {
    QFETCH(int, error);
    QFETCH(QString, message);
    QCOMPARE(mGlobal::PlatformMessage(error), message);
}

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_mGlobal.moc"

/*
 * Checks mGlobal's helpers: text and number conversion, path splitting, ASCII-only case folding
 * (and that mNameIndex's eight-byte fold agrees with it), UTF-8 checking and writing, and the file
 * layer. Reads go through ReadExistingFile and MapExistingFile into a TBytes. They must return
 * false for a missing path or a folder, raise EInOutError for anything that isn't a regular file,
 * and refuse a file changed while it was read. Writes go through WriteFileAtomically and
 * TScratchFile, which must leave the target whole and nothing beside it on failure or on a signal.
 * SystemLimits supplies the named pipes, the device paths and the platform checks.
 */
#include "SystemLimits.h"
#include "mGlobal.h"
#include "mNameIndex.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// What a read gave: the bytes, "<none>" when there was no file, or the
// message of the error it raised.
QByteArray ReadOutcome(const QString& path, qint64 offset = 0, qint64 length = -1) {
    TBytes bytes;
    try {
        return mGlobal::ReadExistingFile(path, bytes, offset, length) ? bytes.view().toByteArray()
                                                                      : "<none>";
    } catch (const EInOutError& error) {
        return error.Message().toUtf8();
    }
}

// The same through a mapping, as a check looks at a table.
QByteArray MapOutcome(const QString& path) {
    TBytes bytes;
    try {
        // Uses the same folding as ReadOutcome, so a row can demand that reading and mapping
        // agree.
        return mGlobal::MapExistingFile(path, bytes) ? bytes.view().toByteArray() : "<none>";
    } catch (const EInOutError& error) {
        return error.Message().toUtf8();
    }
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fixture that can't be written ends the whole run at once, since every later check in the
    // test rests on it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

} // namespace

class TestGlobal : public QObject {
    Q_OBJECT

private slots:
    void hexDigitValue_data();
    void hexDigitValue();
    void replaceAll_data();
    void replaceAll();
    void pathParts_data();
    void pathParts();
    void lowerCaseASCII();
    void foldsOnlyASCIICapitals_data();
    void foldsOnlyASCIICapitals();
    void wordFoldAgreesWithFoldedASCII();
    void strToInt_data();
    void strToInt();
    void strToIntRefuses_data();
    void strToIntRefuses();
    void platformMessages_data();
    void platformMessages();
    void readsRegularFilesOnly_data();
    void readsRegularFilesOnly();
    void readsRanges_data();
    void readsRanges();
    void mappedBytesTellAChangeOfTheFile_data();
    void mappedBytesTellAChangeOfTheFile();
    void fileRewrittenWhileReadIsRefused();
    void changeDuringTheReadIsRefused_data();
    void changeDuringTheReadIsRefused();
    void atomicWriteKeepsPermissions();
    void atomicWriteToFolderSaysSo();
    void atomicWriteTakesRegularFilesOnly_data();
    void atomicWriteTakesRegularFilesOnly();
    void failedWriteLeavesNothingBeside();
    void scratchGoesWhenASignalEndsTheProcess_data();
    void scratchGoesWhenASignalEndsTheProcess();
    void sideFilesAreRegularFilesOnly_data();
    void sideFilesAreRegularFilesOnly();
    void shortenedForMessages_data();
    void shortenedForMessages();
    void utf8PiecesEncodeAsToUtf8();
    void firstNotUtf8_data();
    void firstNotUtf8();
    void firstNotUtf8AgreesWithQt();
};

void TestGlobal::hexDigitValue_data() {
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("value");
    // Each digit range is bracketed by the units just outside it ('/', ':', '@', 'G', '`', 'g'),
    // and fullwidth A must not count as A.
    const QList<std::pair<char32_t, int>> cases = {
        {U'0', 0},     {U'9', 9},  {U'a', 10}, {U'f', 15}, {U'A', 10}, {U'F', 15},   {U'/', -1},
        {U':', -1},    {U'@', -1}, {U'G', -1}, {U'`', -1}, {U'g', -1}, {0xFF21, -1}, // fullwidth A
        {0x10030, -1}, // beyond the 16-bit range, low bits those of '0'
    };
    // Rows are named by code point, so a failure names the unit.
    for (const auto& [character, value] : cases)
        QTest::addRow("U+%04X", uint(character)) << uint(character) << value;
}

void TestGlobal::hexDigitValue() {
    QFETCH(uint, character);
    QFETCH(int, value);
    QCOMPARE(mGlobal::HexDigitValue(char32_t(character)), value);
}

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
    // Matches are taken left to right and the scan resumes after each one, so aaa holds one aa,
    // not two.
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    QTest::newRow("inserted text not rescanned") << "ab"
                                                 << "a"
                                                 << "aa"
                                                 << "aab";
    // An empty pattern leaves the text as it is rather than matching between every unit.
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
    // Both backslash and slash split the path, and the directory keeps its separator.
    QTest::newRow("Windows path") << "C:\\Tools\\editor.exe"
                                  << "editor.exe"
                                  << "C:\\Tools\\";
    QTest::newRow("Unix path") << "/home/me/mod/game.csf"
                               << "game.csf"
                               << "/home/me/mod/";
    // With no separator, both parts are the whole path.
    QTest::newRow("no separator") << "game.csf"
                                  << "game.csf"
                                  << "game.csf";
    // A separator at the very start does not split either: both parts stay the whole path.
    QTest::newRow("only a leading separator") << "\\game.csf"
                                              << "\\game.csf"
                                              << "\\game.csf";
    // A trailing separator gives an empty file name.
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
    // The bytes 0xC9 and 0xE9 pass unchanged; only A to Z fold.
    QCOMPARE(mGlobal::LowerCaseASCII(QByteArray("AZaz09:\xC9\xE9")), QByteArray("azaz09:\xC9\xE9"));
    QCOMPARE(mGlobal::LowerCaseASCII(QString::fromUtf8("ABC ÉД")), QString::fromUtf8("abc ÉД"));
    QVERIFY(mGlobal::SameTextASCII(u"Header", u"hEADER"));
    QVERIFY(!mGlobal::SameTextASCII(u"Header", u"Headers"));
    // É and é differ, since only ASCII letters are folded before comparing.
    QVERIFY(!mGlobal::SameTextASCII(QString::fromUtf8("É"), QString::fromUtf8("é")));
}

void TestGlobal::foldsOnlyASCIICapitals_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("folded");
    QTest::newRow("A") << int('A') << int('a');
    QTest::newRow("Z") << int('Z') << int('z');
    QTest::newRow("a stays") << int('a') << int('a');
    QTest::newRow("z stays") << int('z') << int('z');
    QTest::newRow("@ before A") << int('@') << int('@');
    QTest::newRow("[ after Z") << int('[') << int('[');
    QTest::newRow("` before a") << int('`') << int('`');
    QTest::newRow("digit") << int('7') << int('7');
    QTest::newRow("E acute, Latin-1") << 0xC9 << 0xC9;
    // Capital sharp s, the Kelvin sign and fullwidth A have lower-case forms in Unicode, yet must
    // stay as they are.
    QTest::newRow("capital sharp s") << 0x1E9E << 0x1E9E;
    QTest::newRow("Cyrillic De") << 0x0414 << 0x0414;
    QTest::newRow("fullwidth A") << 0xFF21 << 0xFF21;
    QTest::newRow("Kelvin sign") << 0x212A << 0x212A;
}

// A letter outside ASCII is never folded, in bytes or in UTF-16 units: the
// game compares names with ASCII folding only.
void TestGlobal::foldsOnlyASCIICapitals() {
    QFETCH(int, unit);
    QFETCH(int, folded);
    QCOMPARE(int(mGlobal::FoldedASCII(char16_t(unit))), folded);
    // The byte overload is checked only for units that fit in a byte; the unit goes in as char and
    // comes back through uchar, so 0xC9 compares as 201 whatever char's sign.
    if (unit <= 0xFF)
        QCOMPARE(int(uchar(mGlobal::FoldedASCII(char(unit)))), folded);
}

// The name index folds eight bytes at once; every byte, wherever it stands in
// the word, folds as FoldedASCII folds it.
void TestGlobal::wordFoldAgreesWithFoldedASCII() {
    // 256 byte values in each of 8 places give 2048 words.
    for (int byte = 0; byte < 256; ++byte) {
        for (int place = 0; place < 8; ++place) {
            const quint64 around = 0x4180C15A7B40DF61ull; // capitals, bounds and high bytes
            const int shift = 8 * place;
            // The tested byte replaces what around holds at that place: for example, place 2
            // clears bits 16 to 23 and puts the byte there, leaving the other seven bytes as its
            // neighbours.
            const quint64 word = (around & ~(0xFFull << shift)) | (quint64(byte) << shift);
            quint64 expected = 0;
            // The expected word folds each byte alone with FoldedASCII and puts it back at its
            // place, so any carry or spill between bytes in FoldWord would show.
            for (int k = 0; k < 8; ++k)
                expected |= quint64(uchar(mGlobal::FoldedASCII(char(word >> (8 * k) & 0xFF))))
                            << (8 * k);
            QCOMPARE(mNameIndex::FoldWord(word), expected);
        }
    }
}

void TestGlobal::strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "8" << 8;
    QTest::newRow("leading spaces") << "   2" << 2;
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("plus") << "+7" << 7;
    // $, X and 0x all start a hex number.
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "X10" << 16;
    QTest::newRow("0x hex") << "0xff" << 255;
    // Eight hex digits fill 32 bits and are taken as int's bit pattern, so FFFFFFFF gives -1; a
    // ninth digit is refused below.
    QTest::newRow("eight hex digits") << "$FFFFFFFF" << -1;
    // The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit in an
    // int.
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
    // Leading spaces are skipped, but a trailing one is refused.
    QTest::newRow("trailing space") << "2 ";
    QTest::newRow("letters") << "two";
    QTest::newRow("sign only") << "-";
    // One past the highest int is refused rather than wrapped.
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
        // Every refusal carries the same message, with the text quoted.
        QCOMPARE(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestGlobal::platformMessages_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("no space") << ENOSPC << "Disk full";
    QTest::newRow("no permission") << EACCES << "File access denied";
    // A read-only file system is reported as denied access, like EACCES.
    QTest::newRow("read-only") << EROFS << "File access denied";
    QTest::newRow("no folder") << ENOENT << "Path not found";
    QTest::newRow("held open by another program")
        << EBUSY << "The file is open in another program: close it there and try again";
    // An error number without its own message is named by its number.
    QTest::newRow("other") << EIO << QStringLiteral("I/O error %1").arg(EIO);
}

void TestGlobal::platformMessages() {
    QFETCH(int, error);
    QFETCH(QString, message);
    QCOMPARE(mGlobal::PlatformMessage(error), message);
}

// A pipe without a writer would block a plain open forever, and a device
// such as /dev/zero never ends: neither may be read.
void TestGlobal::readsRegularFilesOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("outcome");
    // A missing path and a folder give false, not an error; the pipe, the device and the special
    // file raise instead.
    QTest::newRow("missing") << "missing" << QByteArray("<none>");
    QTest::newRow("folder") << "folder" << QByteArray("<none>");
    QTest::newRow("pipe") << "pipe" << QByteArray("Not a regular file");
    QTest::newRow("endless device") << "/dev/zero" << QByteArray("Not a regular file");
    // The link is followed to the file it names.
    QTest::newRow("link to a file") << "link" << QByteArray("abc");
    // The system's own files that tell a size of 0 and have content.
    QTest::newRow("special file of size 0")
        << "/proc/self/status" << QByteArray("Not a regular file");
}

void TestGlobal::readsRegularFilesOnly() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, outcome);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("file"), "abc");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // The pipe is made for every row; an empty Path means the system has no named pipes.
    const SystemLimits::TPipe pipe(dir.filePath("pipe"));
    if (kind == "pipe" && pipe.Path().isEmpty())
        QSKIP("no named pipes on this system");
    if (kind == "link")
        MAKE_SYMBOLIC_LINK(dir.filePath("file"), dir.filePath("link"));
    // Rows starting with '/' name a device or special file, which DevicePath maps for this system;
    // the pipe row takes the pipe, and the rest are names inside the temporary folder.
    const QString path = kind == "pipe"          ? pipe.Path()
                         : kind.startsWith(u'/') ? SystemLimits::DevicePath(kind)
                                                 : dir.filePath(kind);
    // The row is skipped only when the mapped path is still absolute and absent here.
    if (kind.startsWith(u'/') && path.startsWith(u'/') && !QFileInfo::exists(path))
        QSKIP("no such file on this system");
#ifdef Q_OS_UNIX
    alarm(10); // a read that blocks ends the test run instead of hanging it
#endif
    // Reading and mapping must give the same outcome.
    QCOMPARE(ReadOutcome(path), outcome);
    QCOMPARE(MapOutcome(path), outcome);
    QFile file;
    bool opened = false;
    try {
        // OpenExistingFile must raise the same message for the pipe or device, return false for
        // missing or folder, and open only the link's file.
        opened = mGlobal::OpenExistingFile(file, path);
    } catch (const EInOutError& error) {
        QCOMPARE(error.Message().toUtf8(), outcome);
    }
#ifdef Q_OS_UNIX
    // Cancels the alarm once every open has returned.
    alarm(0);
#endif
    QCOMPARE(opened, outcome == "abc");
}

// Bytes mapped from a file hold what it held; once another program cuts
// the file or rewrites it they say so, and a cut page reads as zeros
// instead of ending the process. A file put in its place leaves the mapped
// one's bytes as they were, but the file at the path is another now.
void TestGlobal::mappedBytesTellAChangeOfTheFile_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stillAsRead");
    QTest::newRow("none") << "none" << true;
    QTest::newRow("cut") << "cut" << false;
    QTest::newRow("rewritten in place") << "rewrite" << false;
    QTest::newRow("another file put in its place") << "replace" << false;
    QTest::newRow("empty file") << "empty" << true;
}

void TestGlobal::mappedBytesTellAChangeOfTheFile() {
    QFETCH(QString, change);
    QFETCH(bool, stillAsRead);
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    // 256 KiB is 64 pages of 4096 bytes; page n starts with the letter 'a' + n % 26 and the rest
    // is 'x', so every page starts non-zero. The empty row makes a file of size 0.
    QByteArray original(change == "empty" ? 0 : 256 * 1024, 'x');
    for (qsizetype i = 0; i < original.size(); i += 4096)
        original[i] = char('a' + i / 4096 % 26);
    WriteBytes(path, original);
    // Stamped a while ago, as a table is: no second read for a fresh file.
    QFile stamped(path);
    QVERIFY(stamped.open(QIODevice::ReadWrite));
    QVERIFY(stamped.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    stamped.close();
    TBytes bytes;
    QVERIFY(mGlobal::MapExistingFile(path, bytes));
    QCOMPARE(bytes.view(), QByteArrayView(original));
    // Right after mapping, the file still matches what was read.
    QVERIFY(bytes.StillAsRead());
#ifdef Q_OS_WIN
    if (!stillAsRead)
        QSKIP("the Windows program reads the file instead of mapping it: the bytes stay as read");
#endif
    if (change == "cut") {
        // Cut to 100 bytes, only the first page keeps its content.
        QVERIFY(QFile::resize(path, 100));
    } else if (change == "rewrite") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes 7 bytes at offset 5000, inside page 1, keeping the size.
        QVERIFY(file.seek(5000));
        QCOMPARE(file.write("changed"), qint64(7));
    } else if (change == "replace") {
        // The replacement is written beside the table; then the table is removed and the new file
        // renamed onto its path.
        WriteBytes(dir.filePath("new"), "another table");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(dir.filePath("new"), path));
    }
    qint64 letters = 0;
    // Counts pages whose first byte is non-zero, reading through the mapping after the change.
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        letters += bytes.data()[i] != 0;
    QCOMPARE(bytes.StillAsRead(), stillAsRead);
    if (change == "cut")
        QCOMPARE(letters, qint64(1)); // the first page, still in the file
    else
        QCOMPARE(letters, original.size() / 4096);
}

void TestGlobal::readsRanges_data() {
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("outcome");
    // A length of -1 reads to the end.
    QTest::newRow("whole") << qint64(0) << qint64(-1) << QByteArray("0123456789");
    QTest::newRow("to the end") << qint64(7) << qint64(-1) << QByteArray("789");
    QTest::newRow("inside") << qint64(2) << qint64(3) << QByteArray("234");
    // An offset at the very end with length 0 gives empty bytes.
    QTest::newRow("empty at the end") << qint64(10) << qint64(0) << QByteArray("");
    // 8 + 3 = 11 runs past the 10-byte file, so the read is refused rather than shortened.
    QTest::newRow("past the end") << qint64(8) << qint64(3)
                                  << QByteArray("Read beyond end of file");
    // An offset past the end is refused even with length -1.
    QTest::newRow("offset past the end")
        << qint64(11) << qint64(-1) << QByteArray("Read beyond end of file");
}

void TestGlobal::readsRanges() {
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(QByteArray, outcome);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("f"), "0123456789");
    QCOMPARE(ReadOutcome(dir.filePath("f"), offset, length), outcome);
}

// Another program writes the file anew in place, one version or the other,
// in halves, while it is read: each read gives the file as it stood at one
// moment (a start of one version, all of one letter) or the error, never a
// mix of two moments.
void TestGlobal::fileRewrittenWhileReadIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    // Two 4 MiB versions, one all 'a' and one all 'b', so a mix of moments shows as a change of
    // letter.
    QByteArray versions[2] = {QByteArray(4 << 20, 'a'), QByteArray(4 << 20, 'b')};
    WriteBytes(path, versions[0]);
    std::atomic<bool> done{false};
    std::thread rewriter([&] {
        // Each turn empties the file, then writes the next version in two halves.
        for (int n = 0; !done; ++n) {
            const QByteArray& version = versions[n % 2];
            QFile::resize(path, 0);
            QFile file(path);
            // If the open fails on this turn, the next turn tries again.
            if (!file.open(QIODevice::ReadWrite))
                continue;
            // In halves, as a program writing it piece by piece does.
            const qsizetype half = version.size() / 2;
            file.write(version.constData(), half);
            // Flushing between the halves lets a reader see the file half written.
            file.flush();
            file.write(version.constData() + half, version.size() - half);
        }
    });
    int refused = 0;
    QElapsedTimer timer;
    timer.start();
    int reads = 0;
    QByteArray mixed;
    // Reads at least 100 times; if none of those was refused, it goes on for up to 3 seconds to
    // meet a write; the first mix stops the loop.
    for (; mixed.isEmpty() && (reads < 100 || (refused == 0 && timer.elapsed() < 3000)); ++reads) {
        const QByteArray outcome = ReadOutcome(path);
        // A read counts as one moment when it is no longer than one version and every byte equals
        // its first, so an empty or half-written file passes.
        const bool oneMoment =
            outcome.size() <= versions[0].size() &&
            outcome.count(outcome.isEmpty() ? 'a' : outcome[0]) == outcome.size();
        if (outcome == mGlobal::ChangedWhileReadMessage)
            ++refused;
        else if (!oneMoment)
            mixed = outcome.left(80);
    }
    done = true;
    rewriter.join();
    QVERIFY2(mixed.isEmpty(), "a read gave a mix of two moments of the file: " + mixed);
    // Meeting no write does not fail the test; only a mix does.
    qInfo("%d of %d reads met a file being written", refused, reads);
}

void TestGlobal::changeDuringTheReadIsRefused_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("refused");
    QTest::newRow("rewritten in place, same size") << "rewrite" << true;
    QTest::newRow("grown") << "append" << true;
    QTest::newRow("cut") << "truncate" << true;
    QTest::newRow("replaced by another file") << "rename" << true;
    QTest::newRow("moved away, another file in its place") << "move" << true;
}

// The file is changed by another program after the first part of it was
// read (a table is read in parts, each parsed as it arrives).
void TestGlobal::changeDuringTheReadIsRefused() {
    QFETCH(QString, change);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf");
    const QByteArray old(4 << 20, 'a');
    WriteBytes(path, old);
    bool changed = false;
    bool nameKept = false;
    // Called as parts arrive; the change is made once, on the first call with bytes ready, so the
    // rest of the read meets the changed file.
    const auto arrived = [&](const TBytes&, qint64 ready) {
        if (changed || ready == 0)
            return;
        changed = true;
        QFile file(path);
        // rename removes the old file and move renames it aside; either way a file of 'b' then
        // takes the path.
        if (change == "rename" || change == "move") {
            WriteBytes(dir.filePath("new"), QByteArray(old.size(), 'b'));
            const bool away =
                change == "rename" ? QFile::remove(path) : QFile::rename(path, dir.filePath("old"));
            const bool replaced = away && QFile::rename(dir.filePath("new"), path);
            // nameKept marks the case, only where RunsUnderWine reports true, in which the removed
            // file's name stayed held and the new file could not take it.
            nameKept = away && !replaced && SystemLimits::RunsUnderWine();
            QVERIFY(replaced || nameKept);
        } else if (change == "truncate") {
            QVERIFY(file.resize(old.size() / 2));
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // append writes 10 'b' past the end; rewrite overwrites the last 10 bytes and keeps
            // the size.
            QVERIFY(file.seek(change == "append" ? old.size() : old.size() - 10));
            QCOMPARE(file.write(QByteArray(10, 'b')), 10);
        }
    };
    TBytes bytes;
    bool read = false;
    try {
        // A refusal arrives as EInOutError carrying ChangedWhileReadMessage.
        read = mGlobal::ReadExistingFile(path, bytes, 0, -1, arrived);
        QVERIFY(read);
    } catch (const EInOutError& error) {
        QCOMPARE(error.Message(), QString::fromLatin1(mGlobal::ChangedWhileReadMessage));
    }
    QVERIFY(changed);
    if (nameKept)
        QSKIP("Wine keeps a removed file's name while a program has it open: no other file "
              "can take its place (Windows 10 and later free it at once on NTFS)");
    // Every row expects a refusal; if a read still passed, its bytes would have to be the whole
    // old file.
    QCOMPARE(!read, refused);
    if (read)
        QCOMPARE(bytes.view(), QByteArrayView(old));
}

void TestGlobal::atomicWriteKeepsPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    WriteBytes(path, "old");
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Read permission for owner, group and others, and no write permission.
    QVERIFY(QFile::setPermissions(path, readOnly));
    try {
        mGlobal::WriteFileAtomically(path, QByteArray("new"));
    } catch (const EInOutError&) {
        // A system that refuses to replace a read-only file for this user is skipped, not failed.
        QSKIP("this user may not replace a read-only file");
    }
    // The user bits describe the current user rather than the file, so they are masked out; the
    // owner, group and other bits must match the old file's.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             readOnly);
    QCOMPARE(ReadOutcome(path), QByteArray("new"));
}

void TestGlobal::atomicWriteToFolderSaysSo() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    try {
        mGlobal::WriteFileAtomically(dir.filePath("folder"), QByteArray("x"));
        QFAIL("a folder was written to");
    } catch (const EInOutError& error) {
        // The folder case has its own message, and the folder is left in place.
        QCOMPARE(error.Message(), QString::fromLatin1(mGlobal::TargetIsFolderMessage));
    }
    QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
}

void TestGlobal::atomicWriteTakesRegularFilesOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("outcome");
    QTest::newRow("new file") << "new" << QByteArray("written");
    QTest::newRow("regular file") << "file" << QByteArray("written");
    QTest::newRow("link to a file: the file is written") << "link" << QByteArray("written");
    QTest::newRow("pipe") << "pipe" << QByteArray("Not a regular file");
    QTest::newRow("device") << "/dev/null" << QByteArray("Not a regular file");
}

// A device or a pipe given as the output stays what it is.
void TestGlobal::atomicWriteTakesRegularFilesOnly() {
#ifndef Q_OS_UNIX
    SKIP_WITHOUT_POSIX();
#else
    QFETCH(QString, kind);
    QFETCH(QByteArray, outcome);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("file"), "old");
    // The pipe and the link exist in every row, so the count of entries below is fixed.
    if (!SystemLimits::MakePipe(dir.filePath("pipe")))
        QSKIP("no named pipes on this system");
    QVERIFY(QFile::link(dir.filePath("file"), dir.filePath("link")));
    // A device row uses its absolute path as given.
    const QString path = kind.startsWith(u'/') ? kind : dir.filePath(kind);
    // The node's type and device number are recorded to prove, after a refusal, that it was not
    // replaced.
    struct stat before;
    ::stat(QFile::encodeName(path).constData(), &before);
    try {
        mGlobal::WriteFileAtomically(path, QByteArray("new"));
        // Reached only when no error was raised, so the row must expect success.
        QCOMPARE(QByteArray("written"), outcome);
        QCOMPARE(ReadOutcome(path), QByteArray("new"));
    } catch (const EInOutError& error) {
        QCOMPARE(error.Message().toUtf8(), outcome);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_rdev, before.st_rdev);
    }
    // The link stays a link: the new bytes went to the file it names.
    QCOMPARE(QFileInfo(dir.filePath("link")).isSymLink(), true);
    const QStringList left =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // file, pipe and link, plus the new file in its own row: no scratch file may remain.
    QCOMPARE(left.size(), kind == "new" ? 4 : 3);
#endif
}

// A write that fails on the way, or is stopped, leaves the target as it was
// and nothing else beside it.
void TestGlobal::failedWriteLeavesNothingBeside() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf");
    WriteBytes(path, "old");
    // A local type, so the catch below takes only what the writer throws.
    struct TStop {};
    try {
        // Writing three bytes and then throwing stops the write halfway; the exception must pass
        // out of WriteFileAtomically unchanged.
        mGlobal::WriteFileAtomically(path, [](const mGlobal::TPieceWriter& write) {
            write("new", 3);
            throw TStop{};
        });
        QFAIL("the write went on");
    } catch (const TStop&) {
    }
    // The target keeps its old bytes and is the only entry in the folder.
    QCOMPARE(ReadOutcome(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"t.csf"});
}

void TestGlobal::scratchGoesWhenASignalEndsTheProcess_data() {
    QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
    QTest::newRow("interrupt") << SIGINT;
    QTest::newRow("terminate") << SIGTERM;
    QTest::newRow("hang-up") << SIGHUP;
#else
    // One row keeps the table non-empty where the test itself skips.
    QTest::newRow("none here") << 0;
#endif
}

// A process ended by a signal while it writes leaves neither a changed
// target nor its scratch file behind.
void TestGlobal::scratchGoesWhenASignalEndsTheProcess() {
#ifndef Q_OS_UNIX
    SKIP_WITHOUT_POSIX();
#else
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf");
    WriteBytes(path, "old");
    // The child writes and dies by the signal; the parent checks what it left behind.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::signal(signal, SIG_DFL); // as in a program that handles no signal
        // A scratch file for the target, written to but never finished.
        mGlobal::TScratchFile scratch(path);
        scratch.Write("new", 3);
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);
    // The target is untouched and no scratch file is left beside it.
    QCOMPARE(ReadOutcome(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"t.csf"});
#endif
}

void TestGlobal::sideFilesAreRegularFilesOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing there") << "new" << true;
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a file") << "link" << false;
    QTest::newRow("link to nothing") << "dangling" << false;
    QTest::newRow("pipe") << "pipe" << false;
    QTest::newRow("folder") << "folder" << false;
}

// Nothing a link at a side file's path leads to is written, created or
// removed; the refusal names the path.
void TestGlobal::sideFilesAreRegularFilesOnly() {
    QFETCH(QString, kind);
    QFETCH(bool, written);
    QTemporaryDir dir;
    // other is what the link names; it must keep "theirs" through every row.
    const QString other = dir.filePath("other");
    WriteBytes(other, "theirs");
    if (kind == "link")
        MAKE_SYMBOLIC_LINK(other, dir.filePath("link"));
    if (kind == "dangling")
        MAKE_SYMBOLIC_LINK(dir.filePath("nowhere"), dir.filePath("dangling"));
    const SystemLimits::TPipe pipe(dir.filePath("pipe"));
    if (kind == "pipe" && pipe.Path().isEmpty())
        QSKIP("no named pipes on this system");
    // The folder and the regular file exist in every row, so each row's path has its kind ready.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    WriteBytes(dir.filePath("file"), "mine");
    const QString path = kind == "pipe" ? pipe.Path() : dir.filePath(kind);
    // Each path is first written, then removed, and each call must be refused or done alike.
    for (bool remove : {false, true}) {
        try {
            if (remove)
                mGlobal::RemoveSideFile(path);
            else
                mGlobal::WriteSideFile(path, "marks");
            QVERIFY(written);
            if (!remove)
                QCOMPARE(ReadOutcome(path), QByteArray("marks"));
        } catch (const EInOutError& error) {
            QVERIFY(!written);
            // A refusal's message begins with the path.
            QVERIFY2(error.Message().startsWith(path), qPrintable(error.Message()));
        }
    }
    QCOMPARE(ReadOutcome(other), QByteArray("theirs"));
    // The dangling link's target is never created by the write.
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
    // Only the link rows still show a link at the path afterwards: neither call replaced or
    // removed a link.
    QCOMPARE(QFileInfo(path).isSymLink(), kind == "link" || kind == "dangling");
}

void TestGlobal::shortenedForMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "GUI:OK" << 80 << "GUI:OK";
    QTest::newRow("at the limit") << "abcd" << 4 << "abcd";
    // Past the limit, the text is cut to limit units and three dots are added.
    QTest::newRow("cut") << "abcdef" << 4 << "abcd...";
    // The pair would take units 4 and 5, so the cut falls before it and leaves 3 units.
    QTest::newRow("pair of surrogates not cut")
        << QString::fromUtf8("abc\xF0\x9F\x98\x80") << 4 << "abc...";
}

void TestGlobal::shortenedForMessages() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QCOMPARE(mGlobal::Shortened(text, limit), shown);
    // Without a limit, QuotedLength applies: 5 MiB of x comes back as QuotedLength units plus the
    // three dots.
    QCOMPARE(mGlobal::Shortened(QByteArray(5 << 20, 'x')).size(), mGlobal::QuotedLength + 3);
}

// Random texts of every kind of unit, lone surrogates included, handed over
// in random slices, some far longer than the buffer: the pieces make what
// QString::toUtf8 makes of each slice.
void TestGlobal::utf8PiecesEncodeAsToUtf8() {
    // The pieces lie at the encoding's bounds: 1, 2, 3 and 4 bytes, a byte order mark, U+FFFF,
    // lone high and low surrogates, a pair and the highest code point.
    const QList<QString> pieces = {QStringLiteral("a"),
                                   QStringLiteral("\n"),
                                   QString(QChar(0x7F)),
                                   QString(QChar(0x80)),
                                   QString(QChar(0x7FF)),
                                   QString(QChar(0x800)),
                                   QStringLiteral("\u4E2D"),
                                   QStringLiteral("\uFEFF"),
                                   QString(QChar(0xFFFF)),
                                   QString(QChar(0xD83D)),
                                   QString(QChar(0xDC00)),
                                   QStringLiteral("\U0001F600"),
                                   QStringLiteral("\U0010FFFF\U0001F600")};
    // A fixed seed makes every run draw the same texts.
    QRandomGenerator random(20261216);
    QByteArray expected;
    QByteArray written;
    const mGlobal::TPieceWriter write = [&written](const char* piece, qsizetype size) {
        written.append(piece, size);
    };
    mGlobal::TUtf8Pieces out(write);
    for (int round = 0; round < 400; ++round) {
        QString text;
        // One round in eight draws up to 40000 pieces; the rest draw up to 20.
        const int length = random.bounded(8) == 0 ? random.bounded(40000) : random.bounded(20);
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        // Each text is encoded on its own, so a lone high surrogate that ends one text must not be
        // joined by out with a low one that starts the next.
        expected += text.toUtf8();
        out << text;
    }
    // Bytes still held in the buffer reach written only through Flush.
    out.Flush();
    QCOMPARE(written, expected);
}

void TestGlobal::firstNotUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("at");
    // -1 means no fault; otherwise the value is the offset of the byte where the fault starts.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("every length at its ends")
        << QByteArray("0123456789\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF"
                      "\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF")
        << -1;
    // The continuation byte without a lead is reported at its own offset, 3.
    QTest::newRow("stray continuation byte") << QByteArray("abc\x80") << 3;
    QTest::newRow("overlong two bytes") << QByteArray("\xC1\xBF") << 0;
    // The overlong sequence is reported at its lead byte, offset 1.
    QTest::newRow("overlong three bytes") << QByteArray("a\xE0\x9F\xBF") << 1;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << 0;
    // The 3-byte character is valid, so the surrogate's sequence starts the fault at 3.
    QTest::newRow("surrogate") << QByteArray("\xE4\xB8\xAD\xED\xA0\x80") << 3;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
    QTest::newRow("no lead byte") << QByteArray("\xF5\x80\x80\x80") << 0;
    // A sequence broken by an ASCII byte is reported at its lead, 0.
    QTest::newRow("truncated inside") << QByteArray("\xE4\xB8x") << 0;
    // A sequence cut off by the end is also reported at its lead, offset 8.
    QTest::newRow("truncated at the end after eight ASCII bytes")
        << QByteArray("01234567\xF0\x9F\x98") << 8;
    // 16 ASCII bytes and one 3-byte character put the bad byte at 19.
    QTest::newRow("after sixteen ASCII bytes and a character")
        << QByteArray("0123456789abcdef\xE4\xB8\xAD\xFF") << 19;
}

void TestGlobal::firstNotUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, at);
    QCOMPARE(mGlobal::FirstNotUtf8(bytes), at);
}

// Random bytes, mostly those that start and continue sequences: the first
// fault is where Qt's decoder puts its first replacement character, and the
// bytes are appended as UTF-8 exactly when there is none.
void TestGlobal::firstNotUtf8AgreesWithQt() {
    const QByteArray alphabet("a\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5"
                              "\xFF");
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // Lengths from 0 to 11.
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet[random.bounded(int(alphabet.size()))]);
        const QString decoded = QString::fromUtf8(bytes);
        const qsizetype replaced = decoded.indexOf(QChar(0xFFFD));
        // The UTF-8 length of the text decoded before the first U+FFFD gives the byte offset of
        // the first fault.
        const qsizetype at = replaced < 0 ? -1 : decoded.first(replaced).toUtf8().size();
        QCOMPARE(mGlobal::FirstNotUtf8(bytes), at);
        QString appended = QStringLiteral("x");
        // AppendUtf8OrLatin1 returns the same offset and appends after "x" the decoded text when
        // the offset is -1, or else every byte as Latin-1.
        QCOMPARE(mGlobal::AppendUtf8OrLatin1(appended, bytes), at);
        QCOMPARE(appended, u'x' + (at < 0 ? decoded : QString::fromLatin1(bytes)));
    }
}

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_mGlobal.moc"

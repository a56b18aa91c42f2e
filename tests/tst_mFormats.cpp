/*
 * Tests the registry of table formats in mFormats. It covers lookup by name, path and dialog
 * filter, the dialog filter strings, and round trips: Through writes a table into the shared
 * temporary folder and reads it back. It checks that the losses mLosses predicts for a format
 * match what actually changes, runs optional real sample tables through every format, and checks
 * the Latin-1 notes and error messages the readers give. Each data-driven slot takes its rows from
 * the matching _data slot, and init checks before every slot that the temporary folder held by the
 * test object exists.
 */
#include "Tables.h"
#include "mBIG.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

// Looks a format up by name and stops the whole run with qFatal instead of returning null, so
// callers can take its address and compare it with other lookups.
const TTableFormat& Format(const QString& name) {
    const TTableFormat* format = mFormats::ByName(name);
    if (!format)
        qFatal("no format %s", qPrintable(name));
    return *format;
}

// One entry of each kind that some format cannot hold, in a German table.
CsfBuilder LossyTableBytes() {
    // Seven entries, one per kind of loss in the order describesLosses reports them, then Pipe.
    // The header's 2 is the language that describesLosses reports as German. The "Tail\0x" name is
    // given its length of 6 so the bytes after the NUL are kept; without the length the name would
    // stop at the NUL and the tail would vanish. The "a|b" value is the second entry the ini
    // format counts under Characters.
    CsfBuilder built;
    built.Header(7, 7, 2)
        .Label("Wrts")
        .String(QStringLiteral("spoken"), CsfId::ExtraString)
        .Extra("speech.wav")
        .Label("Two", 2)
        .String(QStringLiteral("first"))
        .String(QStringLiteral("second"))
        .Label("EmptyString")
        .Units({})
        .Word(0x4C424C21)
        .Word(1)
        .Word(3)
        .Raw("Ids")
        .String(QStringLiteral("odd id"))
        .Label(QByteArray("Tail\0x", 6))
        .String(QStringLiteral("tail"))
        .Label("Lone")
        .Units({quint16(~0xD800)})
        .Entry("Pipe", QStringLiteral("a|b"));
    return built;
}

// Identity mapping, the default for NamesAndValues when a format carries every character.
QString AsItIs(const QString& value) {
    return value;
}

// A value as one byte a character gives it back: "?" for a character from
// U+00FF on (a pair of surrogates one).
QString InOneByte(const QString& value) {
    // Example: a value holding one surrogate pair followed by "A" gives "?A", one "?" for the
    // pair. A lone high surrogate at the end still gives one "?" and ends the loop.
    QString back;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (mSTR::FitsOneByte(value[i])) {
            back += value[i];
            continue;
        }
        back += u'?';
        // Skipping the low half counts a pair as one character, matching the one "?" that a
        // one-byte-a-character writer leaves for it.
        if (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
    }
    return back;
}

// Names and values, which every format keeps when it can name the entries
// and carries the characters.
QStringList NamesAndValues(const TCSF& table, QString (*carried)(const QString&) = AsItIs) {
    // Entries are numbered from 1 to LabelCount inclusive. Names are turned into text as Latin-1
    // so any byte compares.
    QStringList entries;
    for (int i = 1; i <= table.LabelCount(); ++i)
        entries.append(QString::fromLatin1(table.GetName(i)) + u'=' + carried(table.Value(i)));
    return entries;
}

// For example "." + "po" gives ".po". Through names its file with this, so each format is chosen
// by an extension it owns.
QString Suffix(const TTableFormat& format) {
    return u'.' + format.Name();
}

// A row per registered format, named by it.
void EveryFormat() {
    // Both the row name and its value are the format name, so a failure names the format. Shared
    // by the round-trip and loss tests.
    QTest::addColumn<QString>("format");
    for (const TTableFormat* format : mFormats::All())
        QTest::newRow(qPrintable(format->Name())) << format->Name();
}

} // namespace

class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formatsByName();
    void formatsByFilter_data();
    void formatsByFilter();
    void generatesDialogFilters();
    void readersTellWhatIsWrong_data();
    void readersTellWhatIsWrong();
    void roundTripsEveryFormat_data();
    void roundTripsEveryFormat();
    void countsLosses_data();
    void countsLosses();
    void describesLosses();
    void lossesAreWhatChanges_data();
    void lossesAreWhatChanges();
    void samplesThroughEveryFormat();
    void strSamplesKeepTheirForm();
    void loadsTellLinesReadAsLatin1_data();
    void loadsTellLinesReadAsLatin1();

private:
    // Created once for the test object, so every slot writes into the same folder. Through reuses
    // "through.<name>" and overwrites it on each call.
    QTemporaryDir dir;
    TCSF Through(const TCSF& table, const TTableFormat& format);
};

void TestFormats::init() {
    QVERIFY(dir.isValid());
}

// Write and read errors are not caught here; they surface as exceptions and fail the slot. Reading
// goes into a fresh table, so nothing of the input can leak into the result.
TCSF TestFormats::Through(const TCSF& table, const TTableFormat& format) {
    const QString path = dir.filePath(QStringLiteral("through") + Suffix(format));
    format.Write(table, path);
    TCSF back;
    format.Read(path, back);
    return back;
}

void TestFormats::formatsByName() {
    // The extension is matched without regard to case, and dots in directory names are ignored:
    // "a.str/noextension" has no format.
    QCOMPARE(mFormats::ByPath(QStringLiteral("a/b.c/Map.STR")), &Format("str"));
    QCOMPARE(mFormats::ByPath(QStringLiteral("x.po")), &Format("po"));
    QCOMPARE(mFormats::ByPath(QStringLiteral("a.str/noextension")), nullptr);
    QCOMPARE(mFormats::ByPath(QStringLiteral("table.txt")), nullptr);
    QCOMPARE(mFormats::ByName(QStringLiteral("txt")), nullptr);
    QCOMPARE(mFormats::ByName(QString()), nullptr);
    for (const TTableFormat* each : mFormats::All()) {
        QCOMPARE(mFormats::ByName(each->Name().toUpper()), each);
        // A name's extension gives the first format of it: a .str name the UTF-8 one.
        const TTableFormat* first = each == &Format("gamestr") ? &Format("str") : each;
        QCOMPARE(mFormats::ByPath("dir/t." + each->Extensions().first().toUpper()), first);
        QCOMPARE(mFormats::ByFilter(each->Filter()), each);
    }
    // The expected text fixes the registration order returned by All(): csf, str, gamestr, po,
    // csv, ini.
    QCOMPARE(mFormats::NamesText(", ", " or "), "csf, str, gamestr, po, csv or ini");
}

void TestFormats::formatsByFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("format"); // empty: none
    QTest::newRow("csf") << "Generals .CSF Files (*.csf)|*.csf"
                         << "csf";
    QTest::newRow("str") << "Generals .STR Text Files (*.str)|*.str"
                         << "str";
    QTest::newRow("str for the game")
        << "Generals .STR Files for the Game, One Byte a Character (*.str)|*.str"
        << "gamestr";
    QTest::newRow("po") << "gettext PO Files (*.po)|*.po"
                        << "po";
    QTest::newRow("csv") << "CSV Files (*.csv)|*.csv"
                         << "csv";
    QTest::newRow("ini") << "INI Files (*.ini)|*.ini"
                         << "ini";
    // Rows that match no format: the catch-all filter, a description with no "|pattern" part, and
    // an empty filter as when nothing is chosen.
    QTest::newRow("all files") << "All Files (*.*)|*.*" << QString();
    QTest::newRow("a description alone") << "Generals .CSF Files (*.csf)" << QString();
    QTest::newRow("none chosen") << QString() << QString();
}

void TestFormats::formatsByFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, format);
    QCOMPARE(mFormats::ByFilter(filter), format.isEmpty() ? nullptr : &Format(format));
}

// The dialogs' filters are made from the formats: the table dialogs offer
// the formats a table opens in, .csf first, then any file.
void TestFormats::generatesDialogFilters() {
    // The document formats are csf, str and gamestr, and "All Files" is appended by default.
    // TAllFiles::Left leaves it out, and an empty list gives that entry alone.
    QCOMPARE(mFormats::DialogFilter(mFormats::DocumentFormats()),
             "Generals .CSF Files (*.csf)|*.csf|Generals .STR Text Files (*.str)|*.str|"
             "Generals .STR Files for the Game, One Byte a Character (*.str)|*.str|"
             "All Files (*.*)|*.*");
    QCOMPARE(mFormats::DialogFilter({&Format("ini")}, mFormats::TAllFiles::Left),
             "INI Files (*.ini)|*.ini");
    QCOMPARE(mFormats::DialogFilter({}), "All Files (*.*)|*.*");
    // The formats' patterns come first. The extra "*.csf" already present is not repeated, so only
    // "*.big" is added, at the end.
    QCOMPARE(mFormats::AnyOfFilter("Tables", mFormats::All(), {"*.big", "*.csf"}),
             "Tables (*.csf *.str *.po *.csv *.ini *.big)|*.csf;*.str;*.po;*.csv;*.ini;*.big");
    QCOMPARE(mFormats::FilterPair("Generals Tables", {"*.csf", "*.big"}),
             "Generals Tables (*.csf *.big)|*.csf;*.big");
    QCOMPARE(&mFormats::DocumentFormatOf("Maps/m.STR"), &Format("str"));
    // Any path whose extension is not a document format's, and one with no extension, falls back
    // to the csf format.
    QCOMPARE(&mFormats::DocumentFormatOf("m.po"), &mFormats::Csf()); // not a document
    QCOMPARE(&mFormats::DocumentFormatOf("m"), &mFormats::Csf());
    QCOMPARE(&mFormats::Csf(), &Format("csf"));
}

void TestFormats::roundTripsEveryFormat_data() {
    EveryFormat();
}

// Names, values, string counts and order come back entry by entry (of one
// byte a character, the entries it holds).
void TestFormats::roundTripsEveryFormat() {
    QFETCH(QString, format);
    TCSF table = TableFrom(TextTableBytes());
    // One-byte formats cannot hold every value, so entries with any character beyond one byte are
    // removed first; six must remain. The loss check then has to come out empty before the entries
    // are compared.
    if (Format(format).Limits().oneByte) {
        QList<int> beyond;
        for (int i = 1; i <= table.LabelCount(); ++i) {
            const QString value = table.Value(i);
            if (!std::all_of(value.begin(), value.end(), mSTR::FitsOneByte))
                beyond.append(i);
        }
        table.DeleteEntries(beyond);
        QCOMPARE(table.LabelCount(), 6);
    }
    QVERIFY(mLosses::Of(table, Format(format)).IsEmpty());
    QCOMPARE(Entries(Through(table, Format(format))), Entries(table));
}

void TestFormats::countsLosses_data() {
    QTest::addColumn<QString>("format");
    // Extra text, several strings, empty string, ids, tails, characters, language.
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("csf") << "csf" << QList<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("str") << "str" << QList<int>{1, 1, 0, 1, 1, 1, 1};
    QTest::newRow("gamestr") << "gamestr" << QList<int>{1, 1, 0, 1, 1, 1, 1};
    QTest::newRow("po") << "po" << QList<int>{1, 1, 1, 1, 1, 1, 0};
    QTest::newRow("csv") << "csv" << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("ini") << "ini" << QList<int>{1, 1, 1, 1, 1, 2, 0};
}

void TestFormats::countsLosses() {
    QFETCH(QString, format);
    QFETCH(QList<int>, counts);
    // Each loss kind counts entries, except that ini counts two under Characters (Lone and the
    // "a|b" entry). No format refuses this table, and only csf has nothing to lose.
    const TLosses losses = mLosses::Of(TableFrom(LossyTableBytes()), Format(format));
    const QList<int> found = {losses.Count(TLoss::ExtraText),   losses.Count(TLoss::SeveralStrings),
                              losses.Count(TLoss::EmptyString), losses.Count(TLoss::RecordIds),
                              losses.Count(TLoss::Tails),       losses.Count(TLoss::Characters),
                              losses.Count(TLoss::Language)};
    QCOMPARE(found, counts);
    QVERIFY(!losses.Refuses());
    QCOMPARE(losses.IsEmpty(), format == "csf");
}

void TestFormats::describesLosses() {
    TCSF table = TableFrom(LossyTableBytes());
    QCOMPARE(mLosses::Of(table, Format("csv")).Lines(table),
             (QStringList{
                 "1 entry with a WRTS extra text: the extra text is left out (the first: entry 1, "
                 "\"Wrts\")",
                 "1 entry with more than one string: the strings after the first are left out (the "
                 "first: entry 2, \"Two\")",
                 "1 entry with an empty string: read back, the label has no string (the first: "
                 "entry 3, \"EmptyString\")",
                 "1 entry with unusual record ids: read back, they have the usual ones (the first: "
                 "entry 4, \"Ids\")",
                 "1 entry with stored bytes after the end of the name or the text: they are left "
                 "out (the first: entry 5, \"Tail\")",
                 "1 entry with characters the format cannot carry: they are replaced (the first: "
                 "entry 6, \"Lone\")",
                 "the language code 2 (German), which the format does not keep: read back, the "
                 "table has language 0 (English)"}));
    // A leading space and an empty name cannot be given back by str, which makes it refuse. They
    // are entries 8 and 9, and the last line names the first of them.
    table.AddEntry(" blank", QStringLiteral("x"));
    table.AddEntry("", QStringLiteral("y"));
    const TLosses losses = mLosses::Of(table, Format("str"));
    QVERIFY(losses.Refuses());
    QCOMPARE(losses.Lines(table).last(), "2 entries whose name the format cannot give back: "
                                         "rename them first (the first: entry 8, \" blank\")");
}

void TestFormats::lossesAreWhatChanges_data() {
    EveryFormat();
}

// Written with its losses, the table reads back as described: the names
// and first values stay, and what no loss names is unchanged.
void TestFormats::lossesAreWhatChanges() {
    QFETCH(QString, format);
    const TCSF table = TableFrom(LossyTableBytes());
    const TCSF back = Through(table, Format(format));
    // The entry count always survives. The language must be unchanged exactly when no language
    // loss was predicted.
    QCOMPARE(back.LabelCount(), table.LabelCount());
    const TLosses losses = mLosses::Of(table, Format(format));
    QCOMPARE(back.Language() == table.Language(), losses.Count(TLoss::Language) == 0);
    for (int i = 1; i <= table.LabelCount(); ++i) {
        QCOMPARE(back.GetName(i), table.GetName(i));
        // A "|" value counts as replaced only in formats that report a character loss; in csf that
        // count is zero, so it must come back unchanged. Lone's value is never compared, since its
        // characters are replaced in every format that reports the loss.
        const bool replaced = losses.Count(TLoss::Characters) > 0 && table.Value(i).contains(u'|');
        if (table.GetName(i) != "Lone" && !replaced)
            QCOMPARE(back.Value(i), table.Value(i));
    }
    // Byte equality is required only when nothing is lost; among the rows that is csf alone.
    if (losses.IsEmpty())
        QCOMPARE(back.ToBytes(), table.ToBytes());
}

// Real tables, when the checkout has the shared samples beside it: each
// through every format it can be written in and back.
void TestFormats::samplesThroughEveryFormat() {
    // VERBATEL_SAMPLES is a path given at build time. Without .csf or .str files there, the slot
    // is skipped rather than failed.
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList files =
        samples.entryList({QStringLiteral("*.csf"), QStringLiteral("*.str")}, QDir::Files);
    if (files.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No sample tables in %1: the real tables are not tried")
                             .arg(samples.absolutePath())));
    for (const QString& name : files) {
        const TTableFormat* from = mFormats::ByPath(name);
        QVERIFY(from);
        TCSF table;
        // A sample the reader rejects is logged and skipped, so an unsupported kind of file does
        // not fail the run.
        try {
            from->Read(samples.filePath(name), table);
        } catch (const EConvertError& error) {
            // A file of a kind the readers do not take yet (a .str of several languages).
            qInfo("%s: not read, %s", qPrintable(name), qPrintable(error.Message()));
            continue;
        }
        QVERIFY(table.LabelCount() > 0);
        for (const TTableFormat* format : mFormats::All()) {
            const TLosses losses = mLosses::Of(table, *format);
            const QString what = name + QStringLiteral(" through ") + format->Name();
            // A refusal is reported by its last line, which names the entries to rename; nothing
            // is written for that format.
            if (losses.Refuses()) {
                qInfo("%s: refused, %s", qPrintable(what), qPrintable(losses.Lines(table).last()));
                continue;
            }
            const TCSF back = Through(table, *format);
            // Three strengths of check: whole entries when nothing is lost, names with values
            // mapped as InOneByte does for one-byte formats, and otherwise plain names and values.
            if (losses.IsEmpty())
                QVERIFY2(Entries(back) == Entries(table), qPrintable(what));
            else if (format->Limits().oneByte)
                QVERIFY2(NamesAndValues(back) == NamesAndValues(table, InOneByte),
                         qPrintable(what));
            else
                QVERIFY2(NamesAndValues(back) == NamesAndValues(table), qPrintable(what));
        }
    }
}

// Each real .str file, written back in the format it is kept as with the
// form its read found, is in the same encoding and line ends; the Latin-1
// CR LF map texts come back byte for byte.
void TestFormats::strSamplesKeepTheirForm() {
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList files = samples.entryList({QStringLiteral("*.str")}, QDir::Files);
    if (files.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No sample tables in %1: the real tables are not tried")
                             .arg(samples.absolutePath())));
    for (const QString& name : files) {
        TCSF table;
        TReadReport report;
        try {
            // The report records the form found on reading, such as line ends and byte order mark.
            // KeptAs picks which of the .str formats a file of that form is kept as.
            Format("str").Read(samples.filePath(name), table, {}, &report);
        } catch (const EConvertError&) {
            continue; // a file of a kind the reader does not take yet
        }
        const TTableFormat& kept = Format("str").KeptAs(report.Form());
        const QString path = dir.filePath(name);
        // The form is passed as the third option so the writer reproduces the line ends and byte
        // order mark read. Reading the result again must then give back the same format choice and
        // form.
        kept.Write(table, path, {nullptr, nullptr, report.Form()});
        TCSF back;
        TReadReport again;
        Format("str").Read(path, back, {}, &again);
        QCOMPARE(&Format("str").KeptAs(again.Form()), &kept);
        QCOMPARE(again.Form().crLf, report.Form().crLf);
        QCOMPARE(again.Form().byteOrderMark, report.Form().byteOrderMark);
        QCOMPARE(Entries(back), Entries(table));
        // Only this sample must match byte for byte, and it has to be kept as gamestr.
        if (name == QLatin1String("latin1-map.str")) {
            QCOMPARE(kept.Name(), "gamestr");
            QFile original(samples.filePath(name));
            QFile written(path);
            QVERIFY(original.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), original.readAll());
        }
    }
}

void TestFormats::loadsTellLinesReadAsLatin1_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inArchive");
    const QByteArray chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    QTest::newRow("str") << "str"
                         << "// caf\xE9\nA\n\"" + chinese + "\"\nEND\n"
                         << false;
    QTest::newRow("str in an archive") << "str"
                                       << "// caf\xE9\nA\n\"" + chinese + "\"\nEND\n"
                                       << true;
    QTest::newRow("csv") << "csv"
                         << "label,value,caf\xE9\nA," + chinese + "\n"
                         << false;
    QTest::newRow("ini") << "ini"
                         << "; caf\xE9\n[Header]\nLanguage=0\n[Table]\nA=" + chinese + "\n"
                         << false;
}

// The note of the line read as Latin-1 comes through, the rest stays UTF-8.
void TestFormats::loadsTellLinesReadAsLatin1() {
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inArchive);
    QTemporaryDir dir;
    TCSF table;
    TReadReport report;
    // The archive holds two files, and the second, Maps\m.str, is the one read. The format picked
    // from its name must be str, like the direct read.
    if (inArchive) {
        const QString path =
            WriteFixture(dir, QStringLiteral("a.big"),
                         BigBuilder().Add("x.csf").Add("Maps\\m.str", bytes).Bytes());
        TBIG index;
        QVERIFY(index.LoadIndex(path));
        QCOMPARE(&mFormats::ReadArchiveTable(path, index, 2, table, &report), &Format(format));
    } else {
        Format(format).Read(WriteFixture(dir, QStringLiteral("t.") + format, bytes), table, {},
                            &report);
    }
    QCOMPARE(report.Notes().size(), 1);
    QVERIFY2(report.Notes()[0].startsWith("Line 1, byte "), qPrintable(report.Notes()[0]));
    QCOMPARE(table.Value(1), QStringLiteral("\u4E2D\u6587"));
}

void TestFormats::readersTellWhatIsWrong_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file"); // in the test's folder; written when bytes are given
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("notTable"); // ENotTableError, else EConvertError
    // One row per registered format for a file that does not exist. It has no bytes, so nothing is
    // written and the reader sees a missing path.
    for (const TTableFormat* format : mFormats::All())
        QTest::addRow("%s: no file", qPrintable(format->Name()))
            << format->Name() << "missing." + format->Name() << QByteArray() << "File not found"
            << true;
    QTest::newRow("csf: a text file")
        << "csf"
        << "t.csf" << QByteArray("this is a text file, long enough for a header")
        << "Invalid CSF File Format!" << true;
    QTest::newRow("str: a quote not closed")
        << "str"
        << "t.str" << QByteArray("A\n\"open\nEND\n")
        << "Line 2: the quoted text has no closing quote before the end of the file." << false;
    QTest::newRow("str: a block without END")
        << "str"
        << "t.str" << QByteArray("A\n\"text\"\n")
        << "Line 1: the block of \"A\" ends with the file, without END." << false;
    QTest::newRow("ini: no sections")
        << "ini"
        << "t.ini" << QByteArray("a=b\n") << "This is not an valid language .ini file." << true;
    QTest::newRow("ini: a language not a number")
        << "ini"
        << "t.ini" << QByteArray("[Header]\nLanguage=x\n[Table]\n")
        << "'x' is not a valid integer value" << false;
    QTest::newRow("csv: no value column") << "csv"
                                          << "t.csv" << QByteArray("label,text\nA,b\n")
                                          << "Line 1: the first row must name the columns label "
                                             "and value."
                                          << false;
    QTest::newRow("po: not PO") << "po"
                                << "t.po"
                                << QByteArray("msgctxt \"a\"\nmsgid \"x\"\nmsgtxt \"y\"\n")
                                << "Line 3: keyword \"msgtxt\" unknown" << false;
}

// A file a reader cannot take raises an error that says what is wrong with it.
void TestFormats::readersTellWhatIsWrong() {
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(bool, notTable);
    // Empty bytes leave the file unwritten, which the "no file" rows rely on.
    const QString path = bytes.isEmpty() ? dir.filePath(file) : WriteFixture(dir, file, bytes);
    TCSF table;
    try {
        Format(format).Read(path, table);
        QFAIL("the file was read");
    } catch (const ENotTableError& raised) {
        QVERIFY(notTable);
        QCOMPARE(raised.Message(), error);
    } catch (const EConvertError& raised) {
        QVERIFY(!notTable);
        QVERIFY2(raised.Message().contains(error), qPrintable(raised.Message()));
    }
}

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_mFormats.moc"

#include "Tables.h"
#include "mBIG.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(TFormat)

namespace {

const QList<TFormat> TextFormats = {TFormat::Str, TFormat::Po, TFormat::Csv, TFormat::Ini};

// One entry of each kind that some format cannot hold, in a German table.
CsfBuilder LossyTableBytes() {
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

// Names and values, which every format keeps when it can name the entries.
QStringList NamesAndValues(const TCSF& table) {
    QStringList entries;
    for (int i = 1; i <= table.LabelCount(); ++i)
        entries.append(QString::fromLatin1(table.GetName(i)) + u'=' + table.Value(i));
    return entries;
}

QString Suffix(TFormat format) {
    return u'.' + mFormats::Name(format);
}

} // namespace

class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formatsByName();
    void roundTripsEveryFormat_data();
    void roundTripsEveryFormat();
    void countsLosses_data();
    void countsLosses();
    void describesLosses();
    void lossesAreWhatChanges_data();
    void lossesAreWhatChanges();
    void samplesThroughEveryFormat();
    void loadsTellLinesReadAsLatin1_data();
    void loadsTellLinesReadAsLatin1();

private:
    QTemporaryDir dir;
    TCSF Through(const TCSF& table, TFormat format);
};

void TestFormats::init() {
    QVERIFY(dir.isValid());
}

TCSF TestFormats::Through(const TCSF& table, TFormat format) {
    const QString path = dir.filePath(QStringLiteral("through") + Suffix(format));
    mFormats::SaveTable(table, path, format);
    TCSF back;
    if (!mFormats::LoadTable(path, format, back))
        qFatal("the written file does not read back");
    return back;
}

void TestFormats::formatsByName() {
    TFormat format = TFormat::Csf;
    QVERIFY(mFormats::FromPath(QStringLiteral("a/b.c/Map.STR"), format));
    QCOMPARE(format, TFormat::Str);
    QVERIFY(mFormats::FromPath(QStringLiteral("x.po"), format));
    QCOMPARE(format, TFormat::Po);
    QVERIFY(!mFormats::FromPath(QStringLiteral("a.str/noextension"), format));
    QVERIFY(!mFormats::FromName(QStringLiteral("txt"), format));
    for (TFormat each : {TFormat::Csf, TFormat::Str, TFormat::Po, TFormat::Csv, TFormat::Ini}) {
        QVERIFY(mFormats::FromName(mFormats::Name(each).toUpper(), format));
        QCOMPARE(format, each);
    }
}

void TestFormats::roundTripsEveryFormat_data() {
    QTest::addColumn<TFormat>("format");
    for (TFormat format : {TFormat::Csf, TFormat::Str, TFormat::Po, TFormat::Csv, TFormat::Ini})
        QTest::newRow(qPrintable(mFormats::Name(format))) << format;
}

// Names, values, string counts and order come back entry by entry.
void TestFormats::roundTripsEveryFormat() {
    QFETCH(TFormat, format);
    const TCSF table = TableFrom(TextTableBytes());
    QVERIFY(mLosses::Of(table, format).IsEmpty());
    QCOMPARE(Entries(Through(table, format)), Entries(table));
}

void TestFormats::countsLosses_data() {
    QTest::addColumn<TFormat>("format");
    // Extra text, several strings, empty string, ids, tails, characters, language.
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("csf") << TFormat::Csf << QList<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("str") << TFormat::Str << QList<int>{1, 1, 0, 1, 1, 0, 1};
    QTest::newRow("po") << TFormat::Po << QList<int>{1, 1, 1, 1, 1, 1, 0};
    QTest::newRow("csv") << TFormat::Csv << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("ini") << TFormat::Ini << QList<int>{1, 1, 1, 1, 1, 2, 0};
}

void TestFormats::countsLosses() {
    QFETCH(TFormat, format);
    QFETCH(QList<int>, counts);
    const TLosses losses = mLosses::Of(TableFrom(LossyTableBytes()), format);
    const QList<int> found = {losses.Count(TLoss::ExtraText),   losses.Count(TLoss::SeveralStrings),
                              losses.Count(TLoss::EmptyString), losses.Count(TLoss::RecordIds),
                              losses.Count(TLoss::Tails),       losses.Count(TLoss::Characters),
                              losses.Count(TLoss::Language)};
    QCOMPARE(found, counts);
    QVERIFY(!losses.Refuses());
    QCOMPARE(losses.IsEmpty(), format == TFormat::Csf);
}

void TestFormats::describesLosses() {
    TCSF table = TableFrom(LossyTableBytes());
    QCOMPARE(mLosses::Of(table, TFormat::Csv).Lines(table),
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
    table.AddEntry(" blank", QStringLiteral("x"));
    table.AddEntry("", QStringLiteral("y"));
    const TLosses losses = mLosses::Of(table, TFormat::Str);
    QVERIFY(losses.Refuses());
    QCOMPARE(losses.Lines(table).last(), "2 entries whose name the format cannot give back: "
                                         "rename them first (the first: entry 8, \" blank\")");
}

void TestFormats::lossesAreWhatChanges_data() {
    roundTripsEveryFormat_data();
}

// Written with its losses, the table reads back as described: the names
// and first values stay, and what no loss names is unchanged.
void TestFormats::lossesAreWhatChanges() {
    QFETCH(TFormat, format);
    const TCSF table = TableFrom(LossyTableBytes());
    const TCSF back = Through(table, format);
    QCOMPARE(back.LabelCount(), table.LabelCount());
    const TLosses losses = mLosses::Of(table, format);
    QCOMPARE(back.Language() == table.Language(), losses.Count(TLoss::Language) == 0);
    for (int i = 1; i <= table.LabelCount(); ++i) {
        QCOMPARE(back.GetName(i), table.GetName(i));
        const bool replaced = losses.Count(TLoss::Characters) > 0 && table.Value(i).contains(u'|');
        if (table.GetName(i) != "Lone" && !replaced)
            QCOMPARE(back.Value(i), table.Value(i));
    }
    if (format == TFormat::Csf)
        QCOMPARE(back.ToBytes(), table.ToBytes());
}

// Real tables, when the checkout has the shared samples beside it: each
// through every format it can be written in and back.
void TestFormats::samplesThroughEveryFormat() {
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList files =
        samples.entryList({QStringLiteral("*.csf"), QStringLiteral("*.str")}, QDir::Files);
    if (files.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No sample tables in %1: the real tables are not tried")
                             .arg(samples.absolutePath())));
    for (const QString& name : files) {
        TFormat from = TFormat::Csf;
        QVERIFY(mFormats::FromPath(name, from));
        TCSF table;
        try {
            QVERIFY2(mFormats::LoadTable(samples.filePath(name), from, table), qPrintable(name));
        } catch (const EConvertError& error) {
            // A file of a kind the readers do not take yet (a .str of several languages).
            qInfo("%s: not read, %s", qPrintable(name), qPrintable(error.Message()));
            continue;
        }
        QVERIFY(table.LabelCount() > 0);
        for (TFormat format : TextFormats + QList<TFormat>{TFormat::Csf}) {
            const TLosses losses = mLosses::Of(table, format);
            const QString what = name + QStringLiteral(" through ") + mFormats::Name(format);
            if (losses.Refuses()) {
                qInfo("%s: refused, %s", qPrintable(what), qPrintable(losses.Lines(table).last()));
                continue;
            }
            const TCSF back = Through(table, format);
            if (losses.IsEmpty())
                QVERIFY2(Entries(back) == Entries(table), qPrintable(what));
            else
                QVERIFY2(NamesAndValues(back) == NamesAndValues(table), qPrintable(what));
        }
    }
}

void TestFormats::loadsTellLinesReadAsLatin1_data() {
    QTest::addColumn<TFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inArchive");
    const QByteArray chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    QTest::newRow("str") << TFormat::Str << "// caf\xE9\nA\n\"" + chinese + "\"\nEND\n" << false;
    QTest::newRow("str in an archive")
        << TFormat::Str << "// caf\xE9\nA\n\"" + chinese + "\"\nEND\n"
        << true;
    QTest::newRow("csv") << TFormat::Csv << "label,value,caf\xE9\nA," + chinese + "\n" << false;
    QTest::newRow("ini") << TFormat::Ini
                         << "; caf\xE9\n[Header]\nLanguage=0\n[Table]\nA=" + chinese + "\n"
                         << false;
}

// The note of the line read as Latin-1 comes through, the rest stays UTF-8.
void TestFormats::loadsTellLinesReadAsLatin1() {
    QFETCH(TFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inArchive);
    QTemporaryDir dir;
    TCSF table;
    TReadReport report;
    if (inArchive) {
        const QString path =
            WriteFixture(dir, QStringLiteral("a.big"),
                         BigBuilder().Add("x.csf").Add("Maps\\m.str", bytes).Bytes());
        TBIG index;
        QVERIFY(index.LoadIndex(path));
        TFormat read = TFormat::Csf;
        QVERIFY(mFormats::LoadArchiveTable(path, index, 2, read, table, &report));
        QCOMPARE(read, format);
    } else {
        QVERIFY(mFormats::LoadTable(WriteFixture(dir, QStringLiteral("t") + Suffix(format), bytes),
                                    format, table, &report));
    }
    QCOMPARE(report.Notes().size(), 1);
    QVERIFY2(report.Notes()[0].startsWith("Line 1, byte "), qPrintable(report.Notes()[0]));
    QCOMPARE(table.Value(1), QStringLiteral("\u4E2D\u6587"));
}

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_mFormats.moc"

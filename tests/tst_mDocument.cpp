/*
 * Exercises TCsfDocument, the editable table behind an undo stack. It loads from a loose file or
 * from one entry of a TBIG archive, and edits through Rename, ChangeValue, Insert, Delete and
 * ImportValues, each pushing a named undo step. Its modified state follows the stack's clean
 * state. Save writes to the file or to the archive entry it came from, and Save As or
 * SaveIntoArchive moves the save target. Fixtures come from CsfBuilder and BigBuilder and are
 * written to temporary folders. The random tests record the table or file bytes at each stack
 * index, then walk undo and redo to compare. The .str tests check that a text file keeps its
 * comments, encoding, line ends and byte order mark.
 */
#include "Builders.h"
#include "mDocument.h"
#include "mSTR.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

// A table as real ones look, with the odd entries files may hold: WRTS
// extras, entries without a string or with two, tails after a zero, and
// names that differ only in letter case.
QByteArray RealLookingTable() {
    // 400 plain entries plus the six odd labels added below.
    CsfBuilder table;
    const int plain = 400;
    table.Header(plain + 6, plain + 7, 0);
    for (int i = 0; i < plain; ++i)
        table.Entry("OBJECT:Unit" + QByteArray::number(i * 7919 % 1000),
                    QString::fromUtf8(i % 2 ? "Постройте казармы\n%1" : "막사 %1").arg(i));
    table.Label("GUI:Wrts").String("with extra", CsfId::ExtraString).Extra("sound.wav");
    table.Label("GUI:None", 0);
    table.Label("GUI:Two", 2).String("first").String("second");
    // An 11-byte name with a zero byte inside, so that bytes after the zero are part of the name.
    table.Entry(QByteArray("GUI:Tail\0ed", 11), "v");
    table.Entry("GUI:Case", "lower").Entry("GUI:CASE", "upper");
    return table.bytes;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives empty bytes, so a comparison fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteTable(const QTemporaryDir& dir, const QByteArray& bytes) {
    return WriteFixture(dir, "t.csf", bytes);
}

} // namespace

class TestDocument : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoEveryEditExactly();
    void modifiedFollowsTheCleanState();
    void valueEditsOfOneEntryMergeIntoOneStep();
    void stepsSayWhatTheyUndo();
    void loadingStartsAFreshStack();
    void savesBackIntoItsArchive();
    void savesIntoAnArchiveInTheEntrysFormat_data();
    void savesIntoAnArchiveInTheEntrysFormat();
    void strEntryOfAnArchiveSavesBackAsText();
    void strFileSavesOnlyWhatChanged();
    void everyLanguageUndoesInItsOwn();
    void strKeepsItsEncodingAndLineEnds_data();
    void strKeepsItsEncodingAndLineEnds();
    void strSavedAsTheOtherTypeStartsAnew();
};

// Thousands of random edits, then all undone: the bytes read come back;
// then all redone: the edited bytes come back, step by step both ways.
void TestDocument::undoAndRedoEveryEditExactly() {
    QTemporaryDir dir;
    const QByteArray original = RealLookingTable();
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, original));
    // Names include an empty one and case variants of existing labels, so renames and inserts
    // create duplicates.
    const QList<QByteArray> names = {"GUI:Case", "gui:case", "OBJECT:Unit7", "", "NEW", "new"};
    const QList<QString> values = {QString(), "x", "two\nlines", QString::fromUtf8("値 😀")};
    // A fixed seed makes the 3000 random steps the same on every run.
    QRandomGenerator random(20261218);
    // A later step that lands on an index already recorded overwrites it. For example, merged
    // value edits of one entry keep the same index but change the bytes.
    std::map<int, QByteArray> states{{0, original}}; // bytes at each index of the stack
    for (int step = 0; step < 3000; ++step) {
        const int size = document.Table().LabelCount();
        // Labels are numbered from 1. An empty table allows only an insert.
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        const int action = size == 0 ? 2 : random.bounded(5);
        if (action == 0) {
            document.Rename(i, names[random.bounded(int(names.size()))]);
        } else if (action == 1) {
            document.ChangeValue(i, values[random.bounded(int(values.size()))]);
        } else if (action == 2) {
            document.Insert(names[random.bounded(int(names.size()))], QString::number(step));
        } else if (action == 3) {
            // An import: some labels the table has, some it lacks, one value
            // twice; the nth value of a label is for the nth entry of it.
            QList<TCsfDocument::TImported> imported;
            QList<QByteArray> lacking;
            for (int n = random.bounded(1, 6); n > 0; --n) {
                const QByteArray label = names[random.bounded(int(names.size()))];
                // nth counts the earlier items of this import with the same label, ignoring ASCII
                // case, plus one. If this is the second "GUI:Case" but FindLabels returns only one
                // entry, nth is 2 and the label is expected back as lacking.
                const qsizetype nth =
                    1 + std::count_if(imported.cbegin(), imported.cend(), [&](const auto& before) {
                        return mGlobal::LowerCaseASCII(before.label) ==
                               mGlobal::LowerCaseASCII(label);
                    });
                imported.append({label, values[random.bounded(int(values.size()))]});
                if (document.Table().FindLabels(label).size() < nth)
                    lacking.append(label);
            }
            // ImportValues must return exactly the labels it could not place, in the order they
            // were imported.
            QCOMPARE(document.ImportValues(imported), lacking);
        } else {
            QList<int> doomed;
            for (int n = random.bounded(1, 5); n > 0; --n)
                doomed.append(1 + random.bounded(size));
            document.Delete(doomed);
        }
        // Bytes are recorded after every action, keyed by the index the stack reached.
        states[document.UndoStack()->index()] = document.Table().ToBytes();
    }
    const int top = document.UndoStack()->index();
    while (document.UndoStack()->canUndo()) {
        document.UndoStack()->undo();
        // After each single undo, the table must equal what it was when the stack last stood at
        // that index.
        QCOMPARE(document.Table().ToBytes(), states.at(document.UndoStack()->index()));
    }
    QCOMPARE(document.Table().ToBytes(), original);
    // Fully undone, the document is back at its clean state and must not count as modified.
    QVERIFY(!document.IsModified());
    while (document.UndoStack()->canRedo()) {
        document.UndoStack()->redo();
        QCOMPARE(document.Table().ToBytes(), states.at(document.UndoStack()->index()));
    }
    QCOMPARE(document.UndoStack()->index(), top);
}

void TestDocument::modifiedFollowsTheCleanState() {
    QTemporaryDir dir;
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, RealLookingTable()));
    QSignalSpy modified(&document, &TCsfDocument::ModifiedChanged);
    QVERIFY(!document.IsModified());
    document.ChangeValue(1, "edited");
    QVERIFY(document.IsModified());
    document.UndoStack()->undo();
    // The document counts as modified only away from the clean state, so undoing back to it clears
    // the flag.
    QVERIFY(!document.IsModified()); // back to the saved state: nothing to ask
    document.UndoStack()->redo();
    document.SaveAs(dir.filePath("saved.csf"));
    QVERIFY(!document.IsModified());
    QCOMPARE(document.FileName(), dir.filePath("saved.csf"));
    // Save As moves the clean state to the redone step, so undoing past it marks the document
    // modified again.
    document.UndoStack()->undo(); // before the save: changed again
    QVERIFY(document.IsModified());
    // Five changes in all: modified by the edit, clean after the undo, modified after the redo,
    // clean after Save As, modified after the last undo.
    QCOMPARE(modified.size(), 5);
    QCOMPARE(modified.last().at(0).toBool(), true);
}

void TestDocument::valueEditsOfOneEntryMergeIntoOneStep() {
    QTemporaryDir dir;
    const QByteArray original = RealLookingTable();
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, original));
    document.ChangeValue(3, "a");
    document.ChangeValue(3, "ab");
    document.ChangeValue(3, "abc");
    // Three edits of the same entry in a row merge into one undo step.
    QCOMPARE(document.UndoStack()->count(), 1);
    document.ChangeValue(4, "other entry");
    // An edit of another entry in between ends the merge, so this edit of entry 3 becomes a third
    // step.
    document.ChangeValue(3, "abcd");
    QCOMPARE(document.UndoStack()->count(), 3);
    document.UndoStack()->undo();
    // Undoing that third step gives back the merged result "abc", not the original value.
    QCOMPARE(document.Table().Value(3), "abc");
    document.UndoStack()->undo();
    document.UndoStack()->undo();
    QCOMPARE(document.Table().ToBytes(), original);
}

void TestDocument::stepsSayWhatTheyUndo() {
    QTemporaryDir dir;
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, RealLookingTable()));
    document.Rename(1, "RENAMED");
    QCOMPARE(document.UndoStack()->undoText(), "Rename");
    document.ChangeValue(1, "v");
    QCOMPARE(document.UndoStack()->undoText(), "Edit Value");
    document.Insert("NEW", "n");
    QCOMPARE(document.UndoStack()->undoText(), "Insert");
    document.Delete({5});
    QCOMPARE(document.UndoStack()->undoText(), "Delete Entry");
    // Index 3 appears twice, and the step text counts it once: three entries.
    document.Delete({7, 3, 9, 3});
    QCOMPARE(document.UndoStack()->undoText(), "Delete 3 Entries");
}

void TestDocument::loadingStartsAFreshStack() {
    QTemporaryDir dir;
    const QString path = WriteTable(dir, RealLookingTable());
    TCsfDocument document;
    // LoadFile, LoadFile and NewTable each emit TableReset, giving the three counted below.
    QSignalSpy reset(&document, &TCsfDocument::TableReset);
    document.LoadFile(path);
    document.Delete({1, 2});
    QVERIFY(document.UndoStack()->canUndo());
    // Loading the same file again drops the undo history of the earlier edits.
    document.LoadFile(path);
    QVERIFY(!document.UndoStack()->canUndo());
    QVERIFY(!document.IsModified());
    QCOMPARE(document.Origin(), TCsfDocument::TOrigin::File);
    document.NewTable(2);
    QCOMPARE(document.Origin(), TCsfDocument::TOrigin::New);
    QCOMPARE(document.FileName(), QString());
    QCOMPARE(document.Table().Language(), 2);
    QCOMPARE(reset.size(), 3);
    // Loading a missing file throws ENotTableError. The check after it shows that the document's
    // origin is left unchanged.
    QVERIFY_THROWS_EXCEPTION(ENotTableError, document.LoadFile(dir.filePath("missing.csf")));
    QCOMPARE(document.Origin(), TCsfDocument::TOrigin::New); // as it was
}

namespace {

// The index is read again on each call, so the bytes reflect the archive as it now is on disk.
// Entry numbers count from 1 in the order the builder added them.
QByteArray Entry(const QString& archive, int i) {
    TBIG index;
    if (!index.LoadIndex(archive))
        qFatal("the archive does not read back");
    return ReadAll(archive).mid(index.EntryOffset(i), index.EntrySize(i));
}

} // namespace

// Save writes the table into its entry, the other entries as they were; a
// stopped save writes nothing; Save As gives the table a file of its own.
void TestDocument::savesBackIntoItsArchive() {
    QTemporaryDir dir;
    const QByteArray table = RealLookingTable();
    const QString path = WriteFixture(dir, "a.big",
                                      BigBuilder()
                                          .Add("Data\\English\\generals.csf", "not this one")
                                          .Add("Data\\INI\\a.ini", "[x]")
                                          .Add("Data\\German\\generals.csf", table)
                                          .Bytes());
    TBIG index;
    QVERIFY(index.LoadIndex(path));
    TCsfDocument document;
    document.LoadArchiveEntry(path, index, 3);
    QCOMPARE(document.Origin(), TCsfDocument::TOrigin::ArchiveEntry);
    QCOMPARE(document.ArchivePath(), path);
    QCOMPARE(document.ArchiveEntry(), QByteArray("Data\\German\\generals.csf"));
    QCOMPARE(document.SavePath(), path);
    // A table from an archive entry has no file name of its own. Its save path is the archive.
    QCOMPARE(document.FileName(), QString());
    document.ChangeValue(2, "geändert");
    // A progress callback that returns false stops the save. Save then returns false, the document
    // stays modified, and the entry keeps its old bytes.
    QVERIFY(!document.Save([](qint64, qint64) { return false; }));
    QVERIFY(document.IsModified());
    QCOMPARE(Entry(path, 3), table);
    QVERIFY(document.Save());
    QVERIFY(!document.IsModified());
    QVERIFY(!document.FileChangedOnDisk());
    const QByteArray saved = document.Table().ToBytes();
    // The two other entries must come out byte for byte as they were.
    QCOMPARE(Entry(path, 1), QByteArray("not this one"));
    QCOMPARE(Entry(path, 2), QByteArray("[x]"));
    QCOMPARE(Entry(path, 3), saved);
    TCSF reread;
    QVERIFY(reread.LoadFromBytes(saved));
    QCOMPARE(reread.Value(2), "geändert");
    // Another program rewrites the archive: the document notices.
    const QByteArray later = ReadAll(path) + "more";
    WriteFixture(dir, "a.big", later);
    QVERIFY(document.FileChangedOnDisk());
    const QString loose = dir.filePath("loose.csf");
    // Save As to a loose file clears the archive path and leaves the archive untouched.
    document.SaveAs(loose);
    QCOMPARE(document.SavePath(), loose);
    QCOMPARE(document.ArchivePath(), QString());
    QCOMPARE(ReadAll(path), later);
    QCOMPARE(ReadAll(loose), saved);
}

void TestDocument::savesIntoAnArchiveInTheEntrysFormat_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("format");
    // The entry's extension picks the format. A name that is not .str is written as CSF.
    QTest::newRow(".csf entry") << QByteArray("Data\\English\\generals.csf") << "csf";
    QTest::newRow(".str entry") << QByteArray("Maps\\A\\map.str") << "str";
    QTest::newRow("any other name") << QByteArray("Data\\table.bin") << "csf";
}

// A loose table written into an archive's entry takes the entry's format;
// every other file of the archive stays, and Save writes there from then on.
void TestDocument::savesIntoAnArchiveInTheEntrysFormat() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString archive = WriteFixture(
        dir, "a.big", BigBuilder().Add("Data\\INI\\a.ini", "[x]").Add(entry, "old").Bytes());
    TCsfDocument document;
    document.LoadFile(WriteFixture(dir, "t.csf", RealLookingTable()));
    document.ChangeValue(1, "new");
    TBIG index;
    QVERIFY(index.LoadIndex(archive));
    // Entry 2 is replaced by the table. The save path becomes the archive and the document counts
    // as saved.
    QVERIFY(document.SaveIntoArchive(archive, index, 2));
    QVERIFY(!document.IsModified());
    QCOMPARE(document.SavePath(), archive);
    QCOMPARE(document.Format().Name(), format);
    QCOMPARE(Entry(archive, 1), QByteArray("[x]"));
    // The entry holds exactly what the document's format writes for the table.
    QCOMPARE(Entry(archive, 2), document.Format().ToBytes(document.Table()));
    document.ChangeValue(1, "newer");
    QVERIFY(document.Save());
    TCSF back;
    // The entry's bytes are read back through a file named with the format's extension, using the
    // format's own reader.
    mFormats::ByName(format)->Read(WriteFixture(dir, "back." + format, Entry(archive, 2)), back);
    QCOMPARE(back.Value(1), "newer");
    QCOMPARE(Entry(archive, 1), QByteArray("[x]"));
}

// A table kept as .str text inside an archive is read as text and written
// back as text; Save As .csf then gives it a loose table file.
void TestDocument::strEntryOfAnArchiveSavesBackAsText() {
    QTemporaryDir dir;
    // The comment and the blank line must survive the save unchanged.
    const QByteArray text = "// map texts\nMAP:One\n\"First\"\nEND\n\nMAP:Two\n\"Second\"\nEND\n";
    const QString path = WriteFixture(
        dir, "map.big",
        BigBuilder().Add("Maps\\A\\map.ini", "[x]").Add("Maps\\A\\map.str", text).Bytes());
    TBIG index;
    QVERIFY(index.LoadIndex(path));
    TCsfDocument document;
    document.LoadArchiveEntry(path, index, 2);
    QCOMPARE(document.Format().Name(), "str");
    QCOMPARE(document.Table().LabelCount(), 2);
    QCOMPARE(document.Table().Value(2), "Second");
    document.ChangeValue(2, "Zweite\nZeile");
    QVERIFY(document.Save());
    QCOMPARE(Entry(path, 1), QByteArray("[x]"));
    // Only the edited line is new: the comment and the blank line stay.
    QCOMPARE(Entry(path, 2), QByteArray(text).replace("\"Second\"", "\"Zweite\\nZeile\""));
    TCSF reread;
    mSTR::TableFromText(Entry(path, 2), reread);
    QCOMPARE(reread.Value(1), "First");
    QCOMPARE(reread.Value(2), "Zweite\nZeile");
    const QString loose = dir.filePath("map.csf");
    // Save As with the CSF format gives a loose table that LoadFromFile reads.
    document.SaveAs(loose, mFormats::Csf());
    TCSF table;
    QVERIFY(table.LoadFromFile(loose, 0));
    QCOMPARE(table.Value(2), "Zweite\nZeile");
}

// A .str file's Save rewrites the lines of what changed, nothing else; a
// Save As in another format leaves the file's bytes behind.
void TestDocument::strFileSavesOnlyWhatChanged() {
    QTemporaryDir dir;
    // A byte order mark, CR LF line ends, comments, indentation and a trailing comment after a
    // value, all of which the save must keep.
    const QByteArray text = "\xEF\xBB\xBF// texts\r\n\r\nA\r\n  \"one\"\r\nEND\r\n\r\n"
                            "// about B\r\nB\r\n  \"two\"  // kept\r\nEND\r\n";
    const QString path = WriteFixture(dir, "t.str", text);
    TCsfDocument document;
    document.LoadFile(path, *mFormats::ByName("str"));
    QVERIFY(document.StrFile());
    // A count of 0 lines left out means every line of the file was used when reading.
    QCOMPARE(document.LinesLeftOut(), 0);
    document.Save();
    // Saving with no edits writes the file back byte for byte.
    QCOMPARE(ReadFile(path), text);
    document.ChangeValue(2, "zwei");
    document.Insert("C", "drei");
    document.Delete({1});
    document.Save();
    // Deleting A removes its block together with the blank line after it. B keeps its comment,
    // indentation and trailing comment with only the quoted value changed. C is appended after a
    // blank line, indented with two spaces and ending in CR LF.
    QCOMPARE(ReadFile(path),
             QByteArray("\xEF\xBB\xBF// texts\r\n\r\n// about B\r\nB\r\n"
                        "  \"zwei\"  // kept\r\nEND\r\n\r\nC\r\n  \"drei\"\r\nEND\r\n"));
    document.UndoStack()->undo();
    document.UndoStack()->undo();
    document.UndoStack()->undo();
    document.Save();
    // Undoing the delete, the insert and the edit, then saving, restores the exact original bytes.
    QCOMPARE(ReadFile(path), text);
    const QString csf = dir.filePath("t.csf");
    document.SaveAs(csf, mFormats::Csf());
    // After Save As in CSF, the document is no longer tied to the .str file.
    QVERIFY(!document.StrFile());
}

// Random edits in random languages of a file of several, the language shown
// switched between them: undone one by one, each step gives back the bytes
// it had, in the language it was made in, down to the file as read; redone,
// up to the last again.
void TestDocument::everyLanguageUndoesInItsOwn() {
    QTemporaryDir dir;
    // Language prefixes appear in the order US, DE, UK, and Languages lists them in that order.
    // Label B lacks DE, and C has only DE.
    const QByteArray text = "// context: first\nA\n  US: \"one\"\n  DE: \"eins\"\nEND\n\n"
                            "B\n  US: \"two\"\n  UK: \"dva\"\nEND\n\n"
                            "C\n  DE: \"drei\"\nEND\n";
    const QString path = WriteFixture(dir, "multi.str", text);
    const QString out = dir.filePath("out.str");
    TCsfDocument document;
    document.LoadFile(path, *mFormats::ByName("str"));
    QCOMPARE(document.Languages(), (QList<QByteArray>{"US", "DE", "UK"}));
    QCOMPARE(document.Table().Value(1), "one");
    // Each call saves to the same output file and returns its bytes, which serve as the recorded
    // state.
    const auto saved = [&] {
        document.SaveAs(out);
        return ReadFile(out);
    };
    QRandomGenerator random(22);
    std::map<int, QByteArray> states{{0, text}};
    std::map<int, int> languageAt;
    const QList<QByteArray> names = {"N", "GUI:X", "a b"};
    for (int step = 0; step < 300; ++step) {
        // The shown language switches before each edit, so the steps land in different languages.
        document.ShowLanguage(random.bounded(3));
        const int size = document.Table().LabelCount();
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        const int action = size == 0 ? 2 : random.bounded(4);
        if (action == 0)
            document.Rename(i, names[random.bounded(int(names.size()))] + QByteArray::number(step));
        else if (action == 1)
            document.ChangeValue(i, random.bounded(3) ? "v" + QString::number(step) : QString());
        else if (action == 2)
            document.Insert("I" + QByteArray::number(step), QString::number(step));
        else
            document.Delete({i});
        const int index = document.UndoStack()->index();
        states[index] = saved();
        // Redo must bring back the language that was shown when the step was made.
        languageAt[index] = document.ShownLanguage();
    }
    const int top = document.UndoStack()->index();
    while (document.UndoStack()->canUndo()) {
        // The shown language changes before each undo, yet each step must undo in the language it
        // was made in.
        document.ShowLanguage(random.bounded(3));
        document.UndoStack()->undo();
        QCOMPARE(saved(), states[document.UndoStack()->index()]);
    }
    // Fully undone, the saved file must equal the original, comment and blank lines included.
    QCOMPARE(saved(), text);
    while (document.UndoStack()->canRedo()) {
        document.ShowLanguage(random.bounded(3));
        document.UndoStack()->redo();
        QCOMPARE(saved(), states[document.UndoStack()->index()]);
        QCOMPARE(document.ShownLanguage(), languageAt[document.UndoStack()->index()]);
    }
    QCOMPARE(document.UndoStack()->index(), top);
}

void TestDocument::strKeepsItsEncodingAndLineEnds_data() {
    QTest::addColumn<bool>("inArchive");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("saved"); // after the first value became "Gr\u00F6\u00DFe"
    // A Latin-1 byte in the value makes the text read as gamestr. A row whose text has no such
    // byte is read as str.
    const QByteArray latin1 = "A\r\n\"caf\xE9\"\r\nEND\r\n\r\nB\r\n\"x\"\r\nEND\r\n";
    const QByteArray latin1Saved = "A\r\n\"Gr\xF6\xDF"
                                   "e\"\r\nEND\r\n\r\nB\r\n\"x\"\r\nEND\r\n";
    const QByteArray marked = "\xEF\xBB\xBF"
                              "A\r\n\"caf\xC3\xA9\"\r\nEND\r\n";
    const QByteArray markedSaved = "\xEF\xBB\xBF"
                                   "A\r\n\"Gr\xC3\xB6\xC3\x9F"
                                   "e\"\r\nEND\r\n";
    // Plain ASCII with LF is read as str, so the new value is written as UTF-8 with no byte order
    // mark.
    const QByteArray plain = "A\n\"cafe\"\nEND\n";
    const QByteArray plainSaved = "A\n\"Gr\xC3\xB6\xC3\x9F"
                                  "e\"\nEND\n";
    for (const bool inArchive : {false, true}) {
        const char* where = inArchive ? "archive entry" : "file";
        QTest::addRow("%s, Latin-1 CR LF", where)
            << inArchive << latin1 << "gamestr" << latin1Saved;
        QTest::addRow("%s, UTF-8 CR LF with a byte order mark", where)
            << inArchive << marked << "str" << markedSaved;
        QTest::addRow("%s, ASCII LF", where) << inArchive << plain << "str" << plainSaved;
        // The file kept: its comment and its "end" stay, the new line is Latin-1.
        QTest::addRow("%s, Latin-1 with a comment", where)
            << inArchive
            << QByteArray("// Karte\r\n").append(latin1).replace("END\r\n\r\nB", "end\r\n\r\nB")
            << "gamestr"
            << QByteArray("// Karte\r\n")
                   .append(latin1Saved)
                   .replace("END\r\n\r\nB", "end\r\n\r\nB");
    }
}

// A .str file or archive entry is saved in its own encoding, line ends and
// byte order mark: a Latin-1 CR LF file stays Latin-1 CR LF.
void TestDocument::strKeepsItsEncodingAndLineEnds() {
    QFETCH(bool, inArchive);
    QFETCH(QByteArray, text);
    QFETCH(QString, format);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    TCsfDocument document;
    QString path;
    if (inArchive) {
        path = WriteFixture(
            dir, "map.big",
            BigBuilder().Add("Maps\\A\\map.ini", "[x]").Add("Maps\\A\\map.str", text).Bytes());
        TBIG index;
        QVERIFY(index.LoadIndex(path));
        document.LoadArchiveEntry(path, index, 2);
    } else {
        path = WriteFixture(dir, "map.str", text);
        document.LoadFile(path, *mFormats::ByName("str"));
    }
    QCOMPARE(document.Format().Name(), format);
    document.ChangeValue(1, QStringLiteral("Gr\u00F6\u00DFe"));
    QVERIFY(document.Save());
    QCOMPARE(inArchive ? Entry(path, 2) : ReadFile(path), saved);
    if (inArchive)
        QCOMPARE(Entry(path, 1), QByteArray("[x]"));
    // Saved as a loose file in the same type, it keeps the form too.
    const QString loose = dir.filePath("loose.str");
    document.SaveAs(loose);
    QCOMPARE(ReadFile(loose), saved);
    // Written into another archive's .str entry, too.
    const QString other = WriteFixture(
        dir, "other.big", BigBuilder().Add("Data\\English\\generals.str", "x").Bytes());
    TBIG index;
    QVERIFY(index.LoadIndex(other));
    // For a .str entry, the format chosen is the document's own format object, so the file's form
    // carries over into the new entry.
    QCOMPARE(&document.FormatForEntry(index, 1), &document.Format());
    QVERIFY(document.SaveIntoArchive(other, index, 1));
    QCOMPARE(Entry(other, 1), saved);
}

// Saved in the other type of .str, or in another format, a table takes that
// format's own form: LF, no byte order mark.
void TestDocument::strSavedAsTheOtherTypeStartsAnew() {
    QTemporaryDir dir;
    TCsfDocument document;
    document.LoadFile(WriteFixture(dir, "a.str",
                                   "\xEF\xBB\xBF"
                                   "A\r\n\"caf\xC3\xA9 \xD0\x9F\"\r\nEND\r\n"),
                      *mFormats::ByName("str"));
    QCOMPARE(document.Format().Name(), "str");
    // The form read from a CR LF file records the CR LF line ends.
    QVERIFY(document.Form().crLf);
    const QString game = dir.filePath("game.str");
    document.SaveAs(game, *mFormats::ByName("gamestr"));
    // Saving as gamestr writes LF, no byte order mark and Latin-1 bytes. The character Latin-1
    // cannot hold becomes '?'.
    QCOMPARE(ReadFile(game), QByteArray("A\n\"caf\xE9 ?\"\nEND\n"));
    QVERIFY(!document.Form().crLf && !document.Form().byteOrderMark);
    document.LoadFile(game, *mFormats::ByName("gamestr"));
    // Read back, the '?' stands in the value itself.
    QCOMPARE(document.Table().Value(1), QStringLiteral("caf\u00E9 ?"));
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_mDocument.moc"

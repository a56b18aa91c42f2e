/*
 * Checks the entry model against plain records kept by the test. Each test builds a table as
 * bytes, writes it to a temporary file, loads it into a document, wraps that in a review and the
 * review in a model, then walks every row through PositionOf, MissingOf, RowOf and RowOfMissing to
 * compare with the table. Edits, undo, redo, Add Missing and sorts go through the document, the
 * review and the model, and the rows are checked after each one. Table positions count from one,
 * and a row whose position is zero is a missing label's line. Seeded generators make each random
 * run repeat the same steps.
 */
#include "Builders.h"
#include "EntryModel.h"
#include "mDocument.h"
#include "mReview.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every table goes under the one name t.csf, so a test that writes a table this way uses a fresh
// directory.
QString WriteTable(const QTemporaryDir& dir, const QByteArray& bytes) {
    return WriteFixture(dir, "t.csf", bytes);
}

// The order the model is expected to keep by label. Case-folded names decide first, then the raw
// bytes, then table position. For example "Dup" at 2 and "DUP" at 4 fold alike but differ raw, and
// 'U' is below 'u', so "DUP" comes first.
bool SortsBefore(const TCSF& table, int a, int b) {
    const QByteArray x = table.GetName(a), y = table.GetName(b);
    const QByteArray fx = x.toLower(), fy = y.toLower(); // names here are ASCII
    if (fx != fy)
        return fx < fy;
    // Equal names give true only when a comes first in the table, which keeps this a strict order,
    // the same order a stable sort of table order would give.
    return x != y ? x < y : a < b;
}

} // namespace

// Each private slot runs as one test case. A slot ending in _data fills the rows that its namesake
// then runs once per row.
class TestEntryModel : public QObject {
    Q_OBJECT

private slots:
    void eachLineStandsForItsOwnEntry();
    void followsRandomEditsUndoAndRedo();
    void missingLinesFollowRandomEditsWithAReference();
    void sortsAsAPlainStableSortThroughRandomEdits();
    void sortsLargeTablesAsAPlainStableSort_data();
    void sortsLargeTablesAsAPlainStableSort();
};

// Names that differ only in letter case are two lines, each showing its own
// entry, sorted together in table order.
void TestEntryModel::eachLineStandsForItsOwnEntry() {
    QTemporaryDir dir;
    // Positions follow the order the entries are added: b is 1, Dup is 2, a is 3 and DUP is 4.
    const QByteArray bytes = CsfBuilder()
                                 .Header(4, 4)
                                 .Entry("b", "1")
                                 .Entry("Dup", "2")
                                 .Entry("a", "3")
                                 .Entry("DUP", "4")
                                 .bytes;
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, bytes));
    TReview review(document);
    TEntryModel model(review);
    QStringList lines;
    QList<int> positions;
    for (int row = 0; row < model.rowCount(); ++row) {
        lines.append(model.data(model.index(row), Qt::DisplayRole).toString());
        positions.append(model.PositionOf(row));
    }
    // Folded names put a and b first and then the two dup names. Raw bytes order those two, so the
    // rows map to positions 3, 1, 4, 2.
    QCOMPARE(lines, QStringList({"a", "b", "DUP", "Dup"}));
    QCOMPARE(positions, QList<int>({3, 1, 4, 2}));
    // RowOf inverts PositionOf: position 2, "Dup", sits on the last row, row 3.
    QCOMPARE(model.RowOf(2), 3);
}

// Random edits through the document, undone and redone in between: the
// lines always show every entry once, each its own name, and stay sorted
// while nothing was renamed in place.
void TestEntryModel::followsRandomEditsUndoAndRedo() {
    QTemporaryDir dir;
    CsfBuilder bytes;
    bytes.Header(300, 300);
    for (int i = 0; i < 300; ++i)
        bytes.Entry("N" + QByteArray::number(i * 37 % 100) + (i % 3 ? "a" : "A"), "v");
    TCsfDocument document;
    document.LoadFile(WriteTable(dir, bytes.bytes));
    TReview review(document);
    TEntryModel model(review);
    // The tester checks each signal and answer of the model as it comes. In Fatal mode it stops
    // the test on the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    bool sorted = true;
    // After a reset the lines are expected in order again, so the order check comes back on even
    // after renames.
    connect(&document, &TCsfDocument::TableReset, this, [&] { sorted = true; });
    QRandomGenerator random(20261219);
    const QList<QByteArray> names = {"N1a", "n1A", "M", "zz", "N50a"};
    for (int step = 0; step < 1500; ++step) {
        const TCSF& table = document.Table();
        const int size = table.LabelCount();
        // i is a position from 1 to size. When the table is empty it is 0, but then the action is
        // forced to an insert, which doesn't use i.
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        // Six actions with equal odds. An undo with nothing to undo falls through to redo, and a
        // redo with nothing to redo does nothing at all.
        const int action = size == 0 ? 1 : random.bounded(6);
        if (action == 0) {
            document.Rename(i, names[random.bounded(int(names.size()))]);
            sorted = false; // a renamed line stays where it was
        } else if (action == 1) {
            document.Insert(names[random.bounded(int(names.size()))], "new");
        } else if (action == 2) {
            QList<int> doomed;
            // Usually one to three positions are deleted, and one time in eight it is eighty.
            // Positions are drawn independently, so Delete is handed duplicates.
            const int count = random.bounded(8) == 0 ? 80 : random.bounded(1, 4);
            for (int n = 0; n < count; ++n)
                doomed.append(1 + random.bounded(size));
            document.Delete(doomed);
        } else if (action == 3) {
            document.ChangeValue(i, QString::number(step));
        } else if (action == 4 && document.UndoStack()->canUndo()) {
            // The text is read before undo because, once undone, undoText names the command below
            // it. Undoing a rename changes a name in place without moving its line, so order can't
            // be expected from then on.
            const bool renames = document.UndoStack()->undoText() == "Rename";
            document.UndoStack()->undo();
            sorted = sorted && !renames;
        } else if (document.UndoStack()->canRedo()) {
            const bool renames = document.UndoStack()->redoText() == "Rename";
            document.UndoStack()->redo();
            sorted = sorted && !renames;
        }
        // After every step there is one line per entry, and each position is shown once with its
        // own name. RowOf must lead back to the row, and while sorted holds, neighbours must
        // follow SortsBefore.
        QCOMPARE(model.rowCount(), table.LabelCount());
        // Indexed by position, so slot 0 stays unused.
        QList<bool> seen(table.LabelCount() + 1, false);
        for (int row = 0; row < model.rowCount(); ++row) {
            const int p = model.PositionOf(row);
            QVERIFY(p >= 1 && p <= table.LabelCount() && !seen[p]);
            seen[p] = true;
            QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(),
                     QString::fromLatin1(table.GetName(p)));
            QCOMPARE(model.RowOf(p), row);
            if (sorted && row > 0)
                QVERIFY(SortsBefore(table, model.PositionOf(row - 1), p));
        }
    }
}

// With a reference open: after each random edit, Add Missing, undo and
// redo, every entry has one line and every missing label one line after
// the table's lines or in the place of the label it became.
void TestEntryModel::missingLinesFollowRandomEditsWithAReference() {
    QTemporaryDir dir;
    CsfBuilder table, reference;
    table.Header(150, 150);
    // i*53 % 200 takes every value once, because 53 and 200 share no factor, so the reference
    // names are all distinct.
    reference.Header(200, 200); // a hundred missing: Add Missing tells them as a reset
    // Odd i puts the name in the table lowercased, which is 100 entries. i % 4 == 0 puts an OWN
    // name in its place, which is 50 entries. i % 4 == 2 leaves the name out. That gives the 150
    // the table header counts.
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "L" + QByteArray::number(i * 53 % 200) + (i % 4 ? "x" : "X");
        reference.Entry(name, "text");
        if (i % 2)
            table.Entry(name.toLower(), "t");
        else if (i % 4 == 0)
            table.Entry("OWN" + QByteArray::number(i), "t");
    }
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", table.bytes));
    review.OpenReference(WriteFixture(dir, "r.csf", reference.bytes));
    TEntryModel model(review);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QRandomGenerator random(20261220);
    const QList<QByteArray> names = {"L1x", "l2X", "OWN0", "L7x", "new"};
    for (int step = 0; step < 800; ++step) {
        const int size = document.Table().LabelCount();
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        // Seven actions. Action 5 runs Add Missing only one time in eight. Otherwise it falls,
        // like an undo or redo with nothing to do, to a value change.
        const int action = size == 0 ? 1 : random.bounded(7);
        QUndoStack* stack = document.UndoStack();
        if (action == 0)
            document.Rename(i, names[random.bounded(int(names.size()))]);
        else if (action == 1)
            document.Insert(names[random.bounded(int(names.size()))], "new");
        else if (action == 2)
            document.Delete({i, 1 + random.bounded(size)});
        else if (action == 3 && stack->canUndo())
            stack->undo();
        else if (action == 4 && stack->canRedo())
            stack->redo();
        else if (action == 5 && random.bounded(8) == 0)
            review.AddMissing(false);
        else
            document.ChangeValue(i, QString::number(step));
        const int entries = document.Table().LabelCount();
        // Every row is either an entry or a missing label, so the row count is the entries plus
        // the missing labels.
        QCOMPARE(model.rowCount(), entries + int(review.Missing().size()));
        QList<bool> seen(entries + 1, false);
        QList<int> missing;
        for (int row = 0; row < model.rowCount(); ++row) {
            const int p = model.PositionOf(row);
            // A missing label's line has position 0. Its label comes from MissingOf, and
            // RowOfMissing must lead back to this same row.
            if (p == 0) {
                missing.append(model.MissingOf(row));
                QCOMPARE(model.RowOfMissing(missing.last()), row);
                continue;
            }
            QVERIFY(p <= entries && !seen[p]);
            seen[p] = true;
            QCOMPARE(model.RowOf(p), row);
        }
        // Missing labels come out in display order. Sorting them lets them match Missing(), which
        // the test expects ascending, and equality shows each one has exactly one line.
        std::sort(missing.begin(), missing.end());
        QCOMPARE(missing, review.Missing());
    }
}

// Random sorts by every column and way, between random edits: after each
// sort the lines stand as a plain stable sort of the lines as they stood
// puts them (the table's lines first, texts compared case-folded), and a
// line held by the view is still the same line.
void TestEntryModel::sortsAsAPlainStableSortThroughRandomEdits() {
    QTemporaryDir dir;
    QRandomGenerator random(20261217);
    // Case pairs in Latin and Cyrillic, a line break and an empty piece, so texts tie when folded
    // and empty texts are common.
    const QStringList pieces = {"a",  "A", "b", "B", QString::fromUtf8("я"), QString::fromUtf8("Я"),
                                "\n", ""};
    // Zero to three pieces, so a text can be empty either by count or by drawing only empty
    // pieces.
    const auto text = [&] {
        QString made;
        for (int n = random.bounded(4); n > 0; --n)
            made += pieces[random.bounded(int(pieces.size()))];
        return made;
    };
    CsfBuilder table, reference;
    table.Header(120, 120);
    reference.Header(120, 120);
    for (int i = 0; i < 120; ++i) {
        // i and i+60 give the same name, since 60 is even and 60*7 % 60 is 0. Every fifth table
        // entry and every third reference entry get a name of their own, so some lines have no
        // reference and some reference labels are missing.
        const QByteArray name = "N" + QByteArray::number(i * 7 % 60) + (i % 2 ? "a" : "B");
        table.Entry(i % 5 ? name : "OWN" + QByteArray::number(i), text());
        reference.Entry(i % 3 ? name : "REF" + QByteArray::number(i), text());
    }
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", table.bytes));
    review.OpenReference(WriteFixture(dir, "r.csf", reference.bytes));
    TEntryModel model(review);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A line key is a table position when positive, or the negated number of a missing label, so
    // both kinds fit one int.
    const auto lineOf = [&](int row) {
        return model.PositionOf(row) > 0 ? model.PositionOf(row) : -model.MissingOf(row);
    };
    // The text a column sorts on is the table value, or the text of the line's reference. It is
    // empty when there is none. A missing label's number is used directly as a reference position.
    const auto textOf = [&](int line, int column) {
        if (column == TEntryModel::ValueColumn)
            return line > 0 ? document.Table().Value(line) : QString();
        const int r = line > 0 ? review.ReferenceOf(line) : -line;
        return r > 0 ? review.Reference().Value(r) : QString();
    };
    // Ties on the whole name break by the key's size, which mixes table positions and missing
    // numbers.
    const auto nameBefore = [&](int a, int b) { // the first order, as the table names sort
        const QByteArray x = a > 0 ? document.Table().GetName(a) : review.Reference().GetName(-a);
        const QByteArray y = b > 0 ? document.Table().GetName(b) : review.Reference().GetName(-b);
        if (x.toLower() != y.toLower())
            return x.toLower() < y.toLower();
        return x != y ? x < y : qAbs(a) < qAbs(b);
    };
    for (int step = 0; step < 300; ++step) {
        const int size = document.Table().LabelCount();
        // Deletes run only above ten entries, so size never reaches zero and i is always a valid
        // position.
        const int i = 1 + random.bounded(size);
        const int action = random.bounded(5);
        if (action == 0)
            document.Insert("NEW" + QByteArray::number(step), text());
        else if (action == 1 && size > 10)
            document.Delete({i});
        else if (action == 2 && document.UndoStack()->canUndo())
            document.UndoStack()->undo();
        else
            document.ChangeValue(i, text());
        const int column = random.bounded(int(TEntryModel::ColumnCount));
        const bool ascending = random.bounded(2) == 0;
        std::vector<int> expected;
        for (int row = 0; row < model.rowCount(); ++row)
            expected.push_back(lineOf(row));
        // A persistent index on a random row, to check that the sort carries it along with its
        // line.
        const int held = random.bounded(model.rowCount());
        const QPersistentModelIndex holding = model.index(held, column);
        const int heldLine = lineOf(held);
        // The expected order is sorted from the order before the model's sort, so ties keep that
        // earlier order. Table lines come before missing lines in both directions.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if ((a < 0) != (b < 0))
                return b < 0;
            if (column == TEntryModel::LabelColumn)
                return ascending ? nameBefore(a, b) : nameBefore(b, a);
            int order = 0;
            if (column == TEntryModel::StateColumn) {
                const auto state = [&](int line) {
                    return line < 0 ? int(TState::Missing) : int(review.StateOf(line));
                };
                order = state(a) - state(b);
            } else {
                // Folded texts are compared by UTF-16 units, so "A" and "a" tie and keep their
                // earlier order.
                order = textOf(a, column).toCaseFolded().compare(textOf(b, column).toCaseFolded());
            }
            // Descending flips the result's sign instead of swapping arguments, so ties stay in
            // their earlier order in both directions.
            return ascending ? order < 0 : order > 0;
        });
        model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        std::vector<int> lines;
        for (int row = 0; row < model.rowCount(); ++row)
            lines.push_back(lineOf(row));
        QVERIFY2(lines == expected,
                 qPrintable(QStringLiteral("step %1, column %2").arg(step).arg(column)));
        // The held index must follow its line to the new row and keep its column.
        QCOMPARE(lineOf(holding.row()), heldLine);
        QCOMPARE(holding.column(), column);
    }
}

// One row per column and direction, named for example "column 0 up".
void TestEntryModel::sortsLargeTablesAsAPlainStableSort_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    for (int column = 0; column < int(TEntryModel::ColumnCount); ++column)
        for (bool ascending : {true, false})
            QTest::addRow("column %d %s", column, ascending ? "up" : "down") << column << ascending;
}

// Tables large enough to be sorted on several threads, their keys made to
// meet at every step of the sort: long shared beginnings (past one step of
// units and more), keys equal whole or when folded, empty values, texts
// that end where another goes on, surrogates and units above them. Every
// sort matches a plain stable sort of the lines.
void TestEntryModel::sortsLargeTablesAsAPlainStableSort() {
    QFETCH(int, column);
    QFETCH(bool, ascending);
    constexpr int Count = 24000;
    QRandomGenerator random(20261218);
    // Two texts in three start with a run of 'x' from none to all 37 units, so many share long
    // beginnings.
    const QString shared = QString(37, u'x');
    const QStringList pieces = {"a",
                                "A",
                                "b",
                                QString::fromUtf8("я"),
                                QString::fromUtf8("Я"),
                                QString::fromUtf8("😀"),
                                QString::fromUtf8("𝄞"),
                                QString::fromUtf8("Ａ"),
                                "\n",
                                ""};
    const auto text = [&] {
        // random.bounded(3) is nonzero two times in three, which is when the shared beginning is
        // used.
        QString made = random.bounded(3) ? shared.left(random.bounded(int(shared.size()) + 1)) : "";
        for (int n = random.bounded(5); n > 0; --n)
            made += pieces[random.bounded(int(pieces.size()))];
        return made;
    };
    const auto name = [&](int i) {
        const QByteArray letters = "aAbB";
        // Every name starts with the same 24 bytes plus up to 29 'q's, then zero to three letters.
        QByteArray made = "SHAREDPREFIXOFMANYNAMES:" + QByteArray(random.bounded(30), 'q');
        for (int n = random.bounded(4); n > 0; --n)
            made += letters[random.bounded(int(letters.size()))];
        // a few names are one name, whole or when folded
        return i % 400 ? made + QByteArray::number(i)
                       : "SHAREDPREFIXOFMANYNAMES:" + letters.mid(i % 3, 1);
    };
    CsfBuilder table, reference;
    table.Header(Count, Count);
    reference.Header(Count, Count);
    for (int i = 0; i < Count; ++i) {
        const QByteArray label = name(i);
        table.Entry(label, text());
        reference.Entry(i % 3 ? label : "REF" + QByteArray::number(i), text());
    }
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", table.bytes));
    review.OpenReference(WriteFixture(dir, "r.csf", reference.bytes));
    document.ChangeValue(5, "AN EDITED VALUE"); // held apart from the file's bytes
    TEntryModel model(review);
    const auto lineOf = [&](int row) {
        return model.PositionOf(row) > 0 ? model.PositionOf(row) : -model.MissingOf(row);
    };
    std::vector<int> expected;
    for (int row = 0; row < model.rowCount(); ++row)
        expected.push_back(lineOf(row));
    const auto nameOf = [&](int line) {
        return line > 0 ? document.Table().GetName(line) : review.Reference().GetName(-line);
    };
    const auto foldedText = [&](int line) {
        if (column == TEntryModel::ValueColumn)
            return line > 0 ? document.Table().Value(line).toCaseFolded() : QString();
        const int r = line > 0 ? review.ReferenceOf(line) : -line;
        return r > 0 ? review.Reference().Value(r).toCaseFolded() : QString();
    };
    // Each line's key made once, at its slot (missing lines after the table's).
    const auto slot = [&](int line) { return size_t(line > 0 ? line : Count - line); };
    std::vector<QByteArray> names(size_t(2 * Count + 1));
    std::vector<QString> texts(names.size());
    std::vector<int> states(names.size());
    // Keys are worked out once per line before the sort, so the comparator only reads vectors. It
    // doesn't fold or look up names on every one of the many comparisons.
    for (int line : expected) {
        names[slot(line)] = nameOf(line);
        texts[slot(line)] = column == TEntryModel::LabelColumn ? QString() : foldedText(line);
        states[slot(line)] = line < 0 ? int(TState::Missing) : int(review.StateOf(line));
    }
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        if ((a < 0) != (b < 0))
            return b < 0;
        int order = 0;
        if (column == TEntryModel::LabelColumn) {
            const QByteArray &x = names[slot(a)], &y = names[slot(b)];
            // Same rule as nameBefore in the smaller test: folded, then raw, then the key's size.
            order = x.toLower().compare(y.toLower());
            if (order == 0)
                order = x != y ? (x < y ? -1 : 1) : qAbs(a) - qAbs(b);
        } else if (column == TEntryModel::StateColumn) {
            order = states[slot(a)] - states[slot(b)];
        } else {
            // Texts are already folded, so this is a plain comparison by UTF-16 units.
            order = texts[slot(a)].compare(texts[slot(b)]);
        }
        return ascending ? order < 0 : order > 0;
    });
    model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    std::vector<int> lines;
    for (int row = 0; row < model.rowCount(); ++row)
        lines.push_back(lineOf(row));
    // QVERIFY on equality, since printing vectors of this size on failure is of no use.
    QVERIFY(lines == expected);
}

// Creates a QCoreApplication without a GUI and runs every slot in order.
QTEST_GUILESS_MAIN(TestEntryModel)
#include "tst_EntryModel.moc"

#include "Builders.h"
#include "EntryModel.h"
#include "mDocument.h"
#include "mReview.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString WriteTable(const QTemporaryDir& dir, const QByteArray& bytes) {
    return WriteFixture(dir, "t.csf", bytes);
}

bool SortsBefore(const TCSF& table, int a, int b) {
    const QByteArray x = table.GetName(a), y = table.GetName(b);
    const QByteArray fx = x.toLower(), fy = y.toLower(); // names here are ASCII
    if (fx != fy)
        return fx < fy;
    return x != y ? x < y : a < b;
}

} // namespace

class TestEntryModel : public QObject {
    Q_OBJECT

private slots:
    void eachLineStandsForItsOwnEntry();
    void followsRandomEditsUndoAndRedo();
    void missingLinesFollowRandomEditsWithAReference();
};

// Names that differ only in letter case are two lines, each showing its own
// entry, sorted together in table order.
void TestEntryModel::eachLineStandsForItsOwnEntry() {
    QTemporaryDir dir;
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
    QCOMPARE(lines, QStringList({"a", "b", "DUP", "Dup"}));
    QCOMPARE(positions, QList<int>({3, 1, 4, 2}));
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
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    bool sorted = true;
    connect(&document, &TCsfDocument::TableReset, this, [&] { sorted = true; });
    QRandomGenerator random(20261219);
    const QList<QByteArray> names = {"N1a", "n1A", "M", "zz", "N50a"};
    for (int step = 0; step < 1500; ++step) {
        const TCSF& table = document.Table();
        const int size = table.LabelCount();
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        const int action = size == 0 ? 1 : random.bounded(6);
        if (action == 0) {
            document.Rename(i, names[random.bounded(int(names.size()))]);
            sorted = false; // a renamed line stays where it was
        } else if (action == 1) {
            document.Insert(names[random.bounded(int(names.size()))], "new");
        } else if (action == 2) {
            QList<int> doomed;
            const int count = random.bounded(8) == 0 ? 80 : random.bounded(1, 4);
            for (int n = 0; n < count; ++n)
                doomed.append(1 + random.bounded(size));
            document.Delete(doomed);
        } else if (action == 3) {
            document.ChangeValue(i, QString::number(step));
        } else if (action == 4 && document.UndoStack()->canUndo()) {
            const bool renames = document.UndoStack()->undoText() == "Rename";
            document.UndoStack()->undo();
            sorted = sorted && !renames;
        } else if (document.UndoStack()->canRedo()) {
            const bool renames = document.UndoStack()->redoText() == "Rename";
            document.UndoStack()->redo();
            sorted = sorted && !renames;
        }
        QCOMPARE(model.rowCount(), table.LabelCount());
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
    reference.Header(200, 200); // a hundred missing: Add Missing tells them as a reset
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
        QCOMPARE(model.rowCount(), entries + int(review.Missing().size()));
        QList<bool> seen(entries + 1, false);
        QList<int> missing;
        for (int row = 0; row < model.rowCount(); ++row) {
            const int p = model.PositionOf(row);
            if (p == 0) {
                missing.append(model.MissingOf(row));
                QCOMPARE(model.RowOfMissing(missing.last()), row);
                continue;
            }
            QVERIFY(p <= entries && !seen[p]);
            seen[p] = true;
            QCOMPARE(model.RowOf(p), row);
        }
        std::sort(missing.begin(), missing.end());
        QCOMPARE(missing, review.Missing());
    }
}

QTEST_GUILESS_MAIN(TestEntryModel)
#include "tst_EntryModel.moc"

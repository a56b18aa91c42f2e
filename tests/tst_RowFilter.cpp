// The list's filter model against the QSortFilterProxyModel it replaces
// (without dynamic filtering): the same rows shown, the same persistent
// indexes kept, through filtering, sorting, inserting, deleting, changing
// and resetting the source; and its signals checked by Qt's model tester.
#include "RowFilter.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QtTest>
#include <algorithm>
#include <numeric>

namespace {

// A list of numbers that changes as the entry list does.
class TNumbers : public QAbstractListModel {
public:
    std::vector<int> values;

    // Any valid parent has no children, so the list stays flat, which the model tester checks.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(values.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only the display role carries a value, the number itself; the row is assumed to be in
        // range.
        return role == Qt::DisplayRole ? QVariant(values[size_t(index.row())]) : QVariant();
    }
    void Insert(int at, const std::vector<int>& added) {
        // Rows at to at+size-1 are announced before the vector grows; for example "i 1 12 13 14"
        // announces rows 1 to 3.
        beginInsertRows(QModelIndex(), at, at + int(added.size()) - 1);
        values.insert(values.begin() + at, added.cbegin(), added.cend());
        endInsertRows();
    }
    void Remove(int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        // first and last are both inclusive, hence the +1 on the erase end.
        values.erase(values.begin() + first, values.begin() + last + 1);
        endRemoveRows();
    }
    // The value is stored before dataChanged is emitted, so any filter that reads values on the
    // signal sees the new number.
    void Change(int row, int value) {
        values[size_t(row)] = value;
        emit dataChanged(index(row), index(row));
    }
    // A stable sort, ascending or descending, as TEntryModel sorts.
    void Sort(bool ascending) {
        // Announced before values move, so listeners can record their persistent indexes against
        // the old rows.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> order(values.size());
        std::iota(order.begin(), order.end(), 0);
        // Stable, so equal numbers keep their relative order and both filters see one
        // deterministic layout.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? values[size_t(a)] < values[size_t(b)]
                             : values[size_t(a)] > values[size_t(b)];
        });
        std::vector<int> newRow(order.size()), sorted(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            // newRow maps old row to new row; for 5 3 8 ascending, order is 1 0 2, newRow is 1 0 2
            // and sorted is 3 5 8.
            newRow[size_t(order[i])] = int(i);
            sorted[i] = values[size_t(order[i])];
        }
        values = sorted;
        // Every persistent index on this model is moved to its row in the sorted order before
        // layoutChanged is emitted.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex& each : before)
            after.append(index(newRow[size_t(each.row())]));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    void Reset(const std::vector<int>& now) {
        beginResetModel();
        values = now;
        endResetModel();
    }
};

// Shows the numbers that divide by divisor; all of them while it is 1.
bool Passes(int value, int divisor) {
    // For example Passes(6, 2) is true and Passes(9, 2) is false; with divisor 1 every value
    // passes.
    return divisor == 1 || value % divisor == 0;
}

class TNewFilter : public TRowFilter {
public:
    int divisor = 1;
    void Apply(int by) {
        divisor = by;
        // divisor is set first, so Accepts sees the new value when the rows are tested again.
        Refilter();
    }

protected:
    // True in exactly the case Passes lets every value through.
    bool AcceptsEvery() const override { return divisor == 1; }
    bool Accepts(int sourceRow) const override {
        // Reads the number directly by source row; the source is assumed to be a TNumbers, as
        // TPair sets it.
        return Passes(static_cast<TNumbers*>(sourceModel())->values[size_t(sourceRow)], divisor);
    }
};

class TOldFilter : public QSortFilterProxyModel {
public:
    int divisor = 1;
    // Dynamic filtering is off, so a changed row is not tested again; "a changed hidden row stays
    // hidden" relies on this.
    TOldFilter() { setDynamicSortFilter(false); }
    void Apply(int by) {
        divisor = by;
        // Makes the proxy run filterAcceptsRow again, now with the new divisor.
        invalidate();
    }

protected:
    // The parent is ignored because the source list is flat.
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override {
        return Passes(static_cast<TNumbers*>(sourceModel())->values[size_t(sourceRow)], divisor);
    }
};

// Reading every row's data also makes a proxy build its mapping; an empty model gives the empty
// string that "nothing passes" expects.
QString Shown(const QAbstractItemModel& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, 0).data().toString());
    return shown.join(u' ');
}

// Words from index from onward are read as ints; words that are not numbers give 0.
std::vector<int> Numbers(const QStringList& words, qsizetype from) {
    std::vector<int> numbers;
    for (qsizetype i = from; i < words.size(); ++i)
        numbers.push_back(words[i].toInt());
    return numbers;
}

// Both filters over the same numbers, with the rows of each that a view
// would hold on to.
struct TPair {
    // Declared before the filters, so the source is built first and destroyed after both of them.
    TNumbers numbers;
    TNewFilter now;
    TOldFilter old;
    // Kept in parallel: entry h of each list is the same row, taken at the same step.
    QList<QPersistentModelIndex> heldNow, heldOld;

    explicit TPair(const std::vector<int>& values) {
        numbers.values = values;
        // Both filters share one source, so every change reaches both.
        now.setSourceModel(&numbers);
        old.setSourceModel(&numbers);
    }
    void Apply(int divisor) {
        now.Apply(divisor);
        old.Apply(divisor);
    }
    void Hold(int row) {
        heldNow.append(QPersistentModelIndex(now.index(row, 0)));
        heldOld.append(QPersistentModelIndex(old.index(row, 0)));
    }
    // "i AT N...": insert; "r FIRST LAST": remove; "c ROW N": change;
    // "s" / "S": sort ascending / descending; "z N...": reset; "d N": filter by N.
    void Step(const QString& step) {
        // Empty words are skipped, so the space left after each ';' in the test data does no harm.
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const QString what = words.value(0);
        // Missing words read as 0; "s" gives a = b = 0.
        const int a = words.value(1).toInt(), b = words.value(2).toInt();
        // For example "i 1 12 13 14" inserts 12 13 14 at row 1.
        if (what == "i")
            numbers.Insert(a, Numbers(words, 2));
        else if (what == "r")
            numbers.Remove(a, b);
        else if (what == "c")
            numbers.Change(a, b);
        else if (what == "s" || what == "S")
            numbers.Sort(what == "s");
        else if (what == "z")
            numbers.Reset(Numbers(words, 1));
        else if (what == "d")
            Apply(a);
        else
            QFAIL(qPrintable("unknown step " + step));
        // As the list reads the rows after every change: the old filter
        // builds its map when first read, from the rows as they are then.
        Shown(now);
        Shown(old);
    }
};

} // namespace

class TestRowFilter : public QObject {
    Q_OBJECT

private slots:
    void showsAsTheOldFilter_data();
    void showsAsTheOldFilter();
    void followsRandomStepsAsTheOldFilter();
};

void TestRowFilter::showsAsTheOldFilter_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("shown");
    // The numbers start as 5 3 8 6 1 9 2 4 10 7, every one shown.
    QTest::newRow("every row") << ""
                               << "5 3 8 6 1 9 2 4 10 7";
    // From 5 3 8 6 1 9 2 4 10 7, divisor 2 keeps the even numbers in source order.
    QTest::newRow("filtered, in source order") << "d 2"
                                               << "8 6 2 4 10";
    QTest::newRow("filter cleared") << "d 2; d 1"
                                    << "5 3 8 6 1 9 2 4 10 7";
    // The source becomes 5 12 13 14 3 ..., and only 12 and 14 of the new rows are even.
    QTest::newRow("rows added are tested") << "d 2; i 1 12 13 14"
                                           << "12 14 8 6 2 4 10";
    QTest::newRow("rows added at the end") << "d 2; i 10 20"
                                           << "8 6 2 4 10 20";
    QTest::newRow("rows added, unfiltered") << "i 0 11"
                                            << "11 5 3 8 6 1 9 2 4 10 7";
    // Removing rows 2 to 4 drops 8 6 1, leaving 5 3 9 2 4 10 7.
    QTest::newRow("shown and hidden rows deleted") << "d 2; r 2 4"
                                                   << "2 4 10";
    QTest::newRow("hidden rows deleted") << "d 2; r 4 5"
                                         << "8 6 2 4 10";
    // Row 2 holds 8; it becomes 11 but stays shown, because a change is not tested again.
    QTest::newRow("a changed row keeps its place") << "d 2; c 2 11"
                                                   << "11 6 2 4 10";
    QTest::newRow("a changed hidden row stays hidden") << "d 2; c 0 14"
                                                       << "8 6 2 4 10";
    // Filtering again tests every row: 11 now drops out and 14 at row 0 now shows.
    QTest::newRow("filtered again") << "d 2; c 2 11; c 0 14; d 2"
                                    << "14 6 2 4 10";
    QTest::newRow("sorted") << "d 2; s"
                            << "2 4 6 8 10";
    // After the sort the rows are tested again, so the odd 11 drops out.
    QTest::newRow("sorting tests again") << "d 2; c 2 11; S"
                                         << "10 6 4 2";
    QTest::newRow("sorted, unfiltered") << "S"
                                        << "10 9 8 7 6 5 4 3 2 1";
    // The divisor stays 2 across the reset, so 2 3 4 shows 2 4.
    QTest::newRow("reset") << "d 2; z 2 3 4"
                           << "2 4";
    QTest::newRow("nothing passes") << "d 11"
                                    << "";
    // Deleting all ten rows empties both filters; of 4 and 5 inserted afterwards, only 4 passes.
    QTest::newRow("all deleted") << "d 2; r 0 9; i 0 4 5"
                                 << "4";
}

void TestRowFilter::showsAsTheOldFilter() {
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    TPair pair({5, 3, 8, 6, 1, 9, 2, 4, 10, 7});
    // Only the new filter is watched; the old one is the reference.
    QAbstractItemModelTester tester(&pair.now,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const QString& step : steps.split(u';', Qt::SkipEmptyParts)) {
        pair.Step(step);
        // A QFAIL inside Step returns only from Step, so the test stops here.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(Shown(pair.now), shown);
    QCOMPARE(Shown(pair.old), shown);
}

// Random steps; after each the rows shown, each shown row's source row and
// the persistent indexes agree with the old filter's.
void TestRowFilter::followsRandomStepsAsTheOldFilter() {
    // A fixed seed makes every run take the same steps.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 40; ++round) {
        // Each round starts with 0 to 29 numbers between 0 and 99.
        std::vector<int> start(size_t(random.bounded(0, 30)));
        for (int& value : start)
            value = random.bounded(100);
        TPair pair(start);
        QAbstractItemModelTester tester(&pair.now,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int step = 0; step < 60; ++step) {
            // Read before any choice, so every row picked below is in range.
            const int size = int(pair.numbers.values.size());
            const int at = size == 0 ? 0 : random.bounded(size);
            QString done;
            // An empty list always takes case 0, since every other step needs a row.
            switch (size == 0 ? 0 : random.bounded(8)) {
            case 0: {
                // Position 0 to size inclusive, so appending is possible; 1 to 4 numbers follow.
                done = QStringLiteral("i %1").arg(random.bounded(size + 1));
                for (int n = random.bounded(1, 5); n > 0; --n)
                    done += QStringLiteral(" %1").arg(random.bounded(100));
                break;
            }
            case 1:
                // Removes 1 to 4 rows from at, clamped to the last row.
                done =
                    QStringLiteral("r %1 %2").arg(at).arg(qMin(size - 1, at + random.bounded(4)));
                break;
            // Two cases lead here, so changes come twice as often as each other single step.
            case 2:
            case 3:
                done = QStringLiteral("c %1 %2").arg(at).arg(random.bounded(100));
                break;
            case 4:
                done = random.bounded(2) ? "s" : "S";
                break;
            case 5:
                // Divisor 1, 2 or 3.
                done = QStringLiteral("d %1").arg(random.bounded(1, 4));
                break;
            case 6:
                // Holds a shown row without a step, so continue skips the checks; with no row
                // shown it clears the filter instead.
                if (pair.now.rowCount() > 0) {
                    pair.Hold(random.bounded(pair.now.rowCount()));
                    continue;
                }
                done = "d 1";
                break;
            default:
                // Mostly filters by 2; one time in ten it resets to 1 to 6.
                done = random.bounded(10) == 0 ? "z 1 2 3 4 5 6" : "d 2";
                break;
            }
            pair.Step(done);
            if (QTest::currentTestFailed())
                return;
            const QString context =
                QStringLiteral("round %1, step %2: %3").arg(round).arg(step).arg(done);
            QVERIFY2(Shown(pair.now) == Shown(pair.old), qPrintable(context));
            // Each shown row must come from the same source row in both filters.
            for (int row = 0; row < pair.now.rowCount(); ++row)
                QVERIFY2(pair.now.SourceRow(row) ==
                             pair.old.mapToSource(pair.old.index(row, 0)).row(),
                         qPrintable(context));
            // Held rows must agree in validity and row; two invalid indexes both give row -1.
            for (qsizetype h = 0; h < pair.heldNow.size(); ++h)
                QVERIFY2(pair.heldNow[h].isValid() == pair.heldOld[h].isValid() &&
                             pair.heldNow[h].row() == pair.heldOld[h].row(),
                         qPrintable(context));
        }
    }
}

QTEST_MAIN(TestRowFilter)
#include "tst_RowFilter.moc"

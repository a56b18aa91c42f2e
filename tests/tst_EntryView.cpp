// The entry list's view on its own, over a plain grid of texts: the keys
// move the current line as in a list and keep it in sight, clicks and drags
// select whole lines, hidden and moved columns are skipped, the scroll bar
// follows lines that come and go, and a model of hundreds of millions of
// lines is shown and walked like a small one. A random walk of key presses
// and clicks is checked against a plain record of where the line should be.
// Screen readers see it as a table of cells.
#include "EntryView.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

namespace {

// A grid whose texts are made from their place: nothing is kept per line.
class TGrid : public QAbstractTableModel {
public:
    // rows is the grid's only state. Cell texts are made from their place, so any count costs
    // nothing.
    explicit TGrid(int rows) : rows(rows) {}
    int rows;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 4;
    }
    // Only the display role has a value, "row:column" such as "7:2", so a test can read back where
    // a cell came from.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return QVariant();
        return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
    }
    // count must be at least one, since the last row announced is at + count - 1.
    void Insert(int at, int count) {
        // The count changes between the begin and end calls, so views are told before and after.
        beginInsertRows(QModelIndex(), at, at + count - 1);
        rows += count;
        endInsertRows();
    }
    // first and last are inclusive, so Remove(10, 99) takes 90 lines.
    void Remove(int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        rows -= last - first + 1;
        endRemoveRows();
    }
};

// A shown view of the grid with room for about ten lines.
struct TShownView {
    TGrid grid;
    TEntryView view;

    // Rows are selected whole with Shift and Ctrl ranges, and each line is 20 pixels. The height
    // leaves room for ten lines, the header and 30 more pixels. InView reads the real count
    // afterwards.
    explicit TShownView(int rows) : grid(rows) {
        view.setModel(&grid);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.SetRowHeight(20);
        view.resize(400, 10 * 20 + view.horizontalHeader()->sizeHint().height() + 30);
        view.show();
        view.setFocus();
        // QVERIFY in a constructor fails the test and returns early from it.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // Whole lines the viewport holds, never below one. For example a 215-pixel viewport holds 10.
    int InView() const { return qMax(1, view.viewport()->height() / view.RowHeight()); }
    int Current() const { return view.currentIndex().row(); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&view, key, modifiers);
    }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        // The centre of the line's first cell, in viewport coordinates.
        const QRect cell = view.visualRect(grid.index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // True only when the whole cell lies within the viewport's height.
    bool CurrentInSight() const {
        const QRect cell = view.visualRect(view.currentIndex());
        return cell.top() >= 0 && cell.bottom() < view.viewport()->height();
    }
    // Fully selected rows, sorted so they compare with Range.
    QList<int> SelectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Every row from the smaller bound to the larger, inclusive, in either argument order.
QList<int> Range(int a, int b) {
    QList<int> rows;
    for (int row = qMin(a, b); row <= qMax(a, b); ++row)
        rows.append(row);
    return rows;
}

} // namespace

// Each private slot runs as one test case, and a slot ending in _data gives its namesake rows.
class TestEntryView : public QObject {
    Q_OBJECT

private slots:
    void keysMoveTheCurrentLine_data();
    void keysMoveTheCurrentLine();
    void randomWalkKeepsTheLineInSightAndSelected();
    void aDragSelectsTheLinesItCrosses();
    void hiddenAndMovedColumnsAreSkipped();
    void theScrollBarFollowsLinesThatComeAndGo();
    void hundredsOfMillionsOfLinesAreWalked();
    void aDoubleClickOnAColumnsEdgeFitsTheTextsInSight();
    void screenReadersSeeATableOfCells();
};

void TestEntryView::keysMoveTheCurrentLine_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("pages"); // the expected line is to + pages * lines in view
    QTest::addColumn<int>("to");
    const int none = Qt::NoModifier;
    // Page moves add pages times the lines in view to the last column. Up, page up and home stop
    // at 0, and down, page down and end stop at 999.
    QTest::newRow("down") << 5 << int(Qt::Key_Down) << none << 0 << 6;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << none << 0 << 4;
    QTest::newRow("up at the first line") << 0 << int(Qt::Key_Up) << none << 0 << 0;
    QTest::newRow("down at the last line") << 999 << int(Qt::Key_Down) << none << 0 << 999;
    QTest::newRow("page down") << 5 << int(Qt::Key_PageDown) << none << 1 << 5;
    QTest::newRow("page up") << 500 << int(Qt::Key_PageUp) << none << -1 << 500;
    QTest::newRow("page up near the top") << 3 << int(Qt::Key_PageUp) << none << 0 << 0;
    QTest::newRow("page down near the end") << 995 << int(Qt::Key_PageDown) << none << 0 << 999;
    QTest::newRow("home") << 500 << int(Qt::Key_Home) << none << 0 << 0;
    QTest::newRow("end") << 5 << int(Qt::Key_End) << none << 0 << 999;
    QTest::newRow("ctrl+home") << 500 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("ctrl+end") << 5 << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << 999;
}

void TestEntryView::keysMoveTheCurrentLine() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, pages);
    QFETCH(int, to);
    // 1000 lines, so the rows stay within 0 to 999.
    TShownView shown(1000);
    shown.view.setCurrentIndex(shown.grid.index(from, 0));
    shown.view.selectionModel()->select(
        shown.grid.index(from, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    shown.Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The page size depends on the viewport, so it is read at run time. With 10 lines in view,
    // page down from 5 gives 15.
    QCOMPARE(shown.Current(), to + pages * shown.InView());
    QCOMPARE(shown.view.currentIndex().column(), 0);
    QVERIFY(shown.CurrentInSight());
    // With Ctrl the line moves and the selection stays, as in every Qt list.
    QCOMPARE(shown.SelectedRows(), QList<int>{modifiers ? from : shown.Current()});
}

// Keys with and without Shift, and clicks with and without Shift, against
// a record of the current line and the anchor a Shift range starts from.
void TestEntryView::randomWalkKeepsTheLineInSightAndSelected() {
    QRandomGenerator random(20261218);
    for (int walk = 0; walk < 8; ++walk) {
        // One to 300 lines, so some walks fit on a page and others scroll.
        const int rows = 1 + int(random.bounded(300));
        TShownView shown(rows);
        const int page = shown.InView();
        shown.ClickRow(0);
        // The record: the current line, the anchor a Shift range starts from, and the rows
        // expected selected.
        int current = 0, anchor = 0;
        QList<int> selected{0};
        for (int step = 0; step < 120; ++step) {
            const bool shift = random.bounded(3) == 0;
            const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
            const int kind = int(random.bounded(7));
            // A click always selects; a key that leaves the line where it is changes nothing.
            bool moves = true;
            if (kind == 6) {
                // The test takes the scroll value as the first line shown, so the click lands on a
                // line in sight. It is bounded by the last row when fewer lines remain.
                const int top = shown.view.verticalScrollBar()->value();
                const int row = qMin(rows - 1, top + int(random.bounded(page)));
                shown.ClickRow(row, modifiers);
                current = row;
            } else {
                const Qt::Key keys[] = {Qt::Key_Down,   Qt::Key_Up,   Qt::Key_PageDown,
                                        Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End};
                const int moved[] = {current + 1,    current - 1, current + page,
                                     current - page, 0,           rows - 1};
                shown.Press(keys[kind], modifiers);
                // Keys are clamped to the ends. For example page up from 3 with 10 in view goes to
                // 0.
                const int to = qBound(0, moved[kind], rows - 1);
                // A key that leaves the line in place keeps the old selection, even with Shift.
                moves = to != current;
                current = to;
            }
            // Without Shift, a move or click starts a new range at the current line. With Shift
            // the anchor stays.
            if (moves && !shift)
                anchor = current;
            if (moves)
                selected = Range(anchor, current);
            QCOMPARE(shown.Current(), current);
            QVERIFY(shown.CurrentInSight());
            QCOMPARE(shown.SelectedRows(), selected);
        }
    }
}

void TestEntryView::aDragSelectsTheLinesItCrosses() {
    TShownView shown(100);
    // The drag starts in the second column and ends in the first, so whole lines must be selected
    // whatever columns the ends are in.
    const QPoint from = shown.view.visualRect(shown.grid.index(2, 1)).center();
    const QPoint to = shown.view.visualRect(shown.grid.index(6, 0)).center();
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, from);
    // Built by hand so that the move reports the left button as held.
    QMouseEvent move(QEvent::MouseMove, to, shown.view.viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view.viewport(), &move);
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(shown.SelectedRows(), Range(2, 6));
    // Five lines of four columns make twenty indexes.
    QCOMPARE(shown.view.selectionModel()->selectedIndexes().size(), 5 * 4); // whole lines
}

void TestEntryView::hiddenAndMovedColumnsAreSkipped() {
    TShownView shown(10);
    QHeaderView* header = shown.view.horizontalHeader();
    header->moveSection(3, 1); // shown in the order 0 3 1 2
    // With column 1 hidden, the visual order is 0 3 2, which Right and Left must follow.
    shown.view.setColumnHidden(1, true);
    QVERIFY(shown.view.isColumnHidden(1));
    QVERIFY(!shown.view.visualRect(shown.grid.index(0, 1)).isValid());
    shown.view.setCurrentIndex(shown.grid.index(4, 0));
    shown.Press(Qt::Key_Right);
    QCOMPARE(shown.view.currentIndex(), shown.grid.index(4, 3));
    shown.Press(Qt::Key_Right);
    QCOMPARE(shown.view.currentIndex(), shown.grid.index(4, 2));
    shown.Press(Qt::Key_Right);
    // Right at the last shown column stays put.
    QCOMPARE(shown.view.currentIndex(), shown.grid.index(4, 2));
    shown.Press(Qt::Key_Left);
    QCOMPARE(shown.view.currentIndex(), shown.grid.index(4, 3));
    const QRect third = shown.view.visualRect(shown.grid.index(4, 2));
    QCOMPARE(shown.view.indexAt(third.center()), shown.grid.index(4, 2));
    // Column 2's cell starts after the widths of columns 0 and 3, the only shown columns to its
    // left.
    QCOMPARE(third.left(), header->sectionSize(0) + header->sectionSize(3));
}

void TestEntryView::theScrollBarFollowsLinesThatComeAndGo() {
    TShownView shown(5);
    QScrollBar* bar = shown.view.verticalScrollBar();
    // Five lines fit the view, so there is nothing to scroll.
    QCOMPARE(bar->maximum(), 0);
    shown.grid.Insert(5, 95);
    // The maximum counts lines, not pixels. For example 100 lines with 10 in view give 90.
    QCOMPARE(bar->maximum(), 100 - shown.InView());
    shown.Press(Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    // The current line is 99, among the 90 removed. It must land on the last line left, 9, and
    // stay in sight.
    shown.grid.Remove(10, 99);
    QCOMPARE(bar->maximum(), qMax(0, 10 - shown.InView()));
    QCOMPARE(shown.Current(), 9);
    QVERIFY(shown.CurrentInSight());
    // The bottom of the viewport lies below the ten lines left, where RowAt gives -1.
    QCOMPARE(shown.view.RowAt(shown.view.viewport()->height() - 1), -1);
}

void TestEntryView::hundredsOfMillionsOfLinesAreWalked() {
    // 300 million lines of 20 pixels make 6 billion pixels, more than an int holds. The last line
    // must still be placed, shown and found.
    TShownView shown(300'000'000);
    shown.view.setCurrentIndex(shown.grid.index(0, 0));
    shown.Press(Qt::Key_End);
    QCOMPARE(shown.Current(), 300'000'000 - 1);
    QVERIFY(shown.CurrentInSight());
    // Hit testing the last line's centre must give back the same row.
    const QModelIndex last =
        shown.view.indexAt(shown.view.visualRect(shown.view.currentIndex()).center());
    QCOMPARE(last.row(), 300'000'000 - 1);
    // Shift+Up from the last line selects it and the line above.
    shown.Press(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(shown.SelectedRows(), Range(300'000'000 - 2, 300'000'000 - 1));
}

void TestEntryView::aDoubleClickOnAColumnsEdgeFitsTheTextsInSight() {
    TShownView shown(50);
    QHeaderView* header = shown.view.horizontalHeader();
    // The narrowest width, so the texts no longer fit.
    header->resizeSection(0, header->minimumSectionSize());
    const int narrow = header->sectionSize(0);
    const int widest = shown.view.sizeHintForColumn(0);
    QVERIFY(widest > narrow);
    // One pixel left of the section's right edge, on the header's resize handle.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(narrow - 1, header->height() / 2));
    // The new width is the widest text in sight or the header's own hint, whichever is larger.
    QCOMPARE(header->sectionSize(0), qMax(widest, header->sectionSizeHint(0)));
}

void TestEntryView::screenReadersSeeATableOfCells() {
    TShownView shown(30);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&shown.view);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 30);
    QCOMPARE(cells->columnCount(), 4);
    QAccessibleInterface* cell = cells->cellAt(7, 2);
    QVERIFY(cell);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("7:2"));
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 7);
    QCOMPARE(cell->parent(), table);
    // Child indexes count the header row first. Row 7 is child row 8, so cell (7,2) is 8*4 + 2 =
    // 34.
    QCOMPARE(table->indexOfChild(cell), 8 * 4 + 2);
    QCOMPARE(table->child(8 * 4 + 2), cell);
    const QRect onScreen = shown.view.visualRect(shown.grid.index(7, 2))
                               .translated(shown.view.viewport()->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(cell->rect(), onScreen);
    QCOMPARE(table->childAt(onScreen.center().x(), onScreen.center().y()), cell);
    // The cell's column header is reachable from the cell, and as child 2 of the table.
    QAccessibleInterface* header = cell->tableCellInterface()->columnHeaderCells().value(0);
    QVERIFY(header);
    QCOMPARE(header->role(), QAccessible::ColumnHeader);
    QCOMPARE(header->text(QAccessible::Name), shown.grid.headerData(2, Qt::Horizontal).toString());
    QCOMPARE(table->child(2), header);

    shown.ClickRow(7);
    QVERIFY(cell->tableCellInterface()->isSelected());
    QVERIFY(cell->state().selected);
    // Focus goes to column 0 of the clicked line, because ClickRow clicks there.
    QCOMPARE(table->focusChild(), cells->cellAt(7, 0));
    QVERIFY(table->focusChild()->state().focused);
    // Selecting through the interface adds to the clicked line. Two lines of four cells give
    // eight.
    QVERIFY(cells->selectRow(9));
    QCOMPARE(cells->selectedRows(), (QList<int>{7, 9}));
    QCOMPARE(cells->selectedCellCount(), 2 * 4);
    QVERIFY(cells->unselectRow(7));
    QCOMPARE(cells->selectedRows(), QList<int>{9});

    // A cell asked for again after a line went stands where it is asked for.
    shown.grid.Remove(0, 0);
    // Row 7 now shows what was row 8, yet the cell reports the row it was asked for.
    QAccessibleInterface* again = cells->cellAt(7, 2);
    QCOMPARE(again->tableCellInterface()->rowIndex(), 7);
    QCOMPARE(cells->rowCount(), 29);
    // Rows now run 0 to 28, so 29 and 40 are past the end and give no cell.
    QVERIFY(!cells->cellAt(29, 0));
    QVERIFY(cells->cellAt(40, 0) == nullptr);
}

QTEST_MAIN(TestEntryView)
#include "tst_EntryView.moc"

/*
 * Exposes TEntryView to assistive technology as a table: a factory installed once gives each
 * TEntryView a TEntryViewAccess, which answers from the view's model, selection model and header.
 * Cells are TEntryCellAccess objects made on demand, including one header cell per column at row
 * -1. Each is registered with QAccessible and cached under a key made from its row and column. A
 * cached cell is reused only while it is still valid and still stands at the same place. A table
 * model change event and the destructor both forget every cached cell.
 */
#include "EntryViewAccess.h"

#include "EntryView.h"

#include <QHeaderView>
#include <QPointer>
#include <limits>

namespace {

// The selected cells a reader is told of at most: a whole table selected
// would otherwise make millions of them at once.
constexpr int MostSelectedCells = 4096;

qint64 KeyOf(int row, int column) {
    // Row + 1 puts the header row (-1) at 0 in the high 32 bits and the column in the low ones:
    // row -1, column 2 gives 2; row 0, column 2 gives (1 << 32) | 2.
    return (qint64(row) + 1) << 32 | quint32(column);
}

// A line's cell, or a column's header cell (row -1).
class TEntryCellAccess : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TEntryCellAccess(TEntryView* view, int row, int column)
        : view(view), index(row >= 0 ? view->model()->index(row, column) : QModelIndex()),
          headerColumn(row < 0 ? column : -1) {}

    bool isValid() const override {
        // The QPointer is null once the view is gone, and then no query reaches the view.
        return view && view->model() &&
               (IsHeader() ? headerColumn < view->model()->columnCount() : index.isValid());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view ? view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override {
        return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return QString();
        if (IsHeader())
            return kind == QAccessible::Name ? HeaderData(Qt::DisplayRole)
                                             : HeaderData(Qt::ToolTipRole);
        if (kind == QAccessible::Name) {
            // AccessibleTextRole comes first; a cell without it is read out by its shown text.
            const QString named = index.data(Qt::AccessibleTextRole).toString();
            return named.isEmpty() ? index.data(Qt::DisplayRole).toString() : named;
        }
        if (kind == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }

    QRect rect() const override {
        if (!isValid())
            return QRect();
        if (IsHeader()) {
            const QHeaderView* header = view->horizontalHeader();
            // The header's own viewport gives the section's position, since the header sits above
            // the lines' viewport.
            const QRect area(header->sectionViewportPosition(headerColumn), 0,
                             header->sectionSize(headerColumn), header->height());
            return area.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        return view->visualRect(index).translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QRect inView =
            view->viewport()->rect().translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
        // Invisible when the column is hidden or the cell lies outside the viewport's area on
        // screen.
        state.invisible = view->isColumnHidden(columnIndex()) || !rect().intersects(inView);
        if (IsHeader())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = view->hasFocus() && view->currentIndex() == index;
        state.disabled = !(index.flags() & Qt::ItemIsEnabled);
        return state;
    }

    bool isSelected() const override {
        return isValid() && !IsHeader() && view->selectionModel()->isSelected(index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // The view's interface comes from the factory in this file, which makes a TEntryViewAccess
        // for a TEntryView; the cast relies on that.
        auto* table = static_cast<TEntryViewAccess*>(parent());
        return IsHeader() || !table
                   ? QList<QAccessibleInterface*>()
                   : QList<QAccessibleInterface*>{table->HeaderCell(columnIndex())};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return IsHeader() ? headerColumn : index.column(); }
    int rowIndex() const override { return IsHeader() ? -1 : index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TEntryView> view;
    QPersistentModelIndex index;
    int headerColumn;

    bool IsHeader() const { return headerColumn >= 0; }
    QString HeaderData(int role) const {
        return view->model()->headerData(headerColumn, Qt::Horizontal, role).toString();
    }
};

QAccessibleInterface* MakeAccess(const QString& className, QObject* object) {
    // Returning nullptr for any other class leaves those widgets to the other factories.
    if (className == QLatin1String("TEntryView") && object && object->isWidgetType())
        return new TEntryViewAccess(static_cast<TEntryView*>(object));
    return nullptr;
}

} // namespace

TEntryViewAccess::TEntryViewAccess(TEntryView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

TEntryViewAccess::~TEntryViewAccess() {
    ForgetCells();
}

void TEntryViewAccess::Install() {
    // The static's initializer runs once, so the factory is installed only once however many views
    // call this.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccess);
        return true;
    }();
    Q_UNUSED(installed);
}

TEntryView* TEntryViewAccess::View() const {
    return static_cast<TEntryView*>(widget());
}

void* TEntryViewAccess::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TEntryViewAccess::columnCount() const {
    return View()->model() ? View()->model()->columnCount() : 0;
}

int TEntryViewAccess::rowCount() const {
    return View()->model() ? View()->model()->rowCount() : 0;
}

int TEntryViewAccess::childCount() const {
    // One extra row for the header cells; taken in 64 bits and capped at INT_MAX.
    const qint64 count = (qint64(rowCount()) + 1) * columnCount();
    return int(qMin<qint64>(count, std::numeric_limits<int>::max()));
}

QAccessibleInterface* TEntryViewAccess::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    // Child numbers put the header row first: with 4 columns, child 2 is column 2's header and
    // child 9 is row 1, column 1. cellAt returns nullptr past the last row.
    return cellAt(index / columns - 1, index % columns);
}

int TEntryViewAccess::indexOfChild(const QAccessibleInterface* child) const {
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    // Only cells that name this table as theirs get a number here.
    if (!cell || cell->table() != this)
        return -1;
    return ChildOfCell(cell->rowIndex(), cell->columnIndex(), columnCount());
}

QAccessibleInterface* TEntryViewAccess::childAt(int x, int y) const {
    const QPoint global(x, y);
    const QHeaderView* header = View()->horizontalHeader();
    const QPoint onHeader = header->viewport()->mapFromGlobal(global);
    // The header is checked first, in its own viewport's coordinates, since it is outside the
    // lines' viewport.
    if (header->isVisible() && header->viewport()->rect().contains(onHeader)) {
        const int column = header->logicalIndexAt(onHeader.x());
        return column < 0 ? nullptr : HeaderCell(column);
    }
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(global));
    return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* TEntryViewAccess::focusChild() const {
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? Cell(current.row(), current.column()) : nullptr;
}

QAccessibleInterface* TEntryViewAccess::cellAt(int row, int column) const {
    // Row -1 is allowed, for the header cells.
    if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return Cell(row, column);
}

QAccessibleInterface* TEntryViewAccess::HeaderCell(int column) const {
    return cellAt(-1, column);
}

// Made once and kept while it still stands where it was made.
QAccessibleInterface* TEntryViewAccess::Cell(int row, int column) const {
    const qint64 key = KeyOf(row, column);
    const auto known = cells.constFind(key);
    if (known != cells.cend()) {
        QAccessibleInterface* cell = QAccessible::accessibleInterface(known.value());
        QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
        // A cell whose index now sits on another row after inserts or a sort is not reused for
        // this place; it is deleted and made anew.
        if (place && cell->isValid() && place->rowIndex() == row && place->columnIndex() == column)
            return cell;
        QAccessible::deleteAccessibleInterface(known.value());
        cells.erase(known);
    }
    auto* cell = new TEntryCellAccess(View(), row, column);
    // Registering hands the cell to QAccessible, and the id kept here is what
    // deleteAccessibleInterface later releases.
    cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

void TEntryViewAccess::ForgetCells() {
    for (const QAccessible::Id id : std::as_const(cells))
        QAccessible::deleteAccessibleInterface(id);
    cells.clear();
}

void TEntryViewAccess::modelChange(QAccessibleTableModelChangeEvent*) {
    ForgetCells();
}

QString TEntryViewAccess::columnDescription(int column) const {
    return View()->model() ? View()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

bool TEntryViewAccess::isRowSelected(int row) const {
    return View()->selectionModel() && View()->selectionModel()->isRowSelected(row);
}

QList<int> TEntryViewAccess::selectedRows() const {
    QList<int> rows;
    if (!View()->selectionModel())
        return rows;
    for (const QItemSelectionRange& range : View()->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TEntryViewAccess::selectedRowCount() const {
    return int(selectedRows().size());
}

int TEntryViewAccess::selectedCellCount() const {
    // Capped exactly as selectedCells is, so the two always agree.
    return int(qMin<qint64>(qint64(selectedRowCount()) * columnCount(), MostSelectedCells));
}

QList<QAccessibleInterface*> TEntryViewAccess::selectedCells() const {
    QList<QAccessibleInterface*> found;
    const int columns = columnCount();
    for (int row : selectedRows()) {
        // The cap can end the list part way through a row: with 5 columns, 819 whole rows give
        // 4095 cells and one more from the next row.
        for (int column = 0; column < columns && found.size() < MostSelectedCells; ++column)
            found.append(Cell(row, column));
        if (found.size() >= MostSelectedCells)
            break;
    }
    return found;
}

bool TEntryViewAccess::selectRow(int row) {
    return ChangeRow(row, QItemSelectionModel::Select);
}

bool TEntryViewAccess::unselectRow(int row) {
    return ChangeRow(row, QItemSelectionModel::Deselect);
}

bool TEntryViewAccess::ChangeRow(int row, QItemSelectionModel::SelectionFlag change) {
    if (!View()->selectionModel() || row < 0 || row >= rowCount())
        return false;
    // Column 0 with the Rows flag selects or clears the whole line.
    View()->selectionModel()->select(View()->model()->index(row, 0),
                                     change | QItemSelectionModel::Rows);
    return true;
}

// The entry list as screen readers see it: a table whose cells are the
// lines' texts under the column headers, as Qt shows its own table views.
// Cells are made when a reader asks for them and forgotten when the lines
// change as a whole, so a list of millions of lines costs nothing until then.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>

class TEntryView;

class TEntryViewAccess : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TEntryViewAccess(TEntryView* view);
    ~TEntryViewAccess() override;
    // Lets Qt's accessibility find this for every entry list.
    static void Install();
    // The child number of a cell, for the view's focus events.
    static int ChildOfCell(int row, int column, int columns) {
        return (row + 1) * columns + column;
    }

    // The table as an accessible object: the header cells, then the lines' cells.
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    QAccessibleInterface* HeaderCell(int column) const;

private:
    TEntryView* View() const;
    mutable QHash<qint64, QAccessible::Id> cells; // by (row + 1) * 2^32 + column; row -1: headers
    QAccessibleInterface* Cell(int row, int column) const;
    void ForgetCells();
    bool ChangeRow(int row, QItemSelectionModel::SelectionFlag change);
};

// The entry list's view: a line an entry across columns under a header.
// It keeps nothing per line: every line is as high as the others and the
// list scrolls a line at a time, so a table of millions of entries costs
// the view no more than a table of ten (a table view keeps a record per row
// in its row header, 8 bytes a line). Only the lines in sight are drawn.
#pragma once

#include <QAbstractItemView>

class QHeaderView;

class TEntryView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit TEntryView(QWidget* parent = nullptr);
    ~TEntryView() override;

    QHeaderView* horizontalHeader() const { return header; }
    void setColumnHidden(int column, bool hide);
    bool isColumnHidden(int column) const;
    int RowHeight() const { return rowHeight; }
    void SetRowHeight(int height);
    // The row at a height in the viewport, -1 below the last line.
    int RowAt(int y) const;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    QHeaderView* header;
    int rowHeight;
    bool layingOut = false;

    int Rows() const;
    int TopRow() const;
    int RowsInView() const;    // whole lines, at least one
    int RowTop(int row) const; // in the viewport
    QRect RowRect(int row) const;
    void UpdateRow(int row);
    QModelIndex FirstCell() const;
    int NextShownColumn(int column, int step) const;
    void ScrollToColumn(int column);
    void ResizeColumnToContents(int column);
    void Relayout();
    void LinesChanged();
};

/*
 * Lays out the model's rows as lines of equal height under the view's own horizontal QHeaderView,
 * and takes the vertical scroll bar's value as the index of the top line rather than a pixel
 * offset. Column positions, widths, order and hiding all come from the header, and line geometry
 * comes from rowHeight and TopRow(), so each mapping between points and indexes is plain
 * arithmetic. updateGeometries sizes the header margin and both scroll bar ranges. Header signals
 * lead to Relayout, and model row changes lead to LinesChanged, which also tells screen readers.
 * Painting visits only the lines and columns the dirty rectangle touches.
 */
#include "EntryView.h"

#include "EntryViewAccess.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <limits>

namespace {

// Rounds towards minus infinity: a drag above the first line in view
// reaches the lines scrolled away.
int FloorDivide(int a, int b) {
    // Plain division truncates towards zero: with b = 20, a = -1 gives 0 there, but -((1 + 19) /
    // 20) = -1 here, and a = -21 gives -2. b must be positive, which SetRowHeight keeps for
    // rowHeight.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

TEntryView::TEntryView(QWidget* parent)
    : QAbstractItemView(parent), header(new QHeaderView(Qt::Horizontal, this)),
      rowHeight(fontMetrics().height() + 4) {
    // Registers the accessibility factory; Install does this only once however many views are
    // made.
    TEntryViewAccess::Install();
    // Any change to column sizes, order or count moves the scroll range and the cells, so layout
    // runs again and the viewport repaints.
    connect(header, &QHeaderView::sectionResized, this, [this] { Relayout(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { Relayout(); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { Relayout(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    // Double-clicking a section's handle fits that column to its texts.
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { ResizeColumnToContents(column); });
}

// The header goes with the widgets under the view, after the view itself:
// what it says then is no longer heard.
TEntryView::~TEntryView() {
    disconnect(header, nullptr, this, nullptr);
}

void TEntryView::setModel(QAbstractItemModel* newModel) {
    QAbstractItemView::setModel(newModel);
    // The header reads its titles and columns from the same model, and shares the view's selection
    // model, which QAbstractItemView::setModel has just replaced.
    header->setModel(newModel);
    header->setSelectionModel(selectionModel());
    if (!newModel)
        return;
    // The lines that go change what the scroll bar covers; the view's own
    // handling of removed rows keeps only the current line right.
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this] { LinesChanged(); });
    connect(newModel, &QAbstractItemModel::modelReset, this, [this] { LinesChanged(); });
    connect(newModel, &QAbstractItemModel::layoutChanged, this, [this] { LinesChanged(); });
}

void TEntryView::setColumnHidden(int column, bool hide) {
    header->setSectionHidden(column, hide);
}

bool TEntryView::isColumnHidden(int column) const {
    return header->isSectionHidden(column);
}

void TEntryView::SetRowHeight(int height) {
    // At least one pixel, since RowAt, RowsInView, setSelection and paintEvent all divide by
    // rowHeight.
    rowHeight = qMax(1, height);
    Relayout();
}

int TEntryView::Rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int TEntryView::TopRow() const {
    // updateGeometries gives this bar a single step of 1 and a range counted in lines, so its
    // value is a line index.
    return verticalScrollBar()->value();
}

int TEntryView::RowsInView() const {
    // Only whole lines count: a viewport 95 pixels high with 20-pixel lines gives 4.
    return qMax(1, viewport()->height() / rowHeight);
}

int TEntryView::RowAt(int y) const {
    if (y < 0)
        return -1;
    const int row = TopRow() + y / rowHeight;
    return row < Rows() ? row : -1;
}

// Far lines of a long list stand far outside the viewport, never beyond
// what a rectangle can hold.
int TEntryView::RowTop(int row) const {
    constexpr qint64 Far = qint64(1) << 30;
    // The product is taken in 64 bits and clamped to 2^30, so a rectangle's bottom edge never
    // overflows int.
    return int(qBound(-Far, qint64(row - TopRow()) * rowHeight, Far));
}

QRect TEntryView::RowRect(int row) const {
    return QRect(0, RowTop(row), viewport()->width(), rowHeight);
}

void TEntryView::UpdateRow(int row) {
    // The range includes TopRow() + RowsInView(), the partly shown line under the last whole one.
    if (row >= TopRow() && row <= TopRow() + RowsInView())
        viewport()->update(RowRect(row));
}

QRect TEntryView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || isIndexHidden(index))
        return QRect();
    // sectionViewportPosition already subtracts the header's offset, so x matches the viewport's
    // scrolled contents.
    return QRect(header->sectionViewportPosition(index.column()), RowTop(index.row()),
                 header->sectionSize(index.column()), rowHeight);
}

QModelIndex TEntryView::indexAt(const QPoint& point) const {
    const int row = RowAt(point.y());
    // The header spans the viewport horizontally with the same offset, so a viewport x is also a
    // header x.
    const int column = header->logicalIndexAt(point.x());
    if (row < 0 || column < 0)
        return QModelIndex();
    return model()->index(row, column, rootIndex());
}

void TEntryView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int inView = RowsInView();
    int top = TopRow();
    // With top 10, 5 lines in view and row 17, EnsureVisible sets top to 13 so the row is the last
    // line shown; PositionAtCenter sets 15. The scroll bar clamps any value outside its range.
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + inView)
            top = row - inView + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - inView + 1;
        break;
    case PositionAtCenter:
        top = row - inView / 2;
        break;
    }
    verticalScrollBar()->setValue(top);
    ScrollToColumn(index.column());
}

// The column in sight as far as it fits, its start first.
void TEntryView::ScrollToColumn(int column) {
    if (isColumnHidden(column))
        return;
    // sectionPosition ignores scrolling, so it is compared with the header's current offset.
    const int left = header->sectionPosition(column);
    const int width = header->sectionSize(column);
    const int offset = header->offset();
    const int inView = viewport()->width();
    if (left < offset)
        horizontalScrollBar()->setValue(left);
    else if (left + width > offset + inView)
        horizontalScrollBar()->setValue(qMin(left, left + width - inView));
}

QModelIndex TEntryView::FirstCell() const {
    if (Rows() == 0)
        return QModelIndex();
    const int column = NextShownColumn(-1, 1);
    return column < 0 ? QModelIndex() : model()->index(0, column, rootIndex());
}

// The next column shown in the header's order after the one given (-1:
// from the first), step 1 to the right, -1 to the left; -1 if none.
int TEntryView::NextShownColumn(int column, int step) const {
    // Starting one step outside the header (-1 going right, count going left) lets the loop's
    // first step land on the first or last section.
    int visual = column < 0 ? (step > 0 ? -1 : header->count()) : header->visualIndex(column);
    for (visual += step; visual >= 0 && visual < header->count(); visual += step) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// Home and End go to the first and last line, as in a list.
QModelIndex TEntryView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const QModelIndex current = currentIndex();
    // With no current cell, any key lands on the first shown cell.
    if (!current.isValid())
        return FirstCell();
    const int last = Rows() - 1;
    int row = current.row();
    int column = current.column();
    switch (action) {
    case MoveUp:
        row = qMax(0, row - 1);
        break;
    case MoveDown:
        row = qMin(last, row + 1);
        break;
    case MovePageUp:
        row = qMax(0, row - RowsInView());
        break;
    case MovePageDown:
        row = qMin(last, row + RowsInView());
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = last;
        break;
    case MoveLeft:
    case MovePrevious: {
        const int left = NextShownColumn(column, -1);
        // At the outermost shown column the cursor stays where it is.
        column = left < 0 ? column : left;
        break;
    }
    case MoveRight:
    case MoveNext: {
        const int right = NextShownColumn(column, 1);
        column = right < 0 ? column : right;
        break;
    }
    }
    // An empty list has last = -1, so no cell is returned.
    return last < 0 ? QModelIndex() : model()->index(row, column, rootIndex());
}

int TEntryView::horizontalOffset() const {
    // scrollContentsBy keeps the header's offset equal to the horizontal scroll bar's value.
    return header->offset();
}

int TEntryView::verticalOffset() const {
    // The top line times the line height, taken in 64 bits and capped at INT_MAX for very long
    // lists.
    const qint64 offset = qint64(TopRow()) * rowHeight;
    return int(qMin<qint64>(offset, std::numeric_limits<int>::max()));
}

bool TEntryView::isIndexHidden(const QModelIndex& index) const {
    // Only columns hide; every line is shown.
    return header->isSectionHidden(index.column());
}

// The lines the rectangle touches, across every column.
void TEntryView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int rows = Rows();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0)
        return;
    const QRect area = rect.normalized();
    const int first = qBound(0, TopRow() + FloorDivide(area.top(), rowHeight), rows - 1);
    const int last = qBound(0, TopRow() + FloorDivide(area.bottom(), rowHeight), rows - 1);
    // The selection always covers every column, hidden ones included, so it stays whole rows.
    const QItemSelection lines(model()->index(first, 0, rootIndex()),
                               model()->index(last, columns - 1, rootIndex()));
    selectionModel()->select(lines, command);
}

QRegion TEntryView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = TopRow();
    const int bottom = top + RowsInView();
    // Each range becomes one full-width band, clipped to the lines in view, whatever its columns.
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int first = qMax(range.top(), top);
        const int last = qMin(range.bottom(), bottom);
        if (first <= last)
            region += QRect(0, RowTop(first), viewport()->width(), (last - first + 1) * rowHeight);
    }
    return region;
}

void TEntryView::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    // The selection highlight then covers a cell's decoration as well as its text.
    option->showDecorationSelected = true;
}

// The header over the lines, and scroll bars that cover the lines and the
// columns: the vertical one counts lines.
void TEntryView::updateGeometries() {
    // setViewportMargins and the scroll bar calls can resize the viewport and bring the call back
    // here; the flag stops that recursion.
    if (layingOut)
        return;
    layingOut = true;
    const int headerHeight = header->isHidden() ? 0 : header->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect lines = viewport()->geometry();
    header->setGeometry(lines.left(), lines.top() - headerHeight, lines.width(), headerHeight);
    const int inView = RowsInView();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setRange(0, qMax(0, Rows() - inView));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(width);
    // The horizontal bar counts pixels: the header's total length less the viewport's width.
    horizontalScrollBar()->setRange(0, qMax(0, header->length() - width));
    QAbstractItemView::updateGeometries();
    layingOut = false;
}

void TEntryView::Relayout() {
    updateGeometries();
    viewport()->update();
}

// The lines changed as a whole: a screen reader forgets the cells it knew.
void TEntryView::LinesChanged() {
    Relayout();
    // Building the event costs nothing when no screen reader is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    // The table interface's modelChange receives this, and TEntryViewAccess drops every cell it
    // has cached.
    QAccessible::updateAccessibility(&event);
}

void TEntryView::scrollContentsBy(int, int) {
    // The pixel deltas are ignored: the lines are laid out again from TopRow(), so the whole
    // viewport repaints rather than shifting its pixels.
    header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

// Each cell as a table draws it: the row's panel, then the delegate.
void TEntryView::paintEvent(QPaintEvent* event) {
    const int rows = Rows();
    if (rows == 0 || header->count() == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect area = event->rect();
    const int first = TopRow() + qMax(0, area.top()) / rowHeight;
    const int last = qMin(rows - 1, TopRow() + qMax(0, area.bottom()) / rowHeight);
    int firstVisual = header->visualIndexAt(area.left());
    int lastVisual = header->visualIndexAt(area.right());
    firstVisual = firstVisual < 0 ? 0 : firstVisual;
    // visualIndexAt gives -1 beyond the last section or before the first, so the range opens out
    // to that end.
    lastVisual = lastVisual < 0 ? header->count() - 1 : lastVisual;
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    for (int row = first; row <= last; ++row) {
        for (int visual = firstVisual; visual <= lastVisual; ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem option = base;
            option.rect = QRect(header->sectionViewportPosition(column), RowTop(row),
                                header->sectionSize(column), rowHeight);
            if (selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (option.state & QStyle::State_Enabled) {
                const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
                if (!enabled)
                    option.state &= ~QStyle::State_Enabled;
                // A disabled cell is drawn with the palette's disabled colours.
                option.palette.setCurrentColorGroup(enabled ? QPalette::Normal
                                                            : QPalette::Disabled);
            }
            // Only the current cell shows the focus, and only while the view or its viewport has
            // focus.
            if (focused && index == current)
                option.state |= QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

// The current line is marked across its columns: both lines are drawn again.
void TEntryView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (previous.isValid())
        UpdateRow(previous.row());
    if (current.isValid())
        UpdateRow(current.row());
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number matches TEntryViewAccess's numbering, which counts the header row
        // first.
        event.setChild(TEntryViewAccess::ChildOfCell(current.row(), current.column(),
                                                     model()->columnCount(rootIndex())));
        QAccessible::updateAccessibility(&event);
    }
}

void TEntryView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // Inserted lines widen the scroll range, and the accessible cells cached by position no longer
    // stand where they were.
    LinesChanged();
}

int TEntryView::sizeHintForRow(int) const {
    return rowHeight;
}

// As wide as the column's widest text among the lines in view.
int TEntryView::sizeHintForColumn(int column) const {
    if (!model() || isColumnHidden(column))
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Only the lines in view are measured, so a list of millions costs no more than a screenful.
    const int last = qMin(Rows() - 1, TopRow() + RowsInView());
    int widest = 0;
    for (int row = TopRow(); row <= last; ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        widest = qMax(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void TEntryView::ResizeColumnToContents(int column) {
    // The header's own hint keeps the column's title in view even when the texts are narrower.
    const int width = qMax(sizeHintForColumn(column), header->sectionSizeHint(column));
    if (width > 0)
        header->resizeSection(column, width);
}

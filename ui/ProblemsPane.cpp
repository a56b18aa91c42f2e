/*
 * TProblemModel lists one row per problem as a TLine, pairing an entry position with an index. A
 * non-negative index points into review.ProblemsOf(position); a negative one, -1 - i, points into
 * typed, the spelling problems of the entry being typed. Refresh rebuilds every row when the
 * review's summary changes. ShowTyped swaps typed spelling lines in and out row by row with Take
 * and Place, which keep the lines sorted by Before. TProblemsPane shows the model in a sortable
 * table and emits EntryPicked for activated rows that have an entry; for an Inconsistent problem
 * it lists the other labels that share its reference text beside the table.
 */
#include "ProblemsPane.h"

#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QStyle::StandardPixmap IconOf(TSeverity severity) {
    // Info, and any value the switch does not name, gets the information icon.
    switch (severity) {
    case TSeverity::Error:
        return QStyle::SP_MessageBoxCritical;
    case TSeverity::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TSeverity::Info:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

TProblemModel::TProblemModel(const TReview& review, QObject* parent)
    : QAbstractTableModel(parent), review(review) {
    connect(&review, &TReview::Changed, this, [this](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::Summary)
            Refresh();
    });
    Refresh();
}

void TProblemModel::Refresh() {
    std::vector<TLine> listed;
    // Those known so far: all of them once the review is checked.
    for (int p : review.PositionsWithProblems())
        for (int k = 0; k < review.ProblemsOf(p).size(); ++k)
            listed.push_back({p, k});
    // Sorted by the current column and order before the reset, so views see one change.
    Order(listed);
    beginResetModel();
    lines.swap(listed);
    // A reset drops the typed spelling lines, so ShowTyped has to list them again.
    typedPosition = 0;
    typed.clear();
    endResetModel();
}

// Line by line, so that the current line and the view's place stay.
void TProblemModel::ShowTyped(int position, const QList<mChecks::TProblem>& spelling) {
    // Typed lines are taken out before typed changes, so no row points into a list being replaced.
    Take([](const TLine& line) { return line.problem < 0; });
    if (typedPosition > 0)
        StoredSpelling(typedPosition, true);
    typedPosition = position;
    // Position 0 clears the typed problems and leaves only the stored ones.
    typed = position > 0 ? spelling : QList<mChecks::TProblem>();
    if (position == 0)
        return;
    // The new entry's stored spelling lines give way to the typed ones.
    StoredSpelling(position, false);
    for (int i = 0; i < int(typed.size()); ++i) {
        // The typed problems are given the entry's position and label here.
        typed[i].position = position;
        typed[i].label = review.Document().Table().GetName(position);
        // typed is filled before Place, since Before reads it. Problem i is stored as -1 - i: i =
        // 2 gives -3, and ProblemOf reads typed[-1 - (-3)] = typed[2].
        Place({position, -1 - i});
    }
}

// Lists the review's spelling problems of the entry, or takes them out.
void TProblemModel::StoredSpelling(int position, bool listed) {
    // A position beyond the table's labels has no stored problems to list.
    if (position > review.Document().Table().LabelCount())
        return;
    const QList<mChecks::TProblem> stored = review.ProblemsOf(position);
    if (!listed) {
        Take([&](const TLine& line) {
            return line.position == position && line.problem >= 0 &&
                   stored.value(line.problem).kind == TProblemKind::Spelling;
        });
        return;
    }
    // Each spelling line goes in at its sorted row.
    for (int k = 0; k < int(stored.size()); ++k)
        if (stored[k].kind == TProblemKind::Spelling)
            Place({position, k});
}

void TProblemModel::Take(const std::function<bool(const TLine&)>& which) {
    // Walks from the end, so erasing a row never moves one still to be checked; each removal is
    // signalled alone, so the other rows keep their selection and place.
    for (size_t row = lines.size(); row-- > 0;) {
        if (!which(lines[row]))
            continue;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        lines.erase(lines.begin() + qsizetype(row));
        endRemoveRows();
    }
}

void TProblemModel::Place(const TLine& line) {
    // upper_bound needs the lines sorted by Before as it stands now; an equal line goes after
    // those already there.
    const auto at =
        std::upper_bound(lines.begin(), lines.end(), line,
                         [this](const TLine& a, const TLine& b) { return Before(a, b); });
    const int row = int(at - lines.begin());
    beginInsertRows(QModelIndex(), row, row);
    lines.insert(at, line);
    endInsertRows();
}

mChecks::TProblem TProblemModel::ProblemOf(const TLine& line) const {
    return line.problem < 0 ? typed[-1 - line.problem]
                            : review.ProblemsOf(line.position)[line.problem];
}

bool TProblemModel::Before(const TLine& a, const TLine& b) const {
    // Descending order swaps the two sides, so each comparison below reads as ascending.
    const mChecks::TProblem p = ProblemOf(sortOrder == Qt::AscendingOrder ? a : b);
    const mChecks::TProblem q = ProblemOf(sortOrder == Qt::AscendingOrder ? b : a);
    // The label column, and ties in the others, fall to ProblemBefore; e.g. two errors sorted by
    // severity are ordered by it.
    switch (sortColumn) {
    case SeverityColumn:
        if (mChecks::SeverityOf(p.kind) != mChecks::SeverityOf(q.kind))
            return mChecks::SeverityOf(p.kind) < mChecks::SeverityOf(q.kind);
        break;
    case KindColumn:
        if (p.kind != q.kind)
            return p.kind < q.kind;
        break;
    case DetailColumn:
        if (const int c = p.detail.compare(q.detail))
            return c < 0;
        break;
    default:
        break;
    }
    return mChecks::ProblemBefore(p, q);
}

void TProblemModel::Order(std::vector<TLine>& listed) const {
    // Stable, so lines equal under Before keep their order.
    std::stable_sort(listed.begin(), listed.end(),
                     [this](const TLine& a, const TLine& b) { return Before(a, b); });
}

void TProblemModel::sort(int column, Qt::SortOrder order) {
    // Set first, as Order compares through Before, which reads them.
    sortColumn = column;
    sortOrder = order;
    std::vector<TLine> listed = lines;
    Order(listed);
    beginResetModel();
    lines.swap(listed);
    endResetModel();
}

int TProblemModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(lines.size());
}

int TProblemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

mChecks::TProblem TProblemModel::ProblemAt(int row) const {
    return ProblemOf(lines[size_t(row)]);
}

QVariant TProblemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= lines.size())
        return QVariant();
    const TLine& line = lines[size_t(index.row())];
    const mChecks::TProblem problem = ProblemAt(index.row());
    const TSeverity severity = mChecks::SeverityOf(problem.kind);
    // The icon is only in the severity column; display and tooltip share the text below.
    if (role == Qt::DecorationRole && index.column() == SeverityColumn)
        return QApplication::style()->standardIcon(IconOf(severity));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case SeverityColumn:
        return mChecks::SeverityName(severity);
    case LabelColumn:
        // Position 0 is a problem of the whole table, with no label.
        return line.position == 0 ? QStringLiteral("(the whole table)")
                                  : QString::fromLatin1(problem.label);
    case KindColumn:
        return mChecks::KindName(problem.kind);
    default:
        return problem.detail;
    }
}

QVariant TProblemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A first click on a column sorts it from the top: errors first.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const char* const titles[] = {"Severity", "Label", "Problem", "Detail"};
    // The section is clamped into the titles' range.
    return QString::fromLatin1(titles[qBound(0, section, ColumnCount - 1)]);
}

TProblemsPane::TProblemsPane(const TReview& review, QWidget* parent)
    : QDockWidget(QStringLiteral("Problems"), parent), review(review) {
    setObjectName(QStringLiteral("dckProblems"));
    problems = new TProblemModel(review, this);
    tblProblems = new QTableView;
    tblProblems->setObjectName(QStringLiteral("tblProblems"));
    tblProblems->setModel(problems);
    tblProblems->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblProblems->setSelectionMode(QAbstractItemView::SingleSelection);
    tblProblems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblProblems->verticalHeader()->setVisible(false);
    // Rows are the height of a text line plus 4 pixels.
    tblProblems->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    tblProblems->horizontalHeader()->setStretchLastSection(true);
    tblProblems->setColumnWidth(TProblemModel::SeverityColumn, 90);
    tblProblems->setColumnWidth(TProblemModel::LabelColumn, 220);
    tblProblems->setColumnWidth(TProblemModel::KindColumn, 130);
    // A click on a column's header sorts by it; at first by severity, each
    // severity by label: errors first, the spelling's information last.
    tblProblems->horizontalHeader()->setSortIndicator(TProblemModel::SeverityColumn,
                                                      Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator set just above.
    tblProblems->setSortingEnabled(true);
    tblProblems->setWordWrap(false);
    tblProblems->setStatusTip(
        QStringLiteral("Double-click a problem, or press Enter on it, to go to its entry"));
    connect(tblProblems, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
        // A problem of the whole table, at position 0, has no entry to go to.
        if (at.isValid() && problems->PositionOf(at.row()) > 0)
            emit EntryPicked(problems->PositionOf(at.row()));
    });
    // The other labels of an inconsistent translation, beside the list.
    pnlGroup = new QWidget;
    pnlGroup->setObjectName(QStringLiteral("pnlGroup"));
    auto* groupLayout = new QVBoxLayout(pnlGroup);
    groupLayout->setContentsMargins(4, 0, 0, 0);
    groupLayout->setSpacing(2);
    lblGroup = new QLabel;
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    lblGroup->setTextFormat(Qt::PlainText);
    lblGroup->setWordWrap(true);
    lstGroup = new QTreeWidget;
    lstGroup->setObjectName(QStringLiteral("lstGroup"));
    lstGroup->setColumnCount(2);
    lstGroup->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Translation")});
    lstGroup->setRootIsDecorated(false);
    lstGroup->setUniformRowHeights(true);
    lstGroup->setColumnWidth(0, 180);
    lstGroup->setStatusTip(QStringLiteral("Double-click a label to go to it"));
    groupLayout->addWidget(lblGroup);
    groupLayout->addWidget(lstGroup, 1);
    // ShowGroupOf shows it only for an inconsistent problem.
    pnlGroup->hide();
    sProblems = new QSplitter(Qt::Horizontal);
    sProblems->setObjectName(QStringLiteral("sProblems"));
    // Neither side can be dragged shut.
    sProblems->setChildrenCollapsible(false);
    sProblems->addWidget(tblProblems);
    sProblems->addWidget(pnlGroup);
    sProblems->setStretchFactor(0, 2);
    sProblems->setStretchFactor(1, 1);
    setWidget(sProblems);
    connect(tblProblems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { ShowGroupOf(now.isValid() ? now.row() : -1); });
    // After a reset with no current index, the row is -1 and the group is hidden.
    connect(problems, &QAbstractItemModel::modelReset, this,
            [this] { ShowGroupOf(tblProblems->currentIndex().row()); });
    connect(lstGroup, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Each item keeps its entry position under Qt::UserRole.
        emit EntryPicked(item->data(0, Qt::UserRole).toInt());
    });
}

// Each other label that translates the problem's reference text, with its
// translation; those translated as the clicked one first.
void TProblemsPane::ShowGroupOf(int row) {
    lstGroup->clear();
    // A row out of range, or one that is not Inconsistent, hides the group.
    const bool inconsistent = row >= 0 && row < problems->rowCount() &&
                              problems->ProblemAt(row).kind == TProblemKind::Inconsistent;
    pnlGroup->setVisible(inconsistent);
    if (!inconsistent)
        return;
    // Shown for the first time: a third of the width, or what the user gave it.
    if (sProblems->sizes().value(1) == 0) {
        // At least 300 pixels: a 900-pixel splitter gives 600 to the list and 300 to the group.
        const int width = qMax(sProblems->width(), 300);
        sProblems->setSizes({width - width / 3, width / 3});
    }
    const TCSF& table = review.Document().Table();
    const int position = problems->PositionOf(row);
    const QString value = table.Value(position);
    QList<int> others = review.SameTextTranslations(position);
    // The problem's own entry is taken out of those that share its reference text.
    others.removeOne(position);
    // Those translated alike first, each part in its order.
    const auto alikeEnd = std::stable_partition(others.begin(), others.end(),
                                                [&](int p) { return table.Value(p) == value; });
    // The number of others translated as this entry is, all at the front.
    const auto alike = alikeEnd - others.begin();
    for (const int p : others) {
        const QString translation = table.Value(p);
        auto* item = new QTreeWidgetItem(
            lstGroup, {QString::fromLatin1(table.GetName(p)), mGlobal::Shortened(translation)});
        item->setData(0, Qt::UserRole, p);
        item->setToolTip(1, translation);
    }
    // The labels whole where they fit in half the list's width.
    lstGroup->resizeColumnToContents(0);
    lstGroup->setColumnWidth(0, qMin(lstGroup->columnWidth(0), lstGroup->width() / 2));
    // r is the entry's line in the reference, whose text, shortened to 60, heads the group.
    const int r = review.ReferenceOf(position);
    lblGroup->setText(QStringLiteral("\"%1\" in %2 other label(s), %3 translated alike:")
                          .arg(mGlobal::Shortened(review.Reference().Value(r), 60))
                          .arg(others.size())
                          .arg(alike));
}

#include "ProblemsPane.h"

#include "mDocument.h"
#include "mReview.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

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
    Order(listed);
    beginResetModel();
    lines.swap(listed);
    endResetModel();
}

void TProblemModel::Order(std::vector<TLine>& listed) const {
    const auto before = [this](const TLine& a, const TLine& b) {
        const mChecks::TProblem p = review.ProblemsOf(a.position)[a.problem];
        const mChecks::TProblem q = review.ProblemsOf(b.position)[b.problem];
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
    };
    if (sortOrder == Qt::AscendingOrder)
        std::stable_sort(listed.begin(), listed.end(), before);
    else
        std::stable_sort(listed.begin(), listed.end(),
                         [&before](const TLine& a, const TLine& b) { return before(b, a); });
}

void TProblemModel::sort(int column, Qt::SortOrder order) {
    sortColumn = column;
    sortOrder = order;
    std::vector<TLine> listed = lines;
    Order(listed);
    beginResetModel();
    lines.swap(listed);
    endResetModel();
}

int TProblemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines.size());
}

int TProblemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TProblemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= lines.size())
        return QVariant();
    const TLine& line = lines[size_t(index.row())];
    const mChecks::TProblem problem = review.ProblemsOf(line.position)[line.problem];
    const TSeverity severity = mChecks::SeverityOf(problem.kind);
    if (role == Qt::DecorationRole && index.column() == SeverityColumn)
        return QApplication::style()->standardIcon(severity == TSeverity::Error
                                                       ? QStyle::SP_MessageBoxCritical
                                                       : QStyle::SP_MessageBoxWarning);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case SeverityColumn:
        return mChecks::SeverityName(severity);
    case LabelColumn:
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
    return QString::fromLatin1(titles[qBound(0, section, ColumnCount - 1)]);
}

TProblemsPane::TProblemsPane(const TReview& review, QWidget* parent)
    : QDockWidget(QStringLiteral("Problems"), parent) {
    setObjectName(QStringLiteral("dckProblems"));
    problems = new TProblemModel(review, this);
    tblProblems = new QTableView;
    tblProblems->setObjectName(QStringLiteral("tblProblems"));
    tblProblems->setModel(problems);
    tblProblems->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblProblems->setSelectionMode(QAbstractItemView::SingleSelection);
    tblProblems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblProblems->verticalHeader()->setVisible(false);
    tblProblems->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    tblProblems->horizontalHeader()->setStretchLastSection(true);
    tblProblems->setColumnWidth(TProblemModel::SeverityColumn, 90);
    tblProblems->setColumnWidth(TProblemModel::LabelColumn, 220);
    tblProblems->setColumnWidth(TProblemModel::KindColumn, 130);
    // A click on a column's header sorts by it; at first by label.
    tblProblems->horizontalHeader()->setSortIndicator(TProblemModel::LabelColumn,
                                                      Qt::AscendingOrder);
    tblProblems->setSortingEnabled(true);
    tblProblems->setWordWrap(false);
    tblProblems->setStatusTip(QStringLiteral("Double-click a problem to go to its entry"));
    setWidget(tblProblems);
    connect(tblProblems, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && problems->PositionOf(at.row()) > 0)
            emit EntryPicked(problems->PositionOf(at.row()));
    });
}

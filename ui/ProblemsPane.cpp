#include "ProblemsPane.h"

#include "mDocument.h"
#include "mReview.h"

#include <QHeaderView>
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
    std::stable_sort(listed.begin(), listed.end(), [this](const TLine& a, const TLine& b) {
        return mChecks::ProblemBefore(review.ProblemsOf(a.position)[a.problem],
                                      review.ProblemsOf(b.position)[b.problem]);
    });
    beginResetModel();
    lines.swap(listed);
    endResetModel();
}

int TProblemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines.size());
}

int TProblemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TProblemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= lines.size() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const TLine& line = lines[size_t(index.row())];
    const mChecks::TProblem problem = review.ProblemsOf(line.position)[line.problem];
    switch (index.column()) {
    case 0:
        return QString::fromLatin1(problem.label);
    case 1:
        return mChecks::KindName(problem.kind);
    default:
        return problem.detail;
    }
}

QVariant TProblemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const char* const titles[] = {"Label", "Problem", "Detail"};
    return QString::fromLatin1(titles[qBound(0, section, 2)]);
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
    tblProblems->setColumnWidth(0, 220);
    tblProblems->setColumnWidth(1, 110);
    tblProblems->setWordWrap(false);
    tblProblems->setStatusTip(QStringLiteral("Double-click a problem to go to its entry"));
    setWidget(tblProblems);
    connect(tblProblems, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.isValid())
            emit EntryPicked(problems->PositionOf(at.row()));
    });
}

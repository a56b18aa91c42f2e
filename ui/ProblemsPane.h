// The Problems panel: every problem of the table, one a line with its
// severity (an icon and the word), label, kind and detail, sorted by label
// or by the column the user clicks. It follows the review; a double click on
// a line asks the window to show its entry. The line of an inconsistent
// translation, once clicked (or current), lists beside it the other labels
// of its reference text with their translations; a double click on one of
// them shows that label.
#pragma once

#include "mChecks.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <functional>
#include <vector>

class QLabel;
class QSplitter;
class QTableView;
class QTreeWidget;
class TReview;

class TProblemModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { SeverityColumn, LabelColumn, KindColumn, DetailColumn, ColumnCount };
    explicit TProblemModel(const TReview& review, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The entry a line's problem is of (1-based).
    int PositionOf(int row) const { return lines[size_t(row)].position; }
    mChecks::TProblem ProblemAt(int row) const;
    // Lists the review's problems anew, in the order last asked for, and
    // forgets the typed ones.
    void Refresh();
    // The spelling problems of the entry at position as the value box holds
    // it while the user types, listed in place of those the review has for
    // it; position 0: none typed.
    void ShowTyped(int position, const QList<mChecks::TProblem>& spelling);
    // By the column's values, then label, position and kind.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct TLine {
        int position; // the entry
        int problem;  // its place among the entry's problems; -1 - i: typed[i]
    };
    void Order(std::vector<TLine>& listed) const;
    mChecks::TProblem ProblemOf(const TLine& line) const;
    bool Before(const TLine& a, const TLine& b) const; // in the order asked for
    void Place(const TLine& line);
    void Take(const std::function<bool(const TLine&)>& which);
    void StoredSpelling(int position, bool listed);
    const TReview& review;
    std::vector<TLine> lines;
    int typedPosition = 0;
    QList<mChecks::TProblem> typed;
    int sortColumn = LabelColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

class TProblemsPane : public QDockWidget {
    Q_OBJECT

public:
    explicit TProblemsPane(const TReview& review, QWidget* parent = nullptr);
    QTableView* Table() const { return tblProblems; }
    TProblemModel* Model() const { return problems; }

signals:
    void EntryPicked(int position);

private:
    const TReview& review;
    TProblemModel* problems;
    QTableView* tblProblems;
    QSplitter* sProblems;
    QWidget* pnlGroup;
    QLabel* lblGroup;
    QTreeWidget* lstGroup;

    void ShowGroupOf(int row);
};

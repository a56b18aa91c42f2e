// The Problems panel: every problem of the table, one a line with its
// severity (an icon and the word), label, kind and detail, sorted by label
// or by the column the user clicks. It follows the review; a double click on
// a line asks the window to show its entry.
#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>
#include <vector>

class QTableView;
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
    // Lists the review's problems anew, in the order last asked for.
    void Refresh();
    // By the column's values, then label, position and kind.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct TLine {
        int position; // the entry
        int problem;  // its place among the entry's problems
    };
    void Order(std::vector<TLine>& listed) const;
    const TReview& review;
    std::vector<TLine> lines;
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
    TProblemModel* problems;
    QTableView* tblProblems;
};

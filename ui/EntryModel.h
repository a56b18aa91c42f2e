// The entry list as a view of a document: one line per entry, in the order
// that ignores ASCII letter case (then byte for byte, then table order). It
// holds each line's entry position, never a copy of the names. Lines added
// go to their sorted place; a renamed line stays where it is until the
// table is replaced, as users expect of a list they are working down.
#pragma once

#include <QAbstractListModel>
#include <vector>

class TCsfDocument;

class TEntryModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TEntryModel(TCsfDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The entry a line shows (1-based), and the line of an entry; -1 if none.
    int PositionOf(int row) const { return positions[size_t(row)]; }
    int RowOf(int position) const;

private:
    TCsfDocument& document;
    std::vector<int> positions;          // line -> entry position
    mutable std::vector<int> rowOfEntry; // entry position - 1 -> line, rebuilt when stale
    mutable bool rowsStale = true;

    void Rebuild();
    void Inserted(const QList<int>& inserted);
    void Removed(const QList<int>& removed);
    void Changed(int position);
    int SortedRow(int position) const;
    bool Before(int position, int other) const;
};

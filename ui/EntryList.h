// The lines of the entry list: entry names in an order that ignores letter
// case. Lines are added at their sorted place; a renamed line is replaced in
// place and keeps its position until the list is filled again.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

class TEntryList : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Names compare with ASCII letters folded, then byte for byte.
    static bool LessThan(const QByteArray& a, const QByteArray& b);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const { return int(lines.size()); }
    const QByteArray& Line(int row) const { return lines[row]; }
    // The first line equal to name, letter case counting; -1 if none.
    int IndexOf(const QByteArray& name) const;

    void Fill(QList<QByteArray> names);
    int Add(const QByteArray& name);
    void Replace(int row, const QByteArray& name);
    // Removes the given rows.
    void Remove(QList<int> rows);
    void Clear();

private:
    QList<QByteArray> lines;
};

// The left pane's name filter: the labels whose names hold a piece of text,
// ASCII letters folded. A line picked there is shown in the entry list.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class TCsfDocument;

class TNameFilter : public QWidget {
    Q_OBJECT

public:
    explicit TNameFilter(TCsfDocument& document, QWidget* parent = nullptr);

    QLineEdit* FindBox() const { return txtFind; }
    void Clear();
    // Lists the matching names anew, each with its entry.
    void txtFindChange();

signals:
    // The user picked the line of this entry (1-based).
    void EntryPicked(int position);

private:
    void lstFindClick();

    TCsfDocument& document;
    QLineEdit* txtFind;
    QListWidget* lstFind;
};

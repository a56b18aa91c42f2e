// The strip under the window: the hint of the item under the pointer, the
// reference and the progress against it, and the language and string count
// of the table.
#pragma once

#include <QWidget>

class QLabel;
class QStatusBar;
class TCSF;
class TReview;

class TStatusStrip : public QWidget {
    Q_OBJECT

public:
    explicit TStatusStrip(QWidget* parent = nullptr);

    void ShowHint(const QString& hint);
    void ShowTable(const TCSF& table);
    void ShowNoTable();
    // The reference's name and "5,421 of 6,422 translated (84%)"; hidden
    // without a reference.
    void ShowReview(const TReview& review);

private:
    QStatusBar* sbHint;
    QLabel* pnlLangID;
    QLabel* pnlCount;
    QLabel* pnlReference;
    QLabel* pnlProgress;
};

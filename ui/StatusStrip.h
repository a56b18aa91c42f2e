// The strip under the window: the hint of the item under the pointer, the
// reference and the progress against it, and the language and string count
// of the table. A message is never cut: one too long for its line wraps; in a
// narrow window it has a row of its own above the panels.
#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class TMessageBar;
class TCSF;
class TReview;

class TStatusStrip : public QWidget {
    Q_OBJECT

public:
    explicit TStatusStrip(QWidget* parent = nullptr);

    void ShowHint(const QString& hint);
    // The table's count and language: the language given, else its code's name.
    void ShowTable(const TCSF& table, const QString& language = QString());
    void ShowNoTable();
    // The reference's name and "5,421 of 6,422 translated (84%)"; hidden
    // without a reference.
    void ShowReview(const TReview& review);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The strip grows to show a long message on more lines.
    void FitMessage();
    void Arrange(bool messageOwnRow);
    int PanelsWidth() const;

    QGridLayout* grid;
    bool messageOwnRow = false;
    QList<QLabel*> panels; // in their order, left to right
    TMessageBar* sbHint;
    QLabel* pnlLangID;
    QLabel* pnlCount;
    QLabel* pnlReference;
    QLabel* pnlProgress;
};

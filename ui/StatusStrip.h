// The strip under the window: the hint of the item under the pointer, and
// the language and string count of the table.
#pragma once

#include <QWidget>

class QLabel;
class QStatusBar;
class TCSF;

class TStatusStrip : public QWidget {
    Q_OBJECT

public:
    explicit TStatusStrip(QWidget* parent = nullptr);

    void ShowHint(const QString& hint);
    void ShowTable(const TCSF& table);
    void ShowNoTable();

private:
    QStatusBar* sbHint;
    QLabel* pnlLangID;
    QLabel* pnlCount;
};

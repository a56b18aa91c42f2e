// The Find and Replace dialog: stays open beside the window while the user
// finds, replaces one match after the other or all of them at once. Enter
// finds the next match, Esc closes.
#pragma once

#include "mSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmReplace : public QDialog {
    Q_OBJECT

public:
    explicit TfrmReplace(QWidget* owner);

    // Shows the dialog with the last search and replacement the settings
    // remember, the text to find ready for typing over.
    void Open();
    // What the boxes ask for now (downwards); the settings remember it.
    mSearch::TSearchOptions Options() const;
    QString Replacement() const;

signals:
    void FindNextClicked();
    void ReplaceClicked();
    void ReplaceAllClicked();

private:
    QLineEdit* txtFind;
    QLineEdit* txtReplace;
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeWords;
    QCheckBox* chkRegularExpression;
    QCheckBox* chkInNames;
    QPushButton* cmdFindNext;
    QPushButton* cmdReplace;
    QPushButton* cmdReplaceAll;
    QPushButton* cmdClose;

    void Remember() const;
    void KeepOnScreen();
};

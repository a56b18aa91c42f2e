// The Search dialog: asks what to look for in the values, and how.
#pragma once

#include "mSearch.h"

#include "Widgets.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfrmSearch : public TPlainDialog {
    Q_OBJECT

public:
    explicit TfrmSearch(QWidget* owner);

    // Shows the dialog. True when the user pressed Find; Cancel also forgets
    // the search text, the close box keeps the last search as it was.
    bool Execute();
    const mSearch::TSearchOptions& Options() const { return options; }

private:
    QLineEdit* txtFind;
    QCheckBox* chkCaseSensitive;
    QGroupBox* grpDirection;
    QRadioButton* optUp;
    QRadioButton* optDown;
    QPushButton* cmdFind;
    QPushButton* cmdCancel;

    void cmdFindClick();
    void cmdCancelClick();

    mSearch::TSearchOptions options;
};

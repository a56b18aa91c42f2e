// The Search dialog: asks what to look for in the values (and the names),
// and how. Enter finds, Esc closes.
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

    // Shows the dialog with the last search the settings remember. True when
    // the user pressed Find, which the settings then remember; Cancel also
    // forgets the search text, Esc and the close box keep the last search as
    // it was.
    bool Execute();
    const mSearch::TSearchOptions& Options() const { return options; }
    // The last Execute ended with Cancel.
    bool Cancelled() const { return cancelled; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* txtFind;
    QCheckBox* chkCaseSensitive;
    QCheckBox* chkWholeWords;
    QCheckBox* chkRegularExpression;
    QCheckBox* chkInNames;
    QGroupBox* grpDirection;
    QRadioButton* optUp;
    QRadioButton* optDown;
    QPushButton* cmdFind;
    QPushButton* cmdCancel;

    void cmdFindClick();
    void cmdCancelClick();

    mSearch::TSearchOptions options;
    bool cancelled = false;
};

// The last search and replacement, as the settings keep them for both
// dialogs. The Replace dialog has no direction: it keeps the one Find last
// used.
namespace SearchSettings {
mSearch::TSearchOptions Load();
void Save(const mSearch::TSearchOptions& options, bool withDirection);
QString LoadReplacement();
void SaveReplacement(const QString& replacement);
} // namespace SearchSettings

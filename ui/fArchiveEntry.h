// The archive entry chooser: the tables an archive holds, with their full
// paths and sizes. Enter or a double click opens the highlighted one, Esc
// cancels.
#pragma once

#include "Desktop.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;

class TfrmArchiveEntry : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArchiveEntry(QWidget* owner);

    // Fills the list, the first line highlighted; archive is the archive's
    // file name, for the prompt.
    void SetEntries(const QString& archive, const QList<IDesktop::TArchiveEntry>& entries);
    // The highlighted line's place in the entries; -1 when none is.
    int Chosen() const;
    // Shows the dialog modally: the place of the chosen entry, or -1 when
    // the user cancels.
    int Execute(const QString& archive, const QList<IDesktop::TArchiveEntry>& entries);

private:
    QLabel* lblPrompt;
    QTreeWidget* lstEntries;
    QDialogButtonBox* pnlButtons;
};

// The memory files dialog: the tables (each with its reference) and PO
// files whose translations the suggestions draw on, kept in the settings.
#pragma once

#include "SuggestionsPane.h"

#include <QDialog>

class IDesktop;
class QListWidget;
class QPushButton;

class TfrmMemory : public QDialog {
    Q_OBJECT

public:
    TfrmMemory(IDesktop& desktop, QWidget* parent = nullptr);
    // The files shown, to choose from again.
    void SetFiles(const QList<TMemoryFile>& files);
    const QList<TMemoryFile>& Files() const { return files; }

private:
    IDesktop& desktop;
    QList<TMemoryFile> files;
    QListWidget* lstMemoryFiles;
    QPushButton* cmdAddMemory;
    QPushButton* cmdRemoveMemory;

    void cmdAddMemoryClick();
    void cmdRemoveMemoryClick();
    void ShowFiles();
};

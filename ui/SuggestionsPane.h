// Suggestions for the label shown, beside the value box: what the open
// table and the memory files already translate its reference text as,
// exact ones first, then similar ones with their score and where each comes
// from. Ctrl+1 to Ctrl+5 put one into the value box as one step.
#pragma once

#include "mMemory.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class IDesktop;
class QAction;
class QLabel;
class QListWidget;
class TCsfDocument;
class TEntryEditor;
class TReview;
class TTableMemory;
class TfrmMemory;
struct TReviewChange;

// A memory file and, for a table, the reference it is read against.
struct TMemoryFile {
    QString path;
    QString reference; // empty for a PO file
    bool operator==(const TMemoryFile& other) const {
        return path == other.path && reference == other.reference;
    }
};

namespace mMemoryFiles {

// The memory files the settings keep, in the order chosen.
QList<TMemoryFile> Load();
void Save(const QList<TMemoryFile>& files);

} // namespace mMemoryFiles

class TSuggestionsPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int Most = 5;

    TSuggestionsPane(TCsfDocument& document, const TReview& review, TEntryEditor& editor,
                     IDesktop& desktop, QWidget& window);

    // Reads the memory files again; a file that cannot be read is named
    // in an error box and left out.
    void UseMemoryFiles(const QList<TMemoryFile>& files);
    // The suggestions for the entry or missing label the boxes show.
    void Refresh();
    const QList<TSuggestion>& Shown() const { return shown; }
    // Puts suggestion i (0-based) into the value box and stores it.
    void Take(int i);
    // View > Translation Memory: the memory files dialog.
    QAction* MemoryAction() const { return mnuViewMemory; }

private:
    TCsfDocument& document;
    const TReview& review;
    TEntryEditor& editor;
    IDesktop& desktop;
    QWidget& window;
    QLabel* lblSuggestions;
    QListWidget* lstSuggestions;
    QList<QAction*> takes;
    QAction* mnuViewMemory;
    TfrmMemory* frmMemory = nullptr; // made when first asked for
    TTranslationMemory fromFiles;
    TTableMemory* fromTable; // the open table against its reference
    QList<TSuggestion> shown;

    void Follow(const TReviewChange& change);
    void mnuViewMemoryClick();
    QString ShownReferenceText() const;
};

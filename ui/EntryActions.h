// The commands that act on the document's entries through the entry list
// and the editor pane: Insert, Delete, Undo and Redo (Find and Replace are
// TFindActions'). The window builds the list and the pane, puts these
// actions in its menus and toolbar, and points them at its document.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class IDesktop;
class QAction;
class QAbstractItemView;
class QWidget;
class TCSF;
class TCsfDocument;
class TEntryEditor;
class TEntryFilter;
class TfrmInsert;

class TEntryActions : public QObject {
    Q_OBJECT

public:
    // guard runs a command and reports its errors to the user.
    TEntryActions(TCsfDocument& document, IDesktop& desktop, QWidget& window,
                  QAbstractItemView& list, TEntryFilter& items, TEntryEditor& editor,
                  std::function<void(const std::function<void()>&)> guard);

    void SetDialogs(TfrmInsert* insert);
    // The actions, named as the users' guide names them.
    struct TCommands {
        QAction *mnuEditUndo, *mnuEditRedo, *mnuActionInsert, *mnuActionDelete;
        QAction *mnuPopupInsert, *mnuPopupDelete;
    };
    const TCommands& Commands() const { return commands; }
    void SetEnabled(bool enabled);

    // Shared with the window's commands.
    int CurrentLine() const;
    void SelectLine(int row);
    // Stores what was typed; false when the name was refused, the current
    // line then back on the edited entry.
    bool CommitBoxes();
    // Commits the boxes, then shows the current line's entry.
    void lstItemsClick();
    // Makes the line current and shows its entry; the boxes must be committed.
    void GoToLine(int row);
    // Shows the first line of a table just read.
    void PresentTable();

signals:
    // An entry was shown in the boxes.
    void EntryShown();
    // An entry was inserted; the window narrows the list anew so that it
    // shows the entry's line.
    void Inserted(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mnuActionInsertClick();
    void mnuActionDeleteClick();
    void mnuEditUndoClick();
    void mnuEditRedoClick();

    void CreateActions();
    void WireUndoStack();
    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TEntryActions::*command)(), const QKeySequence& keys = {});
    const TCSF& Table() const;
    void ShowCurrentEntry();
    void SelectLines(const QList<int>& rows);
    void Undo(bool redo);
    bool BoxTakesUndoKey(QObject* box, bool undo) const;

    TCsfDocument& document;
    IDesktop& desktop;
    QWidget& window;
    QAbstractItemView& lstItems;
    TEntryFilter& items;
    TEntryEditor& editor;
    std::function<void(const std::function<void()>&)> guard;
    TfrmInsert* frmInsert = nullptr;
    bool movingByCommand = false; // the program, not the user, moves the current line
    TCommands commands{};
};

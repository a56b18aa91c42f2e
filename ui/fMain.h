// The main window: builds the controls and menus and wires them to the
// document it shows. The table, its origin and its undo stack live in the
// document; the boxes in the entry editor; the list is a view of the review.
// The commands live in action handlers: the file and exchange commands in
// TFileActions, the entry commands in TEntryActions, Find and Replace in
// TFindActions, the review's in TReviewActions; the window keeps the reference and help commands
// and the view routines the handlers call.
#pragma once

#include "FileActions.h"

#include <QMainWindow>
#include <functional>

class IDesktop;
class TCSF;
class TCsfDocument;
class TReadReport;
class TEntryActions;
class TFindActions;
class TEntryEditor;
class TEntryFilter;
class TKeyboardActions;
class TLanguageActions;
class TListPane;
class THotkeysPane;
class TProblemsPane;
class TReview;
class TReviewActions;
class TStatusStrip;
class TSuggestionsPane;
class TSpelling;
class TfrmInsert;
class TfrmNew;
class TfrmSearch;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class TEntryView;
class QMenu;
class QSplitter;
class QToolBar;

class TfrmMain : public QMainWindow, private IFileView {
    Q_OBJECT

public:
    explicit TfrmMain(IDesktop& desktop);
    ~TfrmMain() override;

    // The dialogs are created after the window and kept for the run.
    void SetDialogs(TfrmInsert* insert, TfrmNew* newTable, TfrmSearch* search);
    // Opens the table named as the first command-line argument.
    void OpenStartupFile(const QStringList& arguments);

    TCsfDocument& Document() { return *document; }
    const TReview& Review() const { return *review; }
    const TCSF& Table() const;
    // True when the table or the boxes hold changes that were not saved.
    bool HasUnsavedChanges() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Commands, named as the users' guide names them.
    void mnuViewOpenReferenceClick();
    void mnuViewCloseReferenceClick();
    void mnuViewWrapClick();
    void mnuViewPreviewClick();
    void mnuViewHotkeysClick();
    void mnuHelpAboutClick();
    void mnuHelpContactMeClick();
    void mnuHelpReadMeClick();

    // Window building.
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    QWidget* CreateLeftPane();
    void CreateProblemsPane();
    void FitProblemsPane();
    void CreateHotkeysPane();
    void GoToEntry(int position);
    void ApplyFilter();
    void ShowReview();
    // The reference's panel in the status strip and Close Reference.
    void ShowReferenceState();
    bool OpenReferenceFile(const QString& path, TReadReport& report, QString& name);
    bool OpenReferenceEntry(const QString& path, const TBIG& archive, TReadReport& report,
                            QString& name);
    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TfrmMain::*command)());
    void WireDocument();
    // The size, place and state of the window and its docks, and the
    // splitter, as the last run left them; at a first start two thirds of
    // the screen, centred (fMainState).
    void RestoreWindowState();
    void SaveWindowState() const;
    // A file dragged over a box that takes dropped text opens as one dropped
    // on the window.
    void TakeFileDrops();
    bool FileDropEvent(QObject* watched, QEvent* event);

    // The view routines the file commands call (IFileView).
    void ResetView() override;
    void PresentTable() override;
    void SetTitle(const QString& name) override;
    void UpdateTitle() override;
    void UpdateStatusPanels() override;
    void ShowMessage(const QString& text) override;
    void SetDocumentCommandsEnabled(bool enabled);
    void UpdateBoxesEnabled();
    // Runs a command; an error ends it with an error box.
    void Guarded(const std::function<void()>& command);

    IDesktop& desktop;
    TCsfDocument* document;
    TReview* review;
    QString title;         // the file or entry named in the title; empty without a table
    int problemsShown = 0; // the problems the last summary counted
    bool tableOpen = false;

    // Controls, named as the users' guide names them.
    QToolBar* tbToolbar;
    TEntryView* lstItems;
    TListPane* pnlLeft;
    TEntryFilter* items;
    TProblemsPane* dckProblems;
    THotkeysPane* dckHotkeys;
    TReviewActions* reviewActions;
    QSplitter* sSplitter;
    TEntryEditor* editor;
    TEntryActions* actions;
    TFindActions* findActions;
    TFileActions* fileActions;
    TKeyboardActions* keyboard;
    TLanguageActions* languages;
    TStatusStrip* pnlStatus;
    TSuggestionsPane* pnlSuggestions;
    TSpelling* spelling;
    QMenu* mnuPopup;

    QAction *mnuViewOpenReference, *mnuViewCloseReference, *mnuViewProblems, *mnuViewWrap,
        *mnuViewPreview;
    QAction* mnuViewHotkeys;
    QAction *mnuHelpContactMe, *mnuHelpReadMe, *mnuHelpAbout;
};

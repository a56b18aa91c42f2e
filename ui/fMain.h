// The main window: owns the table, the archive index and the INI document
// for the whole run, and runs every command.
#pragma once

#include "mBIG.h"
#include "mCSF.h"
#include "mSearch.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>

class IDesktop;
class TEntryList;
class TfrmInsert;
class TfrmNew;
class TfrmSearch;
class TNameEdit;
class TValueEdit;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabBar;
class QToolBar;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(IDesktop& desktop);
    ~TfrmMain() override;

    // The dialogs are created after the window and kept for the run.
    void SetDialogs(TfrmInsert* insert, TfrmNew* newTable, TfrmSearch* search);
    // Opens the table named as the first command-line argument.
    void OpenStartupFile(const QStringList& arguments);

    TCSF CSF;
    TBIG BIG;

    // Editor state.
    QString currentFileName;
    int lastShownIndex = -1; // the list line the boxes show; -1 when they show none
    // Where Find Next goes on: right after the last match, while the current
    // line is still its line and the search is the same.
    struct FindResume {
        int line = -1;
        QByteArray name; // the line's text then, so that moved lines do not count
        int offset = 0;
        mSearch::TSearchOptions options;
    } findResume;

    // Controls, named as the users' guide names them.
    QToolBar* tbToolbar;
    QWidget* Panel1;
    QWidget* pnlList;
    QListView* lstItems;
    TEntryList* items;
    QTabBar* tTabs;
    QWidget* pnlFind;
    QLineEdit* txtFind;
    QListWidget* lstFind;
    QSplitter* sSplitter;
    QLabel* lblName;
    TNameEdit* txtName;
    QLabel* lblValue;
    TValueEdit* txtMain;
    QWidget* pnlStatus;
    QStatusBar* sbHint;
    QLabel* pnlLangID;
    QLabel* pnlCount;
    QMenu* mnuPopup;

    QAction *mnuFileNew, *mnuFileOpen, *mnuFileClose, *mnuFileSave, *mnuFileSaveAs;
    QAction *mnuFileImportFromBIG, *mnuFileImportFromINI, *mnuFileExportToINI, *mnuFileExit;
    QAction *mnuActionInsert, *mnuActionDelete, *mnuActionFind, *mnuActionFindNext;
    QAction *mnuHelpContactMe, *mnuHelpReadMe, *mnuHelpAbout;
    QAction *mnuPopupInsert, *mnuPopupDelete;
    QAction *tbbNew, *tbbOpen, *tbbSave, *tbbInsert, *tbbDelete, *tbbFind, *tbbFindNext, *ttbAbout;

    static QString LanguageName(qint32 code);
    // True when the table or the boxes hold changes that were not saved.
    bool HasUnsavedChanges() const;

    // Commands.
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void mnuFileCloseClick();
    void mnuFileSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileExitClick();
    void mnuActionInsertClick();
    void mnuActionDeleteClick();
    void lstItemsClick();
    void mnuActionFindClick();
    void mnuActionFindNextClick();
    void mnuFileImportClick();
    void mnuFileImportFromINIClick();
    void mnuFileExportToINIClick();
    void mnuHelpAboutClick();
    void mnuHelpContactMeClick();
    void mnuHelpReadMeClick();
    void txtFindChange();
    void lstFindClick();
    void tTabsChange(int index);
    void SearchEntries(const mSearch::TSearchOptions& options);

    static const QString AboutText;
    static const QString ContactAddress;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Window building.
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    QWidget* CreateLeftPane();
    QWidget* CreateEditorPane();
    QWidget* CreateStatusStrip();
    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TfrmMain::*command)());

    // Shared routines.
    void Reset();
    void EnableDocumentCommands();
    void DisableDocumentCommands();
    void SetDocumentCommandsEnabled(bool enabled);
    void PresentTable();
    void ShowCurrentEntry();
    void ShowNoEntry();
    void UpdateStatusPanels();
    void SetTitle(const QString& name);
    int CurrentLine() const;
    void SelectLine(int row);
    void RememberFileOnDisk();
    bool FileChangedOnDisk() const;
    bool CommitBoxes();
    bool RefuseBoxes(int line, const QString& why);
    bool LoadTable(const QString& path, qint64 offset, qint64 size = -1);
    void OpenLoadedTable(const QString& path);
    void SelectMatch(const mSearch::TSearchMatch& match);
    bool SaveAsTable();
    bool SaveTableFirst();
    bool MaySetTableAside();
    QString ChooseFileToLoad(const QString& filter);
    void TableSaved();
    // Runs a command; an input/output error ends it with an error box.
    void Guarded(const std::function<void()>& command);

    IDesktop& desktop;
    TfrmInsert* frmInsert = nullptr;
    TfrmNew* frmNew = nullptr;
    TfrmSearch* frmSearch = nullptr;
    bool tableModified = false;
    struct {
        qint64 size = -1;
        QDateTime time;
    } fileOnDisk; // the saved file as it was when read or written here
    bool movingByCommand = false;
};

// The main window: builds the controls and menus and wires them to the
// document it shows. The table, its origin and its undo stack live in the
// document; the boxes in the entry editor; the list is a view of the document.
#pragma once

#include "mBIG.h"
#include "mFormats.h"
#include "mTableFiles.h"

#include <QMainWindow>
#include <functional>

class IDesktop;
class TCSF;
class TCsfDocument;
class TMarks;
class TReadReport;
class TEntryActions;
class TEntryEditor;
class TEntryFilter;
class TListPane;
class TProblemsPane;
class TReview;
class TReviewActions;
class TStatusStrip;
class TfrmInsert;
class TfrmNew;
class TfrmSearch;
class QAction;
class QListView;
class QMenu;
class QSplitter;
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

    TCsfDocument& Document() { return *document; }
    const TReview& Review() const { return *review; }
    const TCSF& Table() const;
    // True when the table or the boxes hold changes that were not saved.
    bool HasUnsavedChanges() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Commands, named as the users' guide names them.
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void mnuFileCloseClick();
    void mnuFileSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileExitClick();
    void mnuFileImportClick();
    void mnuFileImportFromINIClick();
    void mnuFileExportToINIClick();
    void mnuViewOpenReferenceClick();
    void mnuViewCloseReferenceClick();
    void mnuFileImportFromPOClick();
    void mnuFileImportFromCSVClick();
    void mnuFileExportToPOClick();
    void mnuFileExportToCSVClick();
    void mnuHelpAboutClick();
    void mnuHelpContactMeClick();
    void mnuHelpReadMeClick();

    // Window building.
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    QWidget* CreateLeftPane();
    void CreateProblemsPane();
    void GoToEntry(int position);
    void ApplyFilter();
    void ShowReview();
    bool OpenReferenceFile(const QString& path, TReadReport& report, QString& name);
    bool OpenReferenceEntry(const QString& path, const TBIG& archive, TReadReport& report,
                            QString& name);
    void SaveTableAs(const QString& path, const TTableFormat& format);
    void ShowMarksError();
    void SaveMarks();
    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TfrmMain::*command)());
    void WireDocument();

    // Shared routines.
    void Reset();
    void ResetView();
    void SetDocumentCommandsEnabled(bool enabled);
    void PresentTable();
    void UpdateStatusPanels();
    void UpdateTitle();
    void SetTitle(const QString& name);
    // Reads the file at path in the format, or entry (1-based) of the archive
    // there in the format its name gives; the notes of the read into report.
    void LoadTable(const QString& path, int entry, const TTableFormat& format, TReadReport& report);
    // The notes of a read of the file, in an information box; none without notes.
    void ShowReadNotes(const QString& file, const TReadReport& report);
    int ChooseArchiveTable(const TBIG& archive, const QString& path);
    void OpenLoadedTable(const QString& path, const TTableFormat& format);
    bool SaveAsTable();
    bool SaveTableFirst();
    bool MaySetTableAside();
    QString ChooseFileToLoad(const QString& filter);
    // The format the dialog's chosen filter names when that opens as a
    // document, else the one the file's name opens in.
    const TTableFormat& ChosenTableFormat(const QString& path) const;
    // Asks before the table is written in a format that cannot hold all of
    // it; true when nothing is lost or the user accepts the simplification.
    bool MayWriteAs(const TTableFormat& format);
    // Asks for a file and writes the table in the format to it.
    void ExportAs(const TTableFormat& format);
    // Gives the table's entries the values read from a file, as one step, and
    // tells what the read left out and which labels the table lacks.
    void ImportValues(const QString& path, const mTableFiles::TValues& values);
    // The reference table the PO and CSV exports take their source texts
    // from, and its marks: none until the window opens a reference.
    // The open reference and its marks, for exports that carry them; null without one.
    const TCSF* ReferenceTable() const;
    const TMarks* ReferenceMarks() const;
    // Runs a command; an error ends it with an error box.
    void Guarded(const std::function<void()>& command);

    IDesktop& desktop;
    TCsfDocument* document;
    TReview* review;
    TBIG BIG;
    TfrmNew* frmNew = nullptr;
    QString title; // the file or entry named in the title; empty without a table

    // Controls, named as the users' guide names them.
    QToolBar* tbToolbar;
    QListView* lstItems;
    TListPane* pnlLeft;
    TEntryFilter* items;
    TProblemsPane* dckProblems;
    TReviewActions* reviewActions;
    QSplitter* sSplitter;
    TEntryEditor* editor;
    TEntryActions* actions;
    TStatusStrip* pnlStatus;
    QMenu* mnuPopup;

    QAction *mnuFileNew, *mnuFileOpen, *mnuFileClose, *mnuFileSave, *mnuFileSaveAs;
    QAction *mnuFileImportFromBIG, *mnuFileImportFromINI, *mnuFileExportToINI, *mnuFileExit;
    QAction *mnuViewOpenReference, *mnuViewCloseReference, *mnuViewProblems;
    QAction *mnuFileImportFromPO, *mnuFileImportFromCSV, *mnuFileExportToPO, *mnuFileExportToCSV;
    QAction *mnuHelpContactMe, *mnuHelpReadMe, *mnuHelpAbout;
};

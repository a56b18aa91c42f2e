// The file and exchange commands: New, Open, Close, Save, Save As, Exit, the
// imports from an archive, INI, PO and CSV files and the exports to INI, PO
// and CSV files, with the question before unsaved changes would be dropped.
// They run the shared use cases (the document, mTableFiles) and ask and tell
// the user through the desktop; the window puts the actions in its menus and
// shows what a command did through its view routines (IFileView).
#pragma once

#include "mBIG.h"

#include <QObject>
#include <QString>
#include <functional>

class IDesktop;
class QAction;
class QMenu;
class QWidget;
class TCSF;
class TCsfDocument;
class TEntryActions;
class TEntryEditor;
class TMarks;
class TReadReport;
class TReview;
class TTableFormat;
class TfrmNew;
struct TRecentFile;
namespace mTableFiles {
struct TValues;
}

// What the file commands ask of the window.
class IFileView {
public:
    virtual ~IFileView() = default;
    // The window as for a table just read, or none: nothing shown, searched
    // or filtered, the table's commands off.
    virtual void ResetView() = 0;
    // The table just read shown: its commands on, its first line current.
    virtual void PresentTable() = 0;
    // The file or entry the title names; empty without a table.
    virtual void SetTitle(const QString& name) = 0;
    virtual void UpdateTitle() = 0;
    virtual void UpdateStatusPanels() = 0;
    // What a command did, in the status strip ("Saved 6,707 labels to
    // generals.csf").
    virtual void ShowMessage(const QString& text) = 0;
};

// The only table of the archive, or the one the user picks among several;
// 0 when the user cancels.
int ChooseArchiveTable(IDesktop& desktop, QWidget* owner, const TBIG& archive, const QString& path);
// The notes of a read of the file, in an information box; none without notes.
void ShowReadNotes(IDesktop& desktop, QWidget* owner, const QString& file,
                   const TReadReport& report);

class TFileActions : public QObject {
    Q_OBJECT

public:
    // guard runs a command and reports its errors to the user.
    TFileActions(TCsfDocument& document, TReview& review, IDesktop& desktop, QWidget& window,
                 IFileView& view, TEntryActions& actions, TEntryEditor& editor,
                 std::function<void(const std::function<void()>&)> guard);

    void SetNewDialog(TfrmNew* dialog) { frmNew = dialog; }

    // The actions, named as the users' guide names them.
    struct TCommands {
        QAction *mnuFileNew, *mnuFileOpen, *mnuFileClose, *mnuFileSave, *mnuFileSaveAs;
        QAction *mnuFileImportFromBIG, *mnuFileImportFromINI, *mnuFileImportFromPO;
        QAction *mnuFileImportFromCSV, *mnuFileExportToINI, *mnuFileExportToPO;
        QAction *mnuFileExportToCSV, *mnuFileExit;
    };
    const TCommands& Commands() const { return commands; }
    // File > Open Recent: the last tables opened or saved, and Clear.
    QMenu* RecentMenu() const { return mnuFileOpenRecent; }
    // Enables the commands a table allows.
    void SetEnabled(bool tableOpen);

    // Opens the .csf or .str file at path, in the format its name opens in.
    void OpenStartupFile(const QString& path);
    // Opens a file dropped on the window as Open would, an archive through
    // the chooser, after the question about unsaved changes.
    void OpenDropped(const QString& path);
    // True when the table or the boxes hold changes that were not saved.
    bool HasUnsavedChanges() const;
    // Asks before unsaved changes would be dropped. True when the caller may
    // go on: nothing was changed, the user saved, or chose to discard.
    bool MaySetTableAside();
    // Back to the state without a table.
    void Reset();
    // Tells why the marks of the table just read could not be loaded.
    void ShowMarksError();

private:
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void mnuFileCloseClick();
    void mnuFileSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileExitClick();
    void mnuFileImportClick();
    void mnuFileImportFromINIClick();
    void mnuFileExportToINIClick();
    void mnuFileImportFromPOClick();
    void mnuFileImportFromCSVClick();
    void mnuFileExportToPOClick();
    void mnuFileExportToCSVClick();

    void CreateActions();
    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TFileActions::*command)());
    const TCSF& Table() const;
    // Reads the file at path in the format, or entry (1-based) of the
    // archive there in the format its name gives; the notes of the read into
    // report. A file that is not a table leaves the window reset, the error
    // raised; any other error leaves it as it was.
    // A read that fails leaves the table shown as it was and raises an error
    // that names the file.
    void LoadTable(const QString& path, int entry, const TTableFormat& format, TReadReport& report);
    void OpenLoadedTable(const QString& path, const TTableFormat& format);
    // Opens the file as Open does; a file the chosen format cannot read is
    // read in the format its name gives, so the error speaks of that one.
    void OpenFile(const QString& path, const TTableFormat& format);
    // Opens a table of the archive, the chooser asking when it has several.
    void OpenArchive(const QString& path);
    void OpenArchiveEntry(const QString& path, int entry);
    void OpenRecent(const TRecentFile& recent);
    void UpdateRecentMenu();
    // Asks for a file to read in place of the table; empty when the user
    // keeps the table.
    QString ChooseFileToLoad(const QString& filter);
    bool SaveTableFirst();
    bool SaveAsTable();
    void SaveTableAs(const QString& path, const TTableFormat& format);
    void SaveMarks();
    // The format the dialog's chosen filter names when it opens as a
    // document, else the one the file's name opens in.
    const TTableFormat& ChosenTableFormat(const QString& path) const;
    // Asks before the table is written in a format that cannot hold all of
    // it; true when nothing is lost or the user accepts the simplification.
    bool MayWriteAs(const TTableFormat& format);
    // Asks before Save writes a .str file without the lines the table did
    // not take from it; true when there are none or the user says yes.
    bool MayLeaveOutSkippedLines();
    // The name with the format's extension added when it has none of its
    // extensions; empty when that names another file the user keeps.
    QString WithExtension(const QString& path, const TTableFormat& format);
    // "6,707 labels"
    QString LabelsText() const;
    // Asks for a file and writes the table in that format to it.
    void ExportAs(const TTableFormat& format);
    // Gives the table's entries the values read from a file, as one step,
    // and tells what the read left out and which labels the table lacks.
    void ImportValues(const QString& path, const mTableFiles::TValues& values);
    // The open reference and its marks, for exports that carry them; null
    // without one.
    const TCSF* ReferenceTable() const;
    const TMarks* ReferenceMarks() const;

    TCsfDocument& document;
    TReview& review;
    IDesktop& desktop;
    QWidget& window;
    IFileView& view;
    TEntryActions& actions;
    TEntryEditor& editor;
    std::function<void(const std::function<void()>&)> guard;
    TfrmNew* frmNew = nullptr;
    TBIG BIG;
    TCommands commands{};
    QMenu* mnuFileOpenRecent = nullptr;
    QAction* mnuFileOpenRecentClear = nullptr;
    // The losses the user accepted for this document, by format; asked
    // again once what would be lost changes.
    QString acceptedLosses;
};

// What the main window asks of the desktop: message boxes, file dialogs and
// the shell. Injected, so that tests can answer in place of the user.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

// A long operation shown to the user, who may stop it.
class IProgress {
public:
    virtual ~IProgress() = default;
    // How far it has come; false when the user asked to stop.
    virtual bool Advance(qint64 done, qint64 total) = 0;
};

class IDesktop {
public:
    enum class Answer { Save, Discard, Cancel };
    // An archive entry offered to the user: its full path and size.
    struct TArchiveEntry {
        QString name;
        qint64 size = 0;
    };

    virtual ~IDesktop() = default;
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    virtual void ShowInformation(QWidget* owner, const QString& text) = 0;
    // Asked before unsaved changes would be dropped.
    virtual Answer AskToSaveChanges(QWidget* owner) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& question) = 0;
    // A question with Yes, No and Cancel (Esc); empty for Cancel.
    virtual std::optional<bool> AskYesNoCancel(QWidget* owner, const QString& question) = 0;
    // A question with OK and Cancel (Esc); true for OK.
    virtual bool AskOkCancel(QWidget* owner, const QString& question) = 0;
    // The filter is a list of "description|patterns" pairs joined by "|".
    // Each returns an empty text when the user cancels.
    virtual QString OpenFileName(QWidget* owner, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* owner, const QString& fileName,
                                 const QString& filter) = 0;
    // Hands a link or a document to the program the system associates with
    // it; false when no program took it.
    virtual bool OpenWithShell(const QString& target) = 0;
    // Asks which of the archive's tables to open: its place in entries, or
    // -1 when the user cancels.
    virtual int ChooseArchiveEntry(QWidget* owner, const QString& archive,
                                   const QList<TArchiveEntry>& entries) = 0;
    // Shows an operation described by text once it takes longer than a
    // moment, until the progress is destroyed.
    virtual std::unique_ptr<IProgress> StartProgress(QWidget* owner, const QString& text) = 0;
    // The filter pair ("description|patterns") the last file dialog returned
    // its file with; empty when none was chosen.
    virtual QString ChosenFilter() const = 0;
    // Asked before a table is written in a format that cannot hold all of
    // it: what will be simplified, one line each. True to write all the same,
    // false for Cancel.
    virtual bool AcceptLosses(QWidget* owner, const QString& format, const QStringList& losses) = 0;
    // The file the window works on: a file dialog that has not returned a
    // file yet starts in its folder.
    virtual void StartDialogsNear(const QString& file) { (void)file; }
};

class QFileDialog;

// The real desktop: QMessageBox, QFileDialog and QDesktopServices. The two
// file dialogs are kept for the run, so each remembers the filter choice it
// last returned a file with; the folder each returned its last file from is
// kept in the settings store, for the next run too.
class QtDesktop : public IDesktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    void ShowError(QWidget* owner, const QString& text) override;
    void ShowInformation(QWidget* owner, const QString& text) override;
    Answer AskToSaveChanges(QWidget* owner) override;
    bool AskYesNo(QWidget* owner, const QString& question) override;
    std::optional<bool> AskYesNoCancel(QWidget* owner, const QString& question) override;
    bool AskOkCancel(QWidget* owner, const QString& question) override;
    QString OpenFileName(QWidget* owner, const QString& filter) override;
    QString SaveFileName(QWidget* owner, const QString& fileName, const QString& filter) override;
    bool OpenWithShell(const QString& target) override;
    int ChooseArchiveEntry(QWidget* owner, const QString& archive,
                           const QList<TArchiveEntry>& entries) override;
    std::unique_ptr<IProgress> StartProgress(QWidget* owner, const QString& text) override;
    QString ChosenFilter() const override { return chosenFilter; }
    bool AcceptLosses(QWidget* owner, const QString& format, const QStringList& losses) override;
    void StartDialogsNear(const QString& file) override;

private:
    struct KeptDialog;
    KeptDialog* dOpen;
    KeptDialog* dSave;
    QString chosenFilter;
    QString documentFolder;
};

// "Generals .CSF Files (*.csf)|*.csf|All Files (*.*)|*.*" as Qt name filters.
QStringList NameFilters(const QString& filter);
// Its pairs: "Generals .CSF Files (*.csf)|*.csf", "All Files (*.*)|*.*".
QStringList FilterPairs(const QString& filter);

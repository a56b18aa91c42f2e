// What the main window asks of the desktop: message boxes, file dialogs and
// the shell. Injected, so that tests can answer in place of the user.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class IDesktop {
public:
    enum class Answer { Save, Discard, Cancel };

    virtual ~IDesktop() = default;
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    virtual void ShowInformation(QWidget* owner, const QString& text) = 0;
    // Asked before unsaved changes would be dropped.
    virtual Answer AskToSaveChanges(QWidget* owner) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& question) = 0;
    // The filter is a list of "description|patterns" pairs joined by "|".
    // Each returns an empty text when the user cancels.
    virtual QString OpenFileName(QWidget* owner, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* owner, const QString& fileName,
                                 const QString& filter) = 0;
    // Hands a link or a document to the program the system associates with it.
    virtual void OpenWithShell(const QString& target) = 0;
    // The filter pair (from 0) the last file dialog returned its file with;
    // -1 when none was chosen.
    virtual int ChosenFilter() const = 0;
    // Asked before a table is written in a format that cannot hold all of
    // it: what will be simplified, one line each. True to write all the same,
    // false for Cancel.
    virtual bool AcceptLosses(QWidget* owner, const QString& format, const QStringList& losses) = 0;
};

class QFileDialog;

// The real desktop: QMessageBox, QFileDialog and QDesktopServices. The two
// file dialogs are kept for the run, so each remembers its folder and the
// filter choice it last returned a file with.
class QtDesktop : public IDesktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    void ShowError(QWidget* owner, const QString& text) override;
    void ShowInformation(QWidget* owner, const QString& text) override;
    Answer AskToSaveChanges(QWidget* owner) override;
    bool AskYesNo(QWidget* owner, const QString& question) override;
    QString OpenFileName(QWidget* owner, const QString& filter) override;
    QString SaveFileName(QWidget* owner, const QString& fileName, const QString& filter) override;
    void OpenWithShell(const QString& target) override;
    int ChosenFilter() const override { return chosenFilter; }
    bool AcceptLosses(QWidget* owner, const QString& format, const QStringList& losses) override;

private:
    struct KeptDialog;
    KeptDialog* dOpen;
    KeptDialog* dSave;
    int chosenFilter = -1;
};

// "Generals .CSF Files (*.csf)|*.csf|All Files (*.*)|*.*" as Qt name filters.
QStringList NameFilters(const QString& filter);

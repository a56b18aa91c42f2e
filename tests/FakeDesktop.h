// Answers the main window's questions in place of the user, and records
// what it was shown.
#pragma once

#include "Desktop.h"

#include <QStringList>

class FakeDesktop : public IDesktop {
public:
    QStringList errors;
    QStringList informations;
    QList<Answer> answers; // for the unsaved-changes question, in turn
    QStringList openNames; // returned by the open dialog, in turn; empty: cancelled
    QStringList saveNames; // returned by the save dialog, in turn; empty: cancelled
    QStringList filters;   // every filter a file dialog was given
    QStringList suggested; // every file name the save dialog was given
    QStringList shell;     // every target handed to the shell
    QStringList asked;     // every yes/no question
    QList<bool> yesNo;     // the answers to them, in turn; none left: No
    // The answers to the Yes/No/Cancel and OK/Cancel questions (also in
    // asked), in turn; empty or none left: Cancel.
    QList<std::optional<bool>> yesNoCancel;
    QList<bool> okCancel;
    int questions = 0;
    QList<int> chosen; // the places picked in the archive entry chooser; none left: cancel
    QList<QList<TArchiveEntry>> offered; // every list the chooser was shown
    QStringList progressTexts;           // every operation shown with its progress
    QList<qint64> reports;               // every amount done reported, in turn
    int stopAtReport = 0;                // the report answered with Cancel; 0: none
    QStringList chosenFilters; // the filter pair each file dialog returns with, in turn; none
                               // left: none
    QString chosenFilter;
    QStringList losses;       // the lines of every losses question, joined by "\n"
    QList<bool> acceptLosses; // the answers to it, in turn; none left: Cancel

    void ShowError(QWidget*, const QString& text) override { errors.append(text); }
    void ShowInformation(QWidget*, const QString& text) override { informations.append(text); }
    Answer AskToSaveChanges(QWidget*) override {
        ++questions;
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    bool AskYesNo(QWidget*, const QString& question) override {
        asked.append(question);
        return !yesNo.isEmpty() && yesNo.takeFirst();
    }
    std::optional<bool> AskYesNoCancel(QWidget*, const QString& question) override {
        asked.append(question);
        return yesNoCancel.isEmpty() ? std::nullopt : yesNoCancel.takeFirst();
    }
    bool AskOkCancel(QWidget*, const QString& question) override {
        asked.append(question);
        return !okCancel.isEmpty() && okCancel.takeFirst();
    }
    QString OpenFileName(QWidget*, const QString& filter) override {
        filters.append(filter);
        chosenFilter = chosenFilters.isEmpty() ? QString() : chosenFilters.takeFirst();
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString SaveFileName(QWidget*, const QString& fileName, const QString& filter) override {
        filters.append(filter);
        suggested.append(fileName);
        chosenFilter = chosenFilters.isEmpty() ? QString() : chosenFilters.takeFirst();
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    QString ChosenFilter() const override { return chosenFilter; }
    bool AcceptLosses(QWidget*, const QString& format, const QStringList& lines) override {
        losses.append(format + u'\n' + lines.join(u'\n'));
        return !acceptLosses.isEmpty() && acceptLosses.takeFirst();
    }
    bool shellOpens = true; // whether a program takes what is handed to the shell
    bool OpenWithShell(const QString& target) override {
        shell.append(target);
        return shellOpens;
    }
    int ChooseArchiveEntry(QWidget*, const QString&, const QList<TArchiveEntry>& entries) override {
        offered.append(entries);
        return chosen.isEmpty() ? -1 : chosen.takeFirst();
    }

    struct FakeProgress : IProgress {
        FakeDesktop& desktop;
        explicit FakeProgress(FakeDesktop& desktop) : desktop(desktop) {}
        bool Advance(qint64 done, qint64) override {
            desktop.reports.append(done);
            return desktop.reports.size() != desktop.stopAtReport;
        }
    };
    std::unique_ptr<IProgress> StartProgress(QWidget*, const QString& text) override {
        progressTexts.append(text);
        return std::make_unique<FakeProgress>(*this);
    }
};

// A desktop for the window benchmarks: no question is expected while the
// commands run, so none is answered, and an error ends the run.
#pragma once

#include "Desktop.h"

#include <memory>

class SilentDesktop : public IDesktop {
public:
    QString openFileName; // what Open dialogs return

    void ShowError(QWidget*, const QString& text) override {
        qFatal("error: %s", qPrintable(text));
    }
    void ShowInformation(QWidget*, const QString&) override {}
    Answer AskToSaveChanges(QWidget*) override { return Answer::Discard; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    QString OpenFileName(QWidget*, const QString&) override { return openFileName; }
    QString SaveFileName(QWidget*, const QString&, const QString&) override { return QString(); }
    void OpenWithShell(const QString&) override {}
    int ChosenFilter() const override { return -1; }
    bool AcceptLosses(QWidget*, const QString&, const QStringList&) override { return false; }
    int ChooseArchiveEntry(QWidget*, const QString&, const QList<TArchiveEntry>&) override {
        return 0;
    }
    std::unique_ptr<IProgress> StartProgress(QWidget*, const QString&) override {
        struct Unseen : IProgress {
            bool Advance(qint64, qint64) override { return true; }
        };
        return std::make_unique<Unseen>();
    }
};

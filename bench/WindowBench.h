// What the window benchmarks share: a desktop that answers nothing, the
// controls by name, and the timing of a command with its figures.
#pragma once

#include "Desktop.h"
#include "Settings.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

// The window's settings in a file of the run's own: a benchmark leaves the
// user's window state and recent files alone.
struct ScratchSettings {
    QTemporaryDir folder;
    ScratchSettings() { Settings::UseFile(folder.filePath(QStringLiteral("settings.ini"))); }
};

// No question is expected while the commands run, so none is answered, and
// an error ends the run.

class SilentDesktop : public IDesktop {
public:
    QString openFileName; // what Open dialogs return

    void ShowError(QWidget*, const QString& text) override {
        qFatal("error: %s", qPrintable(text));
    }
    void ShowInformation(QWidget*, const QString&) override {}
    Answer AskToSaveChanges(QWidget*) override { return Answer::Discard; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    std::optional<bool> AskYesNoCancel(QWidget*, const QString&) override { return false; }
    bool AskOkCancel(QWidget*, const QString&) override { return true; }
    QString OpenFileName(QWidget*, const QString&) override { return openFileName; }
    QString SaveFileName(QWidget*, const QString&, const QString&) override { return QString(); }
    bool OpenWithShell(const QString&) override { return true; }
    QString ChosenFilter() const override { return QString(); }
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

// A control of the window, by its object name.
// The window with its dialogs as the program's entry builds it, answered by
// the silent desktop.
struct TBenchWindow {
    SilentDesktop desktop;
    TfrmMain window{desktop};
    TfrmInsert frmInsert{desktop, &window};
    TfrmNew frmNew{&window};
    TfrmSearch frmSearch{&window};

    TBenchWindow() { window.SetDialogs(&frmInsert, &frmNew, &frmSearch); }
};

template <class T> T* Child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

// How long the command takes, with the painting of what it changed.
inline double Milliseconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// The median with the spread.
inline QString Figure(QList<double> times) {
    std::sort(times.begin(), times.end());
    return QString::asprintf("%9.2f ms  [%9.2f .. %9.2f]", times[times.size() / 2], times.first(),
                             times.last());
}

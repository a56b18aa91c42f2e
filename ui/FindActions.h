// The commands that look through the table and replace what they find:
// Find and Find Next, and Replace with its dialog's Find Next, Replace and
// Replace All. The window puts the actions in its menus and toolbar; the
// list and the boxes are the entry commands', reached through TEntryActions.
#pragma once

#include "mSearch.h"

#include <QObject>
#include <functional>

class IDesktop;
class QAction;
class QAbstractItemView;
class QWidget;
class TCSF;
class TCsfDocument;
class TEntryActions;
class TEntryEditor;
class TEntryFilter;
class TfrmReplace;
class TfrmSearch;

class TFindActions : public QObject {
    Q_OBJECT

public:
    // guard runs a command and reports its errors to the user; tell shows a
    // message in the status strip.
    TFindActions(TCsfDocument& document, IDesktop& desktop, QWidget& window,
                 QAbstractItemView& list, TEntryFilter& items, TEntryEditor& editor,
                 TEntryActions& entries, std::function<void(const std::function<void()>&)> guard,
                 std::function<void(const QString&)> tell);

    void SetDialog(TfrmSearch* search);
    struct TCommands {
        QAction *mnuActionFind, *mnuActionFindNext, *mnuActionReplace;
    };
    const TCommands& Commands() const { return commands; }
    void SetEnabled(bool enabled);
    // The next search starts at the beginning of the current line.
    void Forget() { resume.Forget(); }

private:
    void mnuActionFindClick();
    void mnuActionFindNextClick();
    void mnuActionReplaceClick();
    void cmdFindNextClick();
    void cmdReplaceClick();
    void cmdReplaceAllClick();

    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TFindActions::*command)(), const QKeySequence& keys);
    const TCSF& Table() const;
    bool Usable(const mSearch::TMatcher& matcher, const QString* replacement) const;
    bool MayReplace(mSearch::TSearchOptions& options, QString& replacement);
    bool Search(const mSearch::TSearchOptions& options);
    mSearch::TSearchMatch FindFrom(int current, mSearch::TLineSkip skip,
                                   const mSearch::TMatcher& matcher) const;
    void SelectMatch(const mSearch::TSearchMatch& match);
    bool ReplaceFound(const mSearch::TMatcher& matcher, const QString& replacement);
    QString NotFoundText(const mSearch::TSearchOptions& options) const;

    TCsfDocument& document;
    IDesktop& desktop;
    QWidget& window;
    QAbstractItemView& lstItems;
    TEntryFilter& items;
    TEntryEditor& editor;
    TEntryActions& entries;
    std::function<void(const std::function<void()>&)> guard;
    std::function<void(const QString&)> tell;
    TfrmSearch* frmSearch = nullptr;
    TfrmReplace* frmReplace;
    mSearch::TSearchOptions last; // the search Find Next repeats
    mSearch::TSearchResume resume;
    mSearch::TSearchMatch found; // the last match shown, while resume holds
    TCommands commands{};
};

// The languages of a .str file of several: View > Language (the one the
// table shows and edits), View > Reference Language (the one beside it, as
// a reference table), and the Languages panel with each one's progress.
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QActionGroup;
class QDockWidget;
class QListWidget;
class QMainWindow;
class QMenu;
class QTimer;
class TCsfDocument;
class TReview;

class TLanguageActions : public QObject {
    Q_OBJECT

public:
    // Before a language is shown, the boxes are stored (false: they stay);
    // after, goTo shows the entry that was shown.
    TLanguageActions(QMainWindow& window, TCsfDocument& document, TReview& review,
                     std::function<bool()> commitBoxes, std::function<int()> shownEntry,
                     std::function<void(int)> goTo);

    QMenu* LanguageMenu() const { return mnuViewLanguage; }
    QMenu* ReferenceMenu() const { return mnuViewReferenceLanguage; }
    QDockWidget* Panel() const { return dckLanguages; }
    // Shows language k, the entry shown kept.
    void ShowLanguage(int k);
    // Language k's texts as the reference.
    void UseReference(int k);

private:
    TCsfDocument& document;
    TReview& review;
    std::function<bool()> commitBoxes;
    std::function<int()> shownEntry;
    std::function<void(int)> goTo;
    QMenu* mnuViewLanguage;
    QMenu* mnuViewReferenceLanguage;
    QDockWidget* dckLanguages;
    QListWidget* lstLanguages;
    QTimer* progressLater;
    int referenceLanguage = -1;

    void Rebuild();
    void Check();
    void ShowProgress();
};

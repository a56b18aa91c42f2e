// The commands of the review against a reference: Next and Previous
// Untranslated, Mark as Translated and Add Missing Labels. The window puts
// them in its Action menu; they go through the entry actions to commit the
// boxes and move the current line.
#pragma once

#include <QObject>
#include <functional>

class IDesktop;
class QAction;
class QWidget;
class TEntryActions;
class TEntryEditor;
class TEntryFilter;
class TReview;

class TReviewActions : public QObject {
    Q_OBJECT

public:
    // tell shows a short message in the status strip.
    TReviewActions(TReview& review, IDesktop& desktop, QWidget& window, TEntryFilter& items,
                   TEntryEditor& editor, TEntryActions& actions,
                   std::function<void(const std::function<void()>&)> guard,
                   std::function<void(const QString&)> tell);

    // The actions, named as the users' guide names them.
    struct TCommands {
        QAction *mnuActionNextUntranslated, *mnuActionPreviousUntranslated;
        QAction *mnuActionMarkTranslated, *mnuActionAddMissing;
    };
    const TCommands& Commands() const { return commands; }
    // Enables the commands that a table and a reference allow.
    void SetEnabled(bool tableOpen);
    // The Mark as Translated check follows the entry shown.
    void FollowShownEntry();

    static QString WrappedDownMessage();
    static QString WrappedUpMessage();
    static QString NoneLeftMessage();

private:
    void mnuActionNextUntranslatedClick();
    void mnuActionPreviousUntranslatedClick();
    void mnuActionMarkTranslatedClick();
    void mnuActionAddMissingClick();

    QAction* MakeAction(const char* name, const QString& text, const QString& hint,
                        void (TReviewActions::*command)());
    void Jump(bool forwards);
    bool IsUnfinished(int row) const;

    TReview& review;
    IDesktop& desktop;
    QWidget& window;
    TEntryFilter& items;
    TEntryEditor& editor;
    TEntryActions& actions;
    std::function<void(const std::function<void()>&)> guard;
    std::function<void(const QString&)> tell;
    TCommands commands{};
    bool tableOpen = false;
};

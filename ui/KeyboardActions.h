// The keyboard's way through the window and the clipboard commands on the
// list. Enter or F2 on the list goes to the end of the value box; Esc in a
// box stores what was typed and goes back to the list; Ctrl+Enter stores it
// and shows the next line, the focus kept in the value box. Copy Name (Ctrl+C
// on the list) copies the highlighted names one a line, Copy Value the
// current line's value, Copy Reference to Value (Ctrl+B) puts the
// reference's text into the value box as an edit of the box.
#pragma once

#include <QObject>
#include <functional>

class QAbstractItemView;
class QAction;
class QWidget;
class TCsfDocument;
class TEntryActions;
class TEntryEditor;
class TEntryFilter;
class TReview;

class TKeyboardActions : public QObject {
    Q_OBJECT

public:
    TKeyboardActions(const TCsfDocument& document, const TReview& review, QWidget& window,
                     QAbstractItemView& list, TEntryFilter& items, TEntryEditor& editor,
                     TEntryActions& actions,
                     std::function<void(const std::function<void()>&)> guard);

    struct TCommands {
        QAction *mnuPopupCopyName, *mnuPopupCopyValue, *mnuActionCopyReference;
    };
    const TCommands& Commands() const { return commands; }
    void SetEnabled(bool enabled);
    // Copy Reference to Value follows the entry shown and the reference.
    void FollowShownEntry();
    // Tab and Shift+Tab: list, value, name, reference, then the filter boxes.
    void SetTabOrder(const QList<QWidget*>& after);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mnuPopupCopyNameClick();
    void mnuPopupCopyValueClick();
    void mnuActionCopyReferenceClick();
    void EditValue();
    void BackToList();
    void StoreAndNext();
    QString NameOfLine(int row) const;

    const TCsfDocument& document;
    const TReview& review;
    QAbstractItemView& lstItems;
    TEntryFilter& items;
    TEntryEditor& editor;
    TEntryActions& actions;
    std::function<void(const std::function<void()>&)> guard;
    bool enabled = false;
    TCommands commands{};
};

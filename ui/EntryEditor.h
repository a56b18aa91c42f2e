// The editor pane: the name and value boxes of the entry the list shows,
// and the commit that turns what was typed into document commands. With a
// reference open, the reference's text of the label stands above the value,
// and the problems of what the value box holds below it, as the user types;
// when asked, the Game Preview shows under it what the game would show.
#pragma once

#include <QWidget>

class IDesktop;
class QLabel;
class TCsfDocument;
class TGamePreview;
class TReview;
struct TReviewChange;
class TNameEdit;
class TValueEdit;
class QLineEdit;
class QPlainTextEdit;

class TEntryEditor : public QWidget {
    Q_OBJECT

public:
    TEntryEditor(TCsfDocument& document, const TReview& review, IDesktop& desktop,
                 QWidget* parent = nullptr);

    // Shows entry position (1-based) in the boxes; nothing changes in it.
    void Show(int position);
    // Shows a label only the reference has, reference entry
    // referencePosition; a value typed for it adds the label to the table.
    void ShowMissing(int referencePosition);
    // The missing label shown; 0 when none.
    int ShownMissing() const { return shownMissing; }
    // Empty boxes with no entry behind them take no typing.
    void ShowNone();
    // The entry shown; 0 when none.
    int Shown() const { return shown; }
    // True when the boxes hold text the user typed that the entry has not.
    bool HasTypedChanges() const;
    // Stores what was typed in the entry shown, a rename and a value edit
    // each as a document command. False, with an error box and the typed
    // texts kept, when the name is refused (empty, or held by another entry).
    bool Commit();

    // Long lines wrap at the boxes' width, or scroll sideways.
    void SetWrap(bool wrap);
    // Shows or hides the Game Preview, which follows every keystroke while shown.
    void SetPreviewShown(bool shown);
    // True when the entry shown has a text in the reference.
    bool CanCopyReference() const;
    // Puts the reference's text into the value box in place of its text.
    void CopyReference();
    // Puts text into the value box in place of its text and stores it: one
    // step on the document's stack. False when the boxes take no typing or
    // the commit is refused.
    bool TakeText(const QString& text);

    QLineEdit* NameBox() const;
    QPlainTextEdit* ValueBox() const;

signals:
    // The user typed in a box.
    void Typed();

private:
    TCsfDocument& document;
    const TReview& review;
    IDesktop& desktop;
    QLabel* lblName;
    TNameEdit* txtName;
    QLabel* lblReference;
    QPlainTextEdit* txtReference;
    QLabel* lblContext;
    QLabel* lblValue;
    TValueEdit* txtMain;
    QLabel* lblProblems;
    QLabel* lblPreview;
    TGamePreview* txtPreview;
    bool previewShown = false;
    int shown = 0;
    int shownMissing = 0;

    void Follow(const TReviewChange& change);
    void FollowRemoved(const QList<int>& removed);
    bool Refuse(const QString& why);
    bool CommitMissing();
    void ShowReference();
    void ShowContext();
    void ShowProblems();
    void ShowPreview();
};

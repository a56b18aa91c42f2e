/*
 * Builds the editor pane and keeps its boxes in step with the document and the review. Show,
 * ShowMissing and ShowNone choose what stands behind the boxes: a table entry (shown), a label
 * only the reference has (shownMissing), or nothing. Each keeps at most one of the two nonzero,
 * and each then refreshes the context, the reference text, the problems and the preview. Commit
 * turns typed text into the document's Rename, ChangeValue or Insert calls, refusing an empty or
 * duplicate name with an error box. Follow reacts to review changes by shifting shown as entries
 * come and go, so the boxes stay on the same entry.
 */
#include "EntryEditor.h"

#include "Desktop.h"
#include "GamePreview.h"
#include "Widgets.h"
#include "mDocument.h"
#include "mGamePreview.h"
#include "mGlobal.h"
#include "mReview.h"

#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Names are held as Latin-1 bytes, so characters outside Latin-1 do not survive this conversion.
QByteArray NameBoxText(const QLineEdit* box) {
    return box->text().toLatin1();
}

} // namespace

TEntryEditor::TEntryEditor(TCsfDocument& document, const TReview& review, IDesktop& desktop,
                           QWidget* parent)
    : QWidget(parent), document(document), review(review), desktop(desktop) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 6, 7);
    layout->setSpacing(0);
    lblName = new QLabel(QStringLiteral("Name:"));
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new TNameEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblContext = new QLabel;
    lblContext->setObjectName(QStringLiteral("lblContext"));
    lblContext->setWordWrap(true);
    lblContext->setTextFormat(Qt::PlainText);
    lblContext->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblContext->setStatusTip(QStringLiteral("What the file's comments say this text is for"));
    // Stays hidden until ShowContext finds a context for the entry shown.
    lblContext->hide();
    lblValue = new QLabel(QStringLiteral("Value:"));
    lblValue->setObjectName(QStringLiteral("lblValue"));
    txtMain = new TValueEdit(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setStatusTip(
        QStringLiteral("The text of this label. Esc: back to the list; Ctrl+Enter: store and "
                       "go to the next line; %1: type a tab character")
            .arg(TValueEdit::TabKey.toString(QKeySequence::NativeText)));
    lblReference = new QLabel(QStringLiteral("Reference:"));
    lblReference->setObjectName(QStringLiteral("lblReference"));
    txtReference = new QPlainTextEdit(this);
    txtReference->setObjectName(QStringLiteral("txtReference"));
    txtReference->setReadOnly(true);
    // A cursor shows where Tab has put the focus; the keys select to copy.
    txtReference->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                          Qt::TextSelectableByKeyboard);
    txtReference->setTabChangesFocus(true);
    txtReference->setStatusTip(QStringLiteral("The reference's text of this label"));
    // The Base colour is set to the window colour so the read-only reference box looks unlike the
    // editable value box.
    QPalette readOnly = txtReference->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    txtReference->setPalette(readOnly);
    lblProblems = new QLabel;
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    lblProblems->setWordWrap(true);
    lblProblems->setTextFormat(Qt::PlainText);
    lblProblems->setStyleSheet(QStringLiteral("color: #b34700;"));
    lblPreview = new QLabel(QStringLiteral("Game Preview:"));
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    txtPreview = new TGamePreview(this);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    // Hidden until SetPreviewShown(true); ShowPreview does nothing while previewShown is false.
    lblPreview->setVisible(false);
    txtPreview->setVisible(false);
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addSpacing(11);
    layout->addWidget(lblReference);
    // The reference and value boxes both stretch by 1, so they share the spare height equally.
    layout->addWidget(txtReference, 1);
    layout->addSpacing(6);
    layout->addWidget(lblContext);
    layout->addWidget(lblValue);
    layout->addWidget(txtMain, 1);
    layout->addWidget(lblPreview);
    layout->addWidget(txtPreview);
    layout->addWidget(lblProblems);
    // Sets the reference box's visibility from the review, and through ShowProblems hides the
    // empty problems label.
    ShowReference();
    SetWrap(true);
    // textEdited fires only for the user's edits, not for setText, so Show's filling of the name
    // box never emits Typed.
    connect(txtName, &QLineEdit::textEdited, this, &TEntryEditor::Typed);
    connect(&review, &TReview::Changed, this, &TEntryEditor::Follow);
    // contentsChange also fires when Show or ShowNone fill or clear the box, so the preview
    // follows every change, while Typed and the problem check need the document's modified flag.
    connect(txtMain->document(), &QTextDocument::contentsChange, this, [this] {
        if (txtMain->document()->isModified()) {
            emit Typed();
            ShowProblems();
        }
        ShowPreview();
    });
}

// The entry shown keeps its place as entries come and go; another entry's
// edit can change this one's problems (a name shared).
void TEntryEditor::Follow(const TReviewChange& change) {
    using TKind = TReviewChange::TKind;
    // A new reference drops a shown missing label, which is numbered in the reference, while a
    // table entry stays and has its reference text looked up again.
    switch (change.kind) {
    case TKind::TableReset:
        return ShowNone();
    case TKind::Removed:
        return FollowRemoved(change.positions);
    case TKind::Inserted:
        for (int p : change.positions)
            shown += shown > 0 && p <= shown ? 1 : 0;
        return;
    case TKind::Reference:
        if (shownMissing > 0)
            return ShowNone();
        return ShowReference();
    case TKind::Summary:
        return ShowProblems();
    case TKind::EntryChanged:
    case TKind::EntriesChanged:
    case TKind::Restated:
        return;
    }
}

// If the entry shown is removed, the boxes are emptied. Otherwise shown drops by the count removed
// before it, judged on the old numbering: with shown 7 and removals {2, 4, 9}, it becomes 5.
void TEntryEditor::FollowRemoved(const QList<int>& removed) {
    int before = 0;
    for (int p : removed) {
        if (p == shown)
            return ShowNone();
        before += p < shown ? 1 : 0;
    }
    shown -= shown > 0 ? before : 0;
}

void TEntryEditor::SetWrap(bool wrap) {
    const auto mode = wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    txtMain->setLineWrapMode(mode);
    txtReference->setLineWrapMode(mode);
    txtPreview->setLineWrapMode(mode);
}

void TEntryEditor::SetPreviewShown(bool shown) {
    previewShown = shown;
    lblPreview->setVisible(shown);
    txtPreview->setVisible(shown);
    ShowPreview();
}

// What the game shows for the label: its text as the value box holds it; a
// label only the reference has is missing from the table until a value is
// typed for it.
void TEntryEditor::ShowPreview() {
    if (!previewShown)
        return;
    const QString value = BoxValue(txtMain);
    // A missing label with an empty box previews as the game shows an absent label. Typed text
    // previews as text, and with nothing shown the preview is emptied.
    if (shownMissing > 0 && value.isEmpty())
        txtPreview->Show(mGamePreview::OfMissing(review.Reference().NameView(shownMissing)));
    else if (shown > 0 || shownMissing > 0)
        txtPreview->Show(mGamePreview::OfText(value));
    else
        txtPreview->Show({});
}

bool TEntryEditor::CanCopyReference() const {
    // A missing label always has reference text, while a table entry needs an open reference and a
    // matching reference entry.
    return shownMissing > 0 ||
           (shown > 0 && review.HasReference() && review.ReferenceOf(shown) > 0);
}

// One edit of the box, which its own Undo takes back; stored as any typing is.
void TEntryEditor::CopyReference() {
    // The box is read-only after ShowNone, so nothing is put in with no entry behind it.
    if (!CanCopyReference() || txtMain->isReadOnly())
        return;
    const int r = shownMissing > 0 ? shownMissing : review.ReferenceOf(shown);
    QTextCursor cursor(txtMain->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // Replacing the whole text marks the box's document modified, so the contentsChange handler
    // emits Typed and a later Commit stores it.
    cursor.insertText(review.Reference().Value(r));
    cursor.endEditBlock();
    txtMain->setTextCursor(cursor);
}

bool TEntryEditor::TakeText(const QString& text) {
    // With a missing label shown, an empty text commits nothing and returns true, and a nonempty
    // one adds the label through CommitMissing.
    if (txtMain->isReadOnly() || (shown == 0 && shownMissing == 0))
        return false;
    QTextCursor cursor(txtMain->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    txtMain->setTextCursor(cursor);
    // A refused name returns false with the new text left in the box.
    return Commit();
}

QLineEdit* TEntryEditor::NameBox() const {
    return txtName;
}

QPlainTextEdit* TEntryEditor::ValueBox() const {
    return txtMain;
}

void TEntryEditor::Show(int position) {
    // shown is set first because the refreshes below read it.
    shown = position;
    shownMissing = 0;
    const TCSF& table = document.Table();
    ShowValue(txtMain, table.Value(position));
    txtName->setText(QString::fromLatin1(table.GetName(position)));
    // Clearing both modified flags makes HasTypedChanges and Commit see no typing, so merely
    // showing an entry stores nothing.
    txtName->setModified(false);
    txtMain->document()->setModified(false);
    txtName->setReadOnly(false);
    txtMain->setReadOnly(false);
    ShowContext();
    ShowReference();
    ShowPreview();
}

// The file's "// context:" comments of the label, read only.
void TEntryEditor::ShowContext() {
    // Only table entries have a context; missing labels and an empty pane hide the label.
    const QString context = shown > 0 ? document.ContextOf(shown) : QString();
    lblContext->setText(QStringLiteral("Context: ") + context);
    lblContext->setVisible(!context.isEmpty());
}

void TEntryEditor::ShowMissing(int referencePosition) {
    shown = 0;
    shownMissing = referencePosition;
    // The value starts empty, and CommitMissing stores nothing until text is typed.
    txtMain->clear();
    txtName->setText(QString::fromLatin1(review.Reference().GetName(referencePosition)));
    txtName->setModified(false);
    txtMain->document()->setModified(false);
    txtName->setReadOnly(true); // the label is the reference's
    txtMain->setReadOnly(false);
    ShowContext();
    ShowReference();
    ShowPreview();
}

void TEntryEditor::ShowNone() {
    shown = 0;
    shownMissing = 0;
    txtName->clear();
    txtMain->clear();
    // Both boxes become read-only, so TakeText and CopyReference refuse while nothing is shown.
    txtName->setReadOnly(true);
    txtMain->setReadOnly(true);
    ShowContext();
    ShowReference();
    ShowPreview();
}

// The reference's text in the value box's line-break form.
void TEntryEditor::ShowReference() {
    const bool open = review.HasReference();
    lblReference->setVisible(open);
    txtReference->setVisible(open);
    // r is the missing label's own reference position, the reference match of the entry shown, or
    // 0 when there is no reference text.
    const int r =
        shownMissing > 0 ? shownMissing : (open && shown > 0 ? review.ReferenceOf(shown) : 0);
    if (r > 0)
        ShowValue(txtReference, review.Reference().Value(r));
    else if (open && shown > 0)
        txtReference->setPlainText(QStringLiteral("(not in the reference)"));
    else
        txtReference->clear();
    QFont font = txtReference->font();
    // Italics set the note and the empty box apart from real reference text.
    font.setItalic(r == 0);
    txtReference->setFont(font);
    ShowProblems();
}

// The problems of what the value box holds: against the reference as it is
// typed, and those of the entry in its table.
void TEntryEditor::ShowProblems() {
    QStringList lines;
    // Problems are listed only for a table entry whose position lies within the table; missing
    // labels and an empty pane show none.
    if (shown > 0 && shown <= document.Table().LabelCount()) {
        // Once the box is typed in, the review's stored problems describe the old value, so the
        // reference checks are run afresh on the box's text.
        const bool typed = txtMain->document()->isModified();
        const int r = review.HasReference() ? review.ReferenceOf(shown) : 0;
        QList<mChecks::TProblem> problems;
        if (typed)
            problems = r > 0 ? mChecks::CompareWithReference(BoxValue(txtMain),
                                                             review.Reference().Value(r))
                             : mChecks::CheckWithoutReference(BoxValue(txtMain));
        // While typing, the underlines show the spelling of the box.
        for (const mChecks::TProblem& problem : review.ProblemsOf(shown)) {
            // Untyped, every stored problem is listed. Typed, stored problems are kept only when
            // they are not reference comparisons and not spelling, since the fresh check supplies
            // the rest.
            if (!typed || (!mChecks::InfoOf(problem.kind).againstReference &&
                           problem.kind != TProblemKind::Spelling))
                problems.append(problem);
        }
        for (const mChecks::TProblem& problem : problems)
            lines.append(QStringLiteral("%1 %2: %3")
                             .arg(mChecks::SeverityOf(problem.kind) == TSeverity::Info
                                      ? QStringLiteral("\u2139")
                                      : QStringLiteral("\u26A0"),
                                  mChecks::KindName(problem.kind), problem.detail));
    }
    lblProblems->setText(lines.join(u'\n'));
    lblProblems->setVisible(!lines.isEmpty());
}

bool TEntryEditor::HasTypedChanges() const {
    // A missing label counts as changed only with a nonempty typed value, matching what
    // CommitMissing stores.
    if (shownMissing > 0)
        return txtMain->document()->isModified() && !BoxValue(txtMain).isEmpty();
    if (shown == 0)
        return false;
    const TCSF& table = document.Table();
    // A modified flag alone is not enough: typing a character and deleting it again leaves the
    // flag set but the text equal, which gives false.
    return (txtName->isModified() && NameBoxText(txtName) != table.GetName(shown)) ||
           (txtMain->document()->isModified() && BoxValue(txtMain) != table.Value(shown));
}

// Only text the user changed is stored, so showing an entry never alters it.
bool TEntryEditor::Commit() {
    if (shownMissing > 0)
        return CommitMissing();
    if (shown == 0)
        return true;
    const TCSF& table = document.Table();
    const QByteArray name = NameBoxText(txtName);
    // An empty name is refused only when the entry had a name, so an entry that is already
    // nameless may stay so.
    if (name.isEmpty() && !table.NameView(shown).isEmpty()) // the user emptied the name box
        return Refuse(QStringLiteral("A label name cannot be empty."));
    // The name is checked before the value, so a refused name leaves the value unstored as well.
    if (txtName->isModified() && table.GetName(shown) != name) {
        // FindLabel is called only when the new name differs from this entry's, so a positive
        // result means another entry holds it.
        if (table.FindLabel(name) > 0)
            return Refuse(QStringLiteral("String entry already exists!"));
        document.Rename(shown, name);
    }
    txtName->setModified(false);
    if (!txtMain->document()->isModified())
        return true;
    const QString value = BoxValue(txtMain);
    // An unchanged value adds no command to the document, but the modified flag is still cleared
    // below.
    if (table.Value(shown) != value)
        document.ChangeValue(shown, value);
    txtMain->document()->setModified(false);
    return true;
}

// A value typed for a missing label adds the label with it; the boxes then
// show the new entry.
bool TEntryEditor::CommitMissing() {
    const QString value = BoxValue(txtMain);
    // An untouched or empty box adds nothing and returns true.
    if (!txtMain->document()->isModified() || value.isEmpty())
        return true;
    const QByteArray name = review.Reference().GetName(shownMissing);
    if (document.Table().FindLabel(name) > 0)
        return Refuse(QStringLiteral("String entry already exists!"));
    // Insert returns the new entry's position, and the boxes then edit that entry, with its name
    // box writable.
    const int position = document.Insert(name, value);
    shown = position;
    shownMissing = 0;
    txtName->setReadOnly(false);
    txtMain->document()->setModified(false);
    // Refreshes the reference text and problems for the new entry.
    ShowReference();
    return true;
}

bool TEntryEditor::Refuse(const QString& why) {
    // Returns false so that callers can return Refuse's result directly, with the focus and
    // selection on the name box for correction.
    desktop.ShowError(window(), why);
    txtName->setFocus();
    txtName->selectAll();
    return false;
}

/*
 * Builds the four review commands and keeps their enabled and checked states in step with the
 * review and the entry shown. A change of reference re-enables them for the open table. A summary
 * change re-reads the mark of the shown entry. Next and Previous Untranslated commit the boxes,
 * then search the filtered list round in a circle for a line still to do. Mark as Translated sets
 * the review's mark for the entry shown. Add Missing asks how to fill the new labels, adds them,
 * and goes back to the line that was shown.
 */
#include "ReviewActions.h"

#include "Desktop.h"
#include "EntryActions.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "Widgets.h"
#include "mDocument.h"
#include "mReview.h"

#include <QAction>
#include <QLocale>
#include <algorithm>

TReviewActions::TReviewActions(TReview& review, IDesktop& desktop, QWidget& window,
                               TEntryFilter& items, TEntryEditor& editor, TEntryActions& actions,
                               std::function<void(const std::function<void()>&)> guard,
                               std::function<void(const QString&)> tell)
    : QObject(&window), review(review), desktop(desktop), window(window), items(items),
      editor(editor), actions(actions), guard(std::move(guard)), tell(std::move(tell)) {
    commands.mnuActionNextUntranslated =
        MakeAction("mnuActionNextUntranslated", "Ne&xt Untranslated",
                   "Store the boxes and go to the next line still to translate",
                   &TReviewActions::mnuActionNextUntranslatedClick);
    commands.mnuActionNextUntranslated->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    commands.mnuActionPreviousUntranslated =
        MakeAction("mnuActionPreviousUntranslated", "Pre&vious Untranslated",
                   "Store the boxes and go to the previous line still to translate",
                   &TReviewActions::mnuActionPreviousUntranslatedClick);
    commands.mnuActionPreviousUntranslated->setShortcut(
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    commands.mnuActionMarkTranslated =
        MakeAction("mnuActionMarkTranslated", "&Mark as Translated",
                   "The text rightly equals the reference's: count it as translated",
                   &TReviewActions::mnuActionMarkTranslatedClick);
    commands.mnuActionMarkTranslated->setCheckable(true);
    commands.mnuActionMarkTranslated->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    commands.mnuActionAddMissing =
        MakeAction("mnuActionAddMissing", "&Add Missing Labels",
                   "Add every label the reference has and this table lacks",
                   &TReviewActions::mnuActionAddMissingClick);
    // A reference change keeps the table's open state and only re-checks whether a reference is
    // there. A summary change may have changed the mark of the entry shown.
    connect(&review, &TReview::Changed, this, [this](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::Reference)
            SetEnabled(tableOpen);
        else if (change.kind == TReviewChange::TKind::Summary)
            FollowShownEntry();
    });
    // All four commands stay off until the window reports an open table.
    SetEnabled(false);
}

QAction* TReviewActions::MakeAction(const char* name, const QString& text, const QString& hint,
                                    void (TReviewActions::*command)()) {
    // Each click runs its handler inside guard, which receives the work as a callable; the member
    // pointer is called on this only then.
    return MakeCommandAction(window, this, name, text, hint,
                             [this, command] { guard([=] { (this->*command)(); }); });
}

void TReviewActions::SetEnabled(bool open) {
    tableOpen = open;
    for (QAction* action :
         {commands.mnuActionNextUntranslated, commands.mnuActionPreviousUntranslated,
          commands.mnuActionMarkTranslated, commands.mnuActionAddMissing})
        action->setEnabled(open && review.HasReference());
    FollowShownEntry();
}

void TReviewActions::FollowShownEntry() {
    QAction* mark = commands.mnuActionMarkTranslated;
    const int shown = editor.Shown();
    // Marking is possible only for a shown entry of the table, that is a position from 1 to
    // LabelCount, whose ReferenceOf is positive. A Shown of 0 means nothing is shown.
    const bool matched = tableOpen && review.HasReference() && shown > 0 &&
                         shown <= review.Document().Table().LabelCount() &&
                         review.ReferenceOf(shown) > 0;
    mark->setEnabled(matched);
    // A disabled check is always unchecked, so it never shows a stale mark.
    mark->setChecked(matched && review.IsMarked(shown));
}

QString TReviewActions::WrappedDownMessage() {
    return QStringLiteral("Passed the end of the list; went on from the top.");
}

QString TReviewActions::WrappedUpMessage() {
    return QStringLiteral("Passed the top of the list; went on from the end.");
}

QString TReviewActions::NoneLeftMessage() {
    return QStringLiteral("No line left to translate.");
}

// Untranslated lines and missing labels' lines are the ones still to do.
bool TReviewActions::IsUnfinished(int row) const {
    // Position 0 is a line for a label the table lacks. Such a line counts as unfinished when
    // MissingOf gives a positive value.
    const int position = items.PositionOf(row);
    if (position == 0)
        return items.MissingOf(row) > 0;
    return review.StateOf(position) == TState::Untranslated;
}

// From the current line on, in the list's order as the filter shows it,
// round to where it started.
void TReviewActions::Jump(bool forwards) {
    // If the boxes cannot be committed, nothing moves and nothing is told.
    if (!actions.CommitBoxes())
        return;
    const int lines = items.rowCount();
    const int current = actions.CurrentLine();
    // Tries each of the lines once, ending on the current line itself. With no current line (-1),
    // forward starts at row 0 and backward at the last row. Example with 5 lines and current 3,
    // going forwards: the rows tried are 4, 0 (wrapped), 1, 2 and 3.
    for (int step = 1; step <= lines; ++step) {
        const int at = forwards ? current + step : (current < 0 ? lines : current) - step;
        const bool wrapped = at >= lines || at < 0;
        // Folds negative values too: an at of -1 with 5 lines gives (-1 % 5 + 5) % 5 = 4. With no
        // lines the loop never runs, so there is no division by zero.
        const int row = (at % lines + lines) % lines;
        if (!IsUnfinished(row))
            continue;
        actions.GoToLine(row);
        // tell gets an empty text when the search did not wrap.
        tell(wrapped ? (forwards ? WrappedDownMessage() : WrappedUpMessage()) : QString());
        return;
    }
    tell(NoneLeftMessage());
}

void TReviewActions::mnuActionNextUntranslatedClick() {
    Jump(true);
}

void TReviewActions::mnuActionPreviousUntranslatedClick() {
    Jump(false);
}

void TReviewActions::mnuActionMarkTranslatedClick() {
    QAction* mark = commands.mnuActionMarkTranslated;
    // The wanted state is read before committing, because FollowShownEntry resets the check to the
    // review's state.
    const bool wanted = mark->isChecked();
    // On a failed commit or with nothing shown, the check goes back to what the review holds
    // instead of what was clicked.
    if (!actions.CommitBoxes() || editor.Shown() == 0) {
        FollowShownEntry();
        return;
    }
    review.MarkTranslated(editor.Shown(), wanted);
    FollowShownEntry();
}

// One step adds them all; the entry shown stays shown.
namespace {

// "4,572", as the status strip writes its counts.
QString Count(qsizetype n) {
    // The locale is fixed to English so the group separator is a comma whatever the system's
    // locale.
    return QLocale(QLocale::English).toString(qlonglong(n));
}

} // namespace

void TReviewActions::mnuActionAddMissingClick() {
    if (!actions.CommitBoxes())
        return;
    if (review.Missing().isEmpty()) {
        desktop.ShowInformation(&window, QStringLiteral("No label of the reference is missing."));
        return;
    }
    // Cancel (Esc) adds nothing. Known translations are offered when some
    // missing label's reference text is translated here, always alike; a
    // choice of texts for the others only when the reference has some.
    const TCSF& reference = review.Reference();
    const QHash<int, QString> known = review.KnownForMissing();
    bool withKnown = false;
    if (!known.isEmpty()) {
        const std::optional<bool> answer = desktop.AskYesNoCancel(
            &window, QStringLiteral("Add %1 missing label(s). %2 of them have a reference text "
                                    "this table already translates, always alike. Fill those "
                                    "with that translation?\n\nYes: the known translations, "
                                    "remembered as filled for review (the list's Filled "
                                    "filter). No: as the others. Cancel: add nothing.")
                         .arg(Count(review.Missing().size()), Count(known.size())));
        if (!answer)
            return;
        withKnown = *answer;
    }
    // The missing labels that take no known translation: all of them unless the known ones were
    // accepted.
    const auto others = [&](int i) { return !withKnown || !known.contains(i); };
    // The texts question is asked only if one of those labels has a non-empty reference text.
    const bool anyText = std::any_of(review.Missing().begin(), review.Missing().end(), [&](int i) {
        return others(i) && !reference.Value(i).isEmpty();
    });
    const bool anyOther = std::any_of(review.Missing().begin(), review.Missing().end(), others);
    bool withTexts = false;
    if (anyText) {
        const std::optional<bool> answer = desktop.AskYesNoCancel(
            &window,
            QStringLiteral("Add %1 missing label(s). Fill them with the reference's texts?\n\n"
                           "Yes: the reference's texts. No: empty values. Cancel: add nothing.")
                .arg(Count(withKnown ? review.Missing().size() - known.size()
                                     : review.Missing().size())));
        if (!answer)
            return;
        withTexts = *answer;
    } else if (anyOther && !withKnown &&
               !desktop.AskOkCancel(&window,
                                    QStringLiteral("Add %1 missing label(s) with empty values?")
                                        .arg(Count(review.Missing().size())))) {
        return;
    }
    const TCSF& table = review.Document().Table();
    // The shown line is remembered by label name, since adding labels can shift positions. For an
    // entry it is the table's name; for a missing label shown, the reference's name.
    const QByteArray shownName = editor.Shown() > 0 ? table.GetName(editor.Shown())
                                 : editor.ShownMissing() > 0
                                     ? review.Reference().GetName(editor.ShownMissing())
                                     : QByteArray();
    // The editor holds no entry while the table changes.
    editor.ShowNone();
    review.AddMissing(withTexts, withKnown);
    // A null name means nothing was shown and gives row 0. A label the filter hides gives a
    // negative row, which qMax turns into the first line.
    const int row = shownName.isNull() ? 0 : items.RowOf(table.FindLabel(shownName));
    if (items.rowCount() > 0)
        actions.GoToLine(qMax(row, 0));
}

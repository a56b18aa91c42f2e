#include "FindActions.h"

#include "Desktop.h"
#include "EntryActions.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "Widgets.h"
#include "fReplace.h"
#include "fSearch.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReplace.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLocale>
#include <QTextCursor>
#include <QUndoStack>
#include <vector>

TFindActions::TFindActions(TCsfDocument& document, IDesktop& desktop, QWidget& window,
                           QAbstractItemView& list, TEntryFilter& items, TEntryEditor& editor,
                           TEntryActions& entries,
                           std::function<void(const std::function<void()>&)> guard,
                           std::function<void(const QString&)> tell)
    : QObject(&window), document(document), desktop(desktop), window(window), lstItems(list),
      items(items), editor(editor), entries(entries), guard(std::move(guard)),
      tell(std::move(tell)), frmReplace(new TfrmReplace(&window)) {
    commands.mnuActionFind =
        MakeAction("mnuActionFind", "&Find...", "Find a part of text in a string item",
                   &TFindActions::mnuActionFindClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    commands.mnuActionFindNext =
        MakeAction("mnuActionFindNext", "Find &Next", "Repeats the last find",
                   &TFindActions::mnuActionFindNextClick, Qt::Key_F3);
    commands.mnuActionReplace = MakeAction(
        "mnuActionReplace", "&Replace...", "Find texts and replace them, one by one or all at once",
        &TFindActions::mnuActionReplaceClick, QKeySequence(Qt::CTRL | Qt::Key_H));
    const auto run = [this](void (TFindActions::*command)()) {
        return [this, command] { this->guard([=] { (this->*command)(); }); };
    };
    connect(frmReplace, &TfrmReplace::FindNextClicked, this, run(&TFindActions::cmdFindNextClick));
    connect(frmReplace, &TfrmReplace::ReplaceClicked, this, run(&TFindActions::cmdReplaceClick));
    connect(frmReplace, &TfrmReplace::ReplaceAllClicked, this,
            run(&TFindActions::cmdReplaceAllClick));
    // A search goes on after its last match only while nothing moved or
    // changed since: another line or any edit starts at the line's beginning.
    connect(lstItems.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Forget(); });
    connect(document.UndoStack(), &QUndoStack::indexChanged, this, [this] { Forget(); });
}

void TFindActions::SetDialog(TfrmSearch* search) {
    frmSearch = search;
}

QAction* TFindActions::MakeAction(const char* name, const QString& text, const QString& hint,
                                  void (TFindActions::*command)(), const QKeySequence& keys) {
    QAction* action = MakeCommandAction(window, this, name, text, hint,
                                        [this, command] { guard([=] { (this->*command)(); }); });
    action->setShortcut(keys);
    return action;
}

void TFindActions::SetEnabled(bool enabled) {
    for (QAction* action :
         {commands.mnuActionFind, commands.mnuActionFindNext, commands.mnuActionReplace})
        action->setEnabled(enabled);
}

const TCSF& TFindActions::Table() const {
    return document.Table();
}

// Cancel forgets the search: Find Next then asks again.
void TFindActions::mnuActionFindClick() {
    if (frmSearch->Execute() && !frmSearch->Options().text.isEmpty())
        Search(frmSearch->Options());
    else if (frmSearch->Cancelled())
        last.text.clear();
}

void TFindActions::mnuActionFindNextClick() {
    if (last.text.isEmpty())
        mnuActionFindClick();
    else
        Search(last);
}

void TFindActions::mnuActionReplaceClick() {
    frmReplace->Open();
}

// An expression that does not compile, or a replacement naming a group it
// lacks, is said and not run.
bool TFindActions::Usable(const mSearch::TMatcher& matcher, const QString* replacement) const {
    QString error = matcher.Error();
    if (error.isEmpty() && replacement)
        error = mReplace::ReplacementError(matcher, *replacement);
    if (!error.isEmpty())
        desktop.ShowError(&window, error);
    return error.isEmpty();
}

QString TFindActions::NotFoundText(const mSearch::TSearchOptions& options) const {
    const QString quoted = u'"' + mGlobal::Shortened(options.text) + u'"';
    const QString what = options.regularExpression ? QStringLiteral("nothing that matches %1")
                         : options.wholeWords      ? QStringLiteral("no %1 as a whole word")
                                                   : QStringLiteral("no %1");
    return QStringLiteral("Found %1%2 in the %3.")
        .arg(what.arg(quoted),
             options.caseSensitive ? QStringLiteral(" in this letter case") : QString(),
             options.inNames ? QStringLiteral("names or values") : QStringLiteral("values"));
}

// Searches from the current line on, past its end to the other end of the
// list and on to where it started. A repeated search goes on right after
// its last match, as long as the user stayed on that line.
bool TFindActions::Search(const mSearch::TSearchOptions& options) {
    // The search looks at what the user sees, edits in the boxes included.
    if (!entries.CommitBoxes())
        return false;
    const mSearch::TMatcher matcher(options);
    if (!Usable(matcher, nullptr))
        return false;
    last = options;
    const int current = entries.CurrentLine();
    const mSearch::TLineSkip skip =
        current < 0 ? mSearch::TLineSkip{}
                    : resume.SkipOn(current, items.PositionOf(current), options);
    mSearch::TSearchMatch match = FindFrom(current, skip, matcher);
    bool wrapped = false;
    const int start = options.upwards ? items.rowCount() - 1 : 0;
    const bool fromStart = current == start && !skip.pastName && skip.offset == 0;
    if (match.line < 0 && current >= 0 && !fromStart) {
        match = FindFrom(start, {}, matcher);
        wrapped = match.line >= 0;
    }
    if (match.line < 0) {
        Forget();
        desktop.ShowInformation(&window, NotFoundText(options));
        return false;
    }
    entries.GoToLine(match.line);
    SelectMatch(match);
    found = match;
    resume = {match.line, items.PositionOf(match.line), match.inName, match.start + match.length,
              options};
    if (wrapped)
        tell(options.upwards
                 ? QStringLiteral("Reached the top of the list; went on from the end.")
                 : QStringLiteral("Reached the end of the list; went on from the top."));
    return true;
}

// The lines near the current one are searched in list order; when the
// match is not among them, every entry is looked at once in table order,
// where the values lie one after the other in memory, and the first line
// in list order that holds a match is taken.
mSearch::TSearchMatch TFindActions::FindFrom(int current, mSearch::TLineSkip skip,
                                             const mSearch::TMatcher& matcher) const {
    constexpr int Near = 2048;
    const mSearch::TSearchOptions& options = matcher.Options();
    const int lines = items.rowCount();
    if (current < 0 || current >= lines)
        return {};
    const auto textsOfLine = [&](int line, QString& name, QString& value) {
        const int position = items.PositionOf(line);
        if (position <= 0) { // a missing label's line: no entry to look at
            name.clear();
            value.clear();
            return;
        }
        if (options.inNames) {
            const QByteArrayView stored = Table().NameView(position);
            name = QString::fromLatin1(stored.data(), stored.size());
        }
        Table().ValueInto(position, value);
    };
    // The near lines: from current up to (not including) end, either way.
    const int end = options.upwards ? qMax(current - Near, -1) : qMin(current + Near, lines);
    const int first = options.upwards ? end + 1 : 0;
    mSearch::TSearchMatch match = mSearch::SearchLines(
        options.upwards ? current - end : end, current - first, skip, matcher,
        [&](int line, QString& name, QString& value) { textsOfLine(line + first, name, value); });
    if (match.line >= 0) {
        match.line += first;
        return match;
    }
    if (end < 0 || end >= lines)
        return {};
    std::vector<bool> holds(size_t(Table().LabelCount()) + 1, false);
    QString name;
    QString value;
    for (int p = 1; p <= Table().LabelCount(); ++p) {
        if (options.inNames) {
            const QByteArrayView stored = Table().NameView(p);
            name = QString::fromLatin1(stored.data(), stored.size());
            if (matcher.Holds(name)) {
                holds[size_t(p)] = true;
                continue;
            }
        }
        Table().ValueInto(p, value);
        holds[size_t(p)] = matcher.Holds(value);
    }
    for (int line = end; line >= 0 && line < lines; line += options.upwards ? -1 : 1) {
        const int position = items.PositionOf(line);
        if (position > 0 && holds[size_t(position)])
            return mSearch::SearchLines(lines, line, {}, matcher, textsOfLine);
    }
    return {};
}

// Selects the matched characters in the name or value box and scrolls them
// into view; the keyboard focus stays where it was.
void TFindActions::SelectMatch(const mSearch::TSearchMatch& match) {
    if (match.inName) {
        editor.NameBox()->setSelection(match.start, match.length);
        return;
    }
    QPlainTextEdit* box = editor.ValueBox();
    QTextCursor cursor(box->document());
    cursor.setPosition(match.start);
    cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

// The dialog's search and replacement, when a replace may run: the table
// open, the boxes stored, a text to find and an expression that compiles.
bool TFindActions::MayReplace(mSearch::TSearchOptions& options, QString& replacement) {
    if (!commands.mnuActionReplace->isEnabled() || !entries.CommitBoxes())
        return false;
    options = frmReplace->Options();
    replacement = frmReplace->Replacement();
    return !options.text.isEmpty() && Usable(mSearch::TMatcher(options), &replacement);
}

// The first Replace finds a match; each one after replaces the match shown
// and finds the next.
void TFindActions::cmdReplaceClick() {
    mSearch::TSearchOptions options;
    QString replacement;
    if (!MayReplace(options, replacement))
        return;
    const mSearch::TMatcher matcher(options);
    if (ReplaceFound(matcher, replacement))
        return;
    Search(options);
}

// Replaces the match last shown when the current line still shows it, as
// one step, and goes on to the next. False when there was none to replace.
bool TFindActions::ReplaceFound(const mSearch::TMatcher& matcher, const QString& replacement) {
    const int current = entries.CurrentLine();
    if (current < 0 || resume.line != current || !(resume.options == matcher.Options()))
        return false;
    const int position = items.PositionOf(current);
    if (position <= 0 || position != resume.position)
        return false;
    const QByteArrayView stored = Table().NameView(position);
    const QString text =
        found.inName ? QString::fromLatin1(stored.data(), stored.size()) : Table().Value(position);
    const mSearch::TSpan span = matcher.Next(text, found.start);
    if (span.start != found.start || span.length != found.length)
        return false;
    const QString with = matcher.Replacement(text, span, replacement);
    const QString changed = text.left(span.start) + with + text.mid(span.start + span.length);
    mReplace::TEntryReplace entry;
    entry.position = position;
    entry.occurrences = 1;
    if (found.inName) {
        QChar bad;
        if (!mReplace::NameBytes(changed, entry.name, bad)) {
            desktop.ShowError(&window, QStringLiteral("A label name cannot hold \"%1\" (U+%2).")
                                           .arg(bad)
                                           .arg(bad.unicode(), 4, 16, QChar(u'0')));
            return true;
        }
        entry.renames = true;
    } else {
        entry.value = changed;
        entry.changesValue = true;
    }
    const QString refusal = mReplace::NameRefusal(Table(), {entry});
    if (!refusal.isEmpty()) {
        desktop.ShowError(&window, refusal);
        return true;
    }
    const mSearch::TSearchOptions options = matcher.Options();
    const mSearch::TSearchMatch replaced = found;
    if (changed != text) {
        editor.ShowNone();
        document.ReplaceTexts({entry}, QStringLiteral("Replace"));
        entries.GoToLine(current);
    }
    // The next match is looked for after the replacement.
    resume = {current, position, replaced.inName, replaced.start + int(with.size()), options};
    Search(options);
    return true;
}

void TFindActions::cmdFindNextClick() {
    if (!commands.mnuActionReplace->isEnabled())
        return;
    const mSearch::TSearchOptions options = frmReplace->Options();
    if (!options.text.isEmpty())
        Search(options);
}

// Every match in the table, as one step; nothing changes when a name would
// be emptied or taken twice.
void TFindActions::cmdReplaceAllClick() {
    mSearch::TSearchOptions options;
    QString replacement;
    if (!MayReplace(options, replacement))
        return;
    const mSearch::TMatcher matcher(options);
    mReplace::TReplacePlan plan = mReplace::PlanReplaceAll(Table(), matcher, replacement);
    if (!plan.refusal.isEmpty()) {
        desktop.ShowError(&window, plan.refusal);
        return;
    }
    if (plan.entries.isEmpty()) {
        desktop.ShowInformation(&window, NotFoundText(options));
        return;
    }
    const int matched = int(plan.entries.size());
    QList<mReplace::TEntryReplace> changed;
    changed.reserve(plan.entries.size());
    for (mReplace::TEntryReplace& entry : plan.entries)
        if (entry.renames || entry.changesValue)
            changed.append(std::move(entry));
    if (!changed.isEmpty()) {
        const int current = entries.CurrentLine();
        editor.ShowNone();
        document.ReplaceTexts(
            changed, changed.size() == 1
                         ? QStringLiteral("Replace in 1 Entry")
                         : QStringLiteral("Replace in %1 Entries")
                               .arg(QLocale(QLocale::English).toString(qsizetype(changed.size()))));
        if (current >= 0 && current < items.rowCount())
            entries.GoToLine(current);
    }
    tell(mReplace::ReplacedText(plan.occurrences, matched));
}

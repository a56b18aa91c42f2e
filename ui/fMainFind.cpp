// Find, Find Next and the name filter of the left pane.
#include "Desktop.h"
#include "EntryEditor.h"
#include "EntryModel.h"
#include "Widgets.h"
#include "fMain.h"
#include "fSearch.h"
#include "mDocument.h"
#include "mGlobal.h"

#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>

void TfrmMain::mnuActionFindClick() {
    if (frmSearch->Execute() && !frmSearch->Options().text.isEmpty())
        SearchEntries(frmSearch->Options());
}

void TfrmMain::mnuActionFindNextClick() {
    if (frmSearch->Options().text.isEmpty())
        mnuActionFindClick();
    else
        SearchEntries(frmSearch->Options());
}

// Searches the values from the current line on. A repeated search goes on
// right after its last match, as long as the user stayed on that line.
void TfrmMain::SearchEntries(const mSearch::TSearchOptions& options) {
    // The search looks at what the user sees, edits in the boxes included.
    if (!CommitBoxes())
        return;
    const int current = CurrentLine();
    const int skip =
        current < 0 ? 0 : findResume.SkipOn(current, items->PositionOf(current), options);
    const mSearch::TSearchMatch match = FindFrom(current, skip, options);
    if (match.line < 0) {
        findResume.Forget();
        desktop.ShowInformation(
            this, QStringLiteral("No string found that matches with you're search options"));
        return;
    }
    SelectLine(match.line);
    ShowCurrentEntry();
    SelectMatch(match);
    findResume = {match.line, items->PositionOf(match.line), match.start + match.length, options};
}

// The lines near the current one are searched in list order; when the
// match is not among them, every value is looked at once in table order,
// where the values lie one after the other in memory, and the first line
// in list order that holds a match is taken.
mSearch::TSearchMatch TfrmMain::FindFrom(int current, int skip,
                                         const mSearch::TSearchOptions& options) const {
    constexpr int Near = 2048;
    const int lines = items->rowCount();
    if (current < 0 || current >= lines)
        return {};
    QString value; // one buffer for every value looked at
    const auto valueOfLine = [&](int line) {
        Table().ValueInto(items->PositionOf(line), value);
        return value;
    };
    // The near lines: from current up to (not including) end, either way.
    const int end = options.upwards ? qMax(current - Near, -1) : qMin(current + Near, lines);
    const int first = options.upwards ? end + 1 : 0;
    mSearch::TSearchMatch match =
        mSearch::SearchEntries(options.upwards ? current - end : end, current - first, skip,
                               options, [&](int line) { return valueOfLine(line + first); });
    if (match.line >= 0) {
        match.line += first;
        return match;
    }
    if (end < 0 || end >= lines)
        return {};
    std::vector<bool> holds(size_t(Table().LabelCount()) + 1, false);
    for (int p = 1; p <= Table().LabelCount(); ++p) {
        Table().ValueInto(p, value);
        holds[size_t(p)] = mSearch::IndexOf(value, options.text, 0, options.caseSensitive) >= 0;
    }
    for (int line = end; line >= 0 && line < lines; line += options.upwards ? -1 : 1) {
        if (holds[size_t(items->PositionOf(line))])
            return mSearch::SearchEntries(lines, line, 0, options, valueOfLine);
    }
    return {};
}

// Selects the matched characters in the value box and scrolls them into
// view; the keyboard focus stays where it was.
void TfrmMain::SelectMatch(const mSearch::TSearchMatch& match) {
    QPlainTextEdit* box = editor->ValueBox();
    QTextCursor cursor(box->document());
    cursor.setPosition(match.start);
    cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

void TfrmMain::txtFindChange() {
    // Each found line keeps its entry's position; the list is made again
    // whenever the table changes.
    const QByteArray wanted = mGlobal::LowerCaseASCII(txtFind->text().toLatin1());
    lstFind->setUpdatesEnabled(false);
    lstFind->clear();
    const TCSF& table = Table();
    for (int i = 1; !wanted.isEmpty() && i <= table.LabelCount(); ++i) {
        const QByteArray name = table.GetName(i);
        if (!mGlobal::LowerCaseASCII(name).contains(wanted))
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(name), lstFind);
        item->setData(Qt::UserRole, i);
    }
    lstFind->setUpdatesEnabled(true);
}

void TfrmMain::lstFindClick() {
    const QListWidgetItem* item = lstFind->currentItem();
    if (!item)
        return;
    const int line = items->RowOf(item->data(Qt::UserRole).toInt());
    if (line < 0)
        return;
    findResume.Forget();
    SelectLine(line);
    lstItemsClick();
}

void TfrmMain::tTabsChange(int index) {
    if (index == 1)
        txtFindChange();
    pnlList->setVisible(index == 0);
    pnlFind->setVisible(index == 1);
}

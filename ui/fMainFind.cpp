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
    QString value; // one buffer for every value looked at
    const mSearch::TSearchMatch match =
        mSearch::SearchEntries(items->rowCount(), current, skip, options, [&](int line) {
            Table().ValueInto(items->PositionOf(line), value);
            return value;
        });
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

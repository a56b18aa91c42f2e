// Find, Find Next and the name filter of the left pane.
#include "Desktop.h"
#include "EntryList.h"
#include "Widgets.h"
#include "fMain.h"
#include "fSearch.h"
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
    const bool resumes = findResume.line >= 0 && findResume.line == current &&
                         items->Line(current) == findResume.name && findResume.options == options;
    const mSearch::TSearchMatch match = mSearch::SearchEntries(
        items->Count(), current, resumes ? findResume.offset : 0, options,
        [this](int line) { return CSF.Entry(CSF.FindLabel(items->Line(line))).value; });
    if (match.line < 0) {
        findResume.line = -1;
        desktop.ShowInformation(
            this, QStringLiteral("No string found that matches with you're search options"));
        return;
    }
    SelectLine(match.line);
    ShowCurrentEntry();
    SelectMatch(match);
    findResume = {match.line, items->Line(match.line), match.start + match.length, options};
}

// Selects the matched characters in the value box and scrolls them into
// view; the keyboard focus stays where it was.
void TfrmMain::SelectMatch(const mSearch::TSearchMatch& match) {
    QTextCursor cursor(txtMain->document());
    cursor.setPosition(match.start);
    cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
    txtMain->setTextCursor(cursor);
    txtMain->ensureCursorVisible();
}

void TfrmMain::txtFindChange() {
    const QByteArray wanted = mGlobal::LowerCaseASCII(txtFind->text().toLatin1());
    QStringList found;
    if (!wanted.isEmpty()) {
        for (int i = 1; i <= CSF.LabelCount(); ++i) {
            if (mGlobal::LowerCaseASCII(CSF.GetName(i)).contains(wanted))
                found.append(QString::fromLatin1(CSF.GetName(i)));
        }
    }
    lstFind->setUpdatesEnabled(false);
    lstFind->clear();
    lstFind->addItems(found);
    lstFind->setUpdatesEnabled(true);
}

void TfrmMain::lstFindClick() {
    const QListWidgetItem* item = lstFind->currentItem();
    if (!item)
        return;
    const int line = items->IndexOf(item->text().toLatin1());
    if (line < 0)
        return;
    findResume.line = -1;
    SelectLine(line);
    lstItemsClick();
}

void TfrmMain::tTabsChange(int index) {
    if (index == 1)
        txtFindChange();
    pnlList->setVisible(index == 0);
    pnlFind->setVisible(index == 1);
}

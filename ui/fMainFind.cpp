// The name filter of the left pane.
#include "Desktop.h"
#include "EntryActions.h"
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

// An empty filter leaves the list empty, because the loop condition fails at once. Otherwise a
// label matches when its name, lowered in ASCII only, contains the lowered filter: "gui" finds
// GUI:Ok, since "gui:ok" contains "gui".
void TfrmMain::txtFindChange() {
    // Each found line keeps its entry's position; the list is made again
    // whenever the table changes.
    const QByteArray wanted = mGlobal::LowerCaseASCII(txtFind->text().toLatin1());
    // Repainting is held off while the list is cleared and refilled, so it is not redrawn after
    // each added item.
    lstFind->setUpdatesEnabled(false);
    lstFind->clear();
    const TCSF& table = Table();
    // Labels are numbered from 1 to LabelCount inclusive.
    for (int i = 1; !wanted.isEmpty() && i <= table.LabelCount(); ++i) {
        const QByteArray name = table.GetName(i);
        if (!mGlobal::LowerCaseASCII(name).contains(wanted))
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(name), lstFind);
        // The label number is stored, not the row, and lstFindClick maps it to a row when it is
        // clicked.
        item->setData(Qt::UserRole, i);
    }
    lstFind->setUpdatesEnabled(true);
}

void TfrmMain::lstFindClick() {
    const QListWidgetItem* item = lstFind->currentItem();
    if (!item)
        return;
    // A negative row means the label has no line in the list now, so the click does nothing.
    const int line = items->RowOf(item->data(Qt::UserRole).toInt());
    if (line < 0)
        return;
    actions->ForgetFind();
    actions->SelectLine(line);
    actions->lstItemsClick();
}

void TfrmMain::tTabsChange(int index) {
    // Showing the find tab rebuilds the results, because the table may have changed while the tab
    // was hidden.
    if (index == 1)
        txtFindChange();
    pnlList->setVisible(index == 0);
    pnlFind->setVisible(index == 1);
}

// View > Hotkeys: the Hotkeys panel beside the table, with the mod it was
// last used with for this table.
#include "HotkeysPane.h"
#include "fMain.h"
#include "mDocument.h"

#include <QAction>

void TfrmMain::CreateHotkeysPane() {
    dckHotkeys = new THotkeysPane(*review, desktop, this);
    dckHotkeys->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, dckHotkeys);
    dckHotkeys->hide();
    connect(dckHotkeys, &THotkeysPane::EntryPicked, this, &TfrmMain::GoToEntry);
}

// Reads the mod remembered for the table anew; without one, the mod already
// listed. Else, or when the remembered one cannot be read, the user picks one.
void TfrmMain::mnuViewHotkeysClick() {
    const QString remembered = THotkeysPane::RememberedMod(document->SavePath());
    const bool listed = remembered.isEmpty()
                            ? dckHotkeys->Model()->HasMod() || dckHotkeys->ChooseMod()
                            : dckHotkeys->UseMod(remembered) || dckHotkeys->ChooseMod();
    if (!listed)
        return;
    dckHotkeys->show();
    dckHotkeys->raise();
}

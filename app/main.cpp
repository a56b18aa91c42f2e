// Starts the editor: the main window, then its dialogs, then the event loop.
#include "Desktop.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbatel"));
    QtDesktop desktop;
    TfrmMain frmMain(desktop);
    TfrmInsert frmInsert(desktop, &frmMain);
    TfrmNew frmNew(&frmMain);
    TfrmSearch frmSearch(&frmMain);
    frmMain.SetDialogs(&frmInsert, &frmNew, &frmSearch);
    frmMain.OpenStartupFile(QApplication::arguments());
    frmMain.show();
    return QApplication::exec();
}

// Starts the editor: the main window, then its dialogs, then the event loop.
#include "Desktop.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"

#include <QApplication>
#include <QListView>
#include <QTimer>
#include <cstdio>

namespace {

// For the opening benchmark: with VERBATEL_QUIT_WHEN_SHOWN set, the program
// writes "shown" once the window has painted the list with its first entry,
// and quits.
class TQuitWhenShown : public QObject {
public:
    explicit TQuitWhenShown(QWidget* list) : QObject(list) { list->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported) {
            reported = true;
            // Once this paint is on the screen.
            QTimer::singleShot(0, this, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported = false;
};

} // namespace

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
    if (qEnvironmentVariableIsSet("VERBATEL_QUIT_WHEN_SHOWN"))
        new TQuitWhenShown(frmMain.findChild<QListView*>(QStringLiteral("lstItems"))->viewport());
    frmMain.show();
    return QApplication::exec();
}

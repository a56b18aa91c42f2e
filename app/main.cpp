// Starts the editor: the main window, then its dialogs, then the event loop.
#include "Desktop.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"
#include "mReview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

// For the opening benchmark: with VERBATEL_QUIT_WHEN_SHOWN set, the program
// writes "shown" once the window has painted the list with its first entry,
// and quits; set to "settled", it goes on until the work left for idle
// moments is done too, then writes "settled".
class TQuitWhenShown : public QObject {
public:
    TQuitWhenShown(QWidget* list, const TReview& review) : QObject(list), review(review) {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported) {
            reported = true;
            QTimer::singleShot(0, this, [this] { Shown(); }); // once this paint is on the screen
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const TReview& review;
    bool reported = false;

    static void Say(const char* what) {
        std::fputs(what, stdout);
        std::fflush(stdout);
    }

    void Shown() {
        Say("shown\n");
        if (qgetenv("VERBATEL_QUIT_WHEN_SHOWN") != "settled") {
            QApplication::quit();
            return;
        }
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            if (review.IdleWorkLeft())
                return;
            Say("settled\n");
            QApplication::quit();
        });
        poll->start(5);
    }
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
        new TQuitWhenShown(
            frmMain.findChild<QAbstractItemView*>(QStringLiteral("lstItems"))->viewport(),
            frmMain.Review());
    frmMain.show();
    return QApplication::exec();
}

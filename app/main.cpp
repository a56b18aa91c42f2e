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
    TQuitWhenShown(QAbstractItemView* list, const TReview& review)
        : QObject(list), list(list), review(review) {
        list->viewport()->installEventFilter(this);
    }

    // The first paint with an entry: the window shows before the table opens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported && list->model() &&
            list->model()->rowCount() > 0) {
            reported = true;
            QTimer::singleShot(0, this, [this] { Shown(); }); // once this paint is on the screen
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* list;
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
    if (qEnvironmentVariableIsSet("VERBATEL_QUIT_WHEN_SHOWN"))
        new TQuitWhenShown(frmMain.findChild<QAbstractItemView*>(QStringLiteral("lstItems")),
                           frmMain.Review());
    // Shown first: a note or an error about the file then stands over the window.
    frmMain.show();
    frmMain.OpenStartupFile(QApplication::arguments());
    return QApplication::exec();
}

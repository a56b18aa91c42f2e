// What the main window remembers of itself between runs, and the files
// dropped on it.
#include "fMain.h"

#include "Settings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QUrl>

namespace {

const QString GeometryKey = QStringLiteral("Window/geometry");
const QString StateKey = QStringLiteral("Window/state");
const QString SplitterKey = QStringLiteral("Window/splitter");

// The first local file of a drag; empty when it brings none.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

} // namespace

void TfrmMain::RestoreWindowState() {
    QSettings& settings = Settings::Store();
    if (!restoreGeometry(settings.value(GeometryKey).toByteArray())) {
        const QRect screen = this->screen()->availableGeometry();
        QRect frame(QPoint(), screen.size() * 2 / 3);
        frame.moveCenter(screen.center());
        setGeometry(frame);
    }
    restoreState(settings.value(StateKey).toByteArray());
    sSplitter->restoreState(settings.value(SplitterKey).toByteArray());
}

void TfrmMain::SaveWindowState() const {
    QSettings& settings = Settings::Store();
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(StateKey, saveState());
    settings.setValue(SplitterKey, sSplitter->saveState());
    settings.sync();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Opened once the drop is over: the questions the opening asks are modal,
// and the program the file came from waits for the drop to end.
void TfrmMain::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path] { Guarded([&] { fileActions->OpenDropped(path); }); });
}

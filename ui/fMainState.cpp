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

// Qt refuses a geometry kept on a screen of a rather different size: the
// window then starts as at a first start.
void TfrmMain::RestoreWindowState() {
    QSettings& settings = Settings::Store();
    if (!restoreGeometry(settings.value(GeometryKey).toByteArray())) {
        // Two thirds of the screen, but room for the list and the boxes on a
        // small one.
        const QRect screen = this->screen()->availableGeometry();
        const QSize size =
            (screen.size() * 2 / 3).expandedTo(QSize(960, 680)).boundedTo(screen.size());
        QRect frame(QPoint(), size);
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

// Boxes that take dropped text would take a dragged file's name as text.
void TfrmMain::TakeFileDrops() {
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

bool TfrmMain::FileDropEvent(QObject* watched, QEvent* event) {
    if (watched == this || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DraggedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DraggedFile(drop->mimeData()).isEmpty())
            return false;
        dropEvent(drop);
        return true;
    }
    default:
        return false;
    }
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

/*
 * Lets the user edit the list of translation-memory files, where each entry is a table paired with
 * a reference file, or a PO file alone. SetFiles loads a working copy into files, and ShowFiles
 * redraws the list widget from it. Add and Remove change that copy and then redraw. Rejecting the
 * dialog leaves files as edited, so whether the edits count depends on the caller checking the
 * dialog's result before reading Files.
 */
#include "fMemory.h"

#include "Desktop.h"
#include "mFormats.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// desktop is held by reference and used for the file dialogs, so it must outlive the dialog.
TfrmMemory::TfrmMemory(IDesktop& desktop, QWidget* parent) : QDialog(parent), desktop(desktop) {
    setObjectName(QStringLiteral("frmMemory"));
    setWindowTitle(QStringLiteral("Translation Memory"));
    auto* layout = new QVBoxLayout(this);
    auto* lblMemoryFiles = new QLabel(
        QStringLiteral("Files whose translations are suggested beside the value box, besides "
                       "this table's own: tables (each read against its reference) and PO "
                       "files."));
    lblMemoryFiles->setObjectName(QStringLiteral("lblMemoryFiles"));
    lblMemoryFiles->setWordWrap(true);
    lstMemoryFiles = new QListWidget;
    lstMemoryFiles->setObjectName(QStringLiteral("lstMemoryFiles"));
    cmdAddMemory = new QPushButton(QStringLiteral("&Add..."));
    cmdAddMemory->setObjectName(QStringLiteral("cmdAddMemory"));
    cmdRemoveMemory = new QPushButton(QStringLiteral("&Remove"));
    cmdRemoveMemory->setObjectName(QStringLiteral("cmdRemoveMemory"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(cmdAddMemory);
    row->addWidget(cmdRemoveMemory);
    row->addStretch(1);
    layout->addWidget(lblMemoryFiles);
    // The list takes the layout's stretch, so extra height from resizing goes to it. OK and Cancel
    // only accept or reject, with no checks.
    layout->addWidget(lstMemoryFiles, 1);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(cmdAddMemory, &QPushButton::clicked, this, &TfrmMemory::cmdAddMemoryClick);
    connect(cmdRemoveMemory, &QPushButton::clicked, this, &TfrmMemory::cmdRemoveMemoryClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 320);
}

void TfrmMemory::SetFiles(const QList<TMemoryFile>& chosen) {
    files = chosen;
    ShowFiles();
}

// A PO file holds its source texts; a table is asked for its reference.
void TfrmMemory::cmdAddMemoryClick() {
    // The filter offers all formats together first, then each one on its own. The same filter
    // serves both the file and its reference.
    const QString filter =
        mFormats::AnyOfFilter(QStringLiteral("Tables and PO Files"), mFormats::All()) + u'|' +
        mFormats::DialogFilter(mFormats::All());
    const QString path = desktop.OpenFileName(this, filter);
    if (path.isEmpty())
        return;
    TMemoryFile file{path, QString()};
    // Only a name ending in .po, in any letter case, skips the second question. Every other file
    // needs a reference, and cancelling that second dialog adds nothing.
    if (!path.endsWith(QLatin1String(".po"), Qt::CaseInsensitive)) {
        file.reference = desktop.OpenFileName(this, filter);
        if (file.reference.isEmpty())
            return;
    }
    // A pair equal to one already listed is not added twice.
    if (!files.contains(file))
        files.append(file);
    ShowFiles();
}

void TfrmMemory::cmdRemoveMemoryClick() {
    const int row = lstMemoryFiles->currentRow();
    // ShowFiles adds one row per entry in order, so the current row indexes files directly. A
    // value of -1 means no row is selected.
    if (row < 0 || row >= files.size())
        return;
    files.removeAt(row);
    ShowFiles();
}

void TfrmMemory::ShowFiles() {
    lstMemoryFiles->clear();
    for (const TMemoryFile& file : files)
        lstMemoryFiles->addItem(
            file.reference.isEmpty()
                ? file.path
                : QStringLiteral("%1  (against %2)").arg(file.path, file.reference));
    // Remove is disabled while nothing is listed.
    cmdRemoveMemory->setEnabled(!files.isEmpty());
}

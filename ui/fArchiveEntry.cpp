/*
 * Shows a modal list of the string tables an archive holds and returns which one the user picks.
 * Execute fills the list through SetEntries, runs the dialog, and reads the current line with
 * Chosen. The lines are added in the order of the entries passed in, so the number returned
 * indexes that same list.
 */
#include "fArchiveEntry.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmArchiveEntry::TfrmArchiveEntry(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmArchiveEntry"));
    setWindowTitle(QStringLiteral("Choose a String Table"));
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lstEntries = new QTreeWidget(this);
    lstEntries->setObjectName(QStringLiteral("lstEntries"));
    lstEntries->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size")});
    lstEntries->setRootIsDecorated(false);
    lstEntries->setUniformRowHeights(true);
    lstEntries->setAllColumnsShowFocus(true);
    lstEntries->header()->setStretchLastSection(false);
    lstEntries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstEntries->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The size column is fixed wide enough for ten-digit sizes plus a margin, while the name
    // column stretches with the dialog.
    lstEntries->setColumnWidth(
        1, fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000 bytes")) + 24);
    lstEntries->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Open is the default button, so Enter accepts; Cancel and Esc reject.
    pnlButtons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->button(QDialogButtonBox::Open)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lstEntries);
    layout->addWidget(pnlButtons);
    resize(560, 300);
    connect(pnlButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pnlButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click makes the clicked line current before accepting, so Chosen reads it.
    connect(lstEntries, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmArchiveEntry::SetEntries(const QString& archive,
                                  const QList<IDesktop::TArchiveEntry>& entries) {
    // For example, three entries give a prompt saying the archive holds 3 string tables.
    lblPrompt->setText(QStringLiteral("%1 holds %2 string tables. Which one do you want to open?")
                           .arg(archive)
                           .arg(entries.size()));
    lstEntries->clear();
    // The English locale groups digits with commas whatever the system locale, so 1234567 becomes
    // "1,234,567 bytes".
    const QLocale locale(QLocale::English);
    for (const IDesktop::TArchiveEntry& entry : entries) {
        auto* line = new QTreeWidgetItem(
            lstEntries, {entry.name, QStringLiteral("%1 bytes").arg(locale.toString(entry.size))});
        line->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first line is made current so Enter opens it at once. With no entries nothing is
    // current, and Chosen gives -1.
    if (!entries.isEmpty())
        lstEntries->setCurrentItem(lstEntries->topLevelItem(0));
    lstEntries->setFocus();
}

int TfrmArchiveEntry::Chosen() const {
    // indexOfTopLevelItem gives -1 when there is no current item.
    return lstEntries->indexOfTopLevelItem(lstEntries->currentItem());
}

int TfrmArchiveEntry::Execute(const QString& archive,
                              const QList<IDesktop::TArchiveEntry>& entries) {
    SetEntries(archive, entries);
    // Any result but Accepted, whether from Esc, Cancel or closing the window, gives -1.
    return exec() == QDialog::Accepted ? Chosen() : -1;
}

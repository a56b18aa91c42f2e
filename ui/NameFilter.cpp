/*
 * Lists the labels whose names contain the Find box's text, with ASCII case folded; each item
 * keeps its 1-based entry position under Qt::UserRole, and a click on one emits EntryPicked with
 * it. The list is made again on every edit of the box and, while the widget is visible, on every
 * change to the table.
 */
#include "NameFilter.h"

#include "mDocument.h"
#include "mGlobal.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TNameFilter::TNameFilter(TCsfDocument& document, QWidget* parent)
    : QWidget(parent), document(document) {
    setObjectName(QStringLiteral("pnlFind"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    auto* lblFind = new QLabel(QStringLiteral("Find:"));
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    // Tab does not bring the focus here; a click does.
    txtFind->setFocusPolicy(Qt::ClickFocus);
    auto* label1 = new QLabel(QStringLiteral("Found Items:"));
    label1->setObjectName(QStringLiteral("Label1"));
    lstFind = new QListWidget;
    lstFind->setObjectName(QStringLiteral("lstFind"));
    lstFind->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QWidget* widget : {static_cast<QWidget*>(lblFind), static_cast<QWidget*>(txtFind),
                            static_cast<QWidget*>(label1), static_cast<QWidget*>(lstFind)})
        layout->addWidget(widget);
    connect(txtFind, &QLineEdit::textEdited, this, &TNameFilter::txtFindChange);
    connect(lstFind, &QListWidget::itemClicked, this, &TNameFilter::lstFindClick);
    // The found lines are made again whenever the table changes.
    const auto refresh = [this] {
        // A hidden filter is not refreshed.
        if (isVisible())
            txtFindChange();
    };
    connect(&document, &TCsfDocument::EntriesInserted, this, refresh);
    connect(&document, &TCsfDocument::EntriesRemoved, this, refresh);
    connect(&document, &TCsfDocument::EntryChanged, this, refresh);
    connect(&document, &TCsfDocument::TableReset, this, refresh);
}

void TNameFilter::Clear() {
    txtFind->clear();
    lstFind->clear();
}

void TNameFilter::txtFindChange() {
    // Folded the same way as each name below, so the match ignores ASCII case.
    const QByteArray wanted = mGlobal::LowerCaseASCII(txtFind->text().toLatin1());
    // Updates are off while the list is refilled, so it is drawn once.
    lstFind->setUpdatesEnabled(false);
    lstFind->clear();
    const TCSF& table = document.Table();
    // An empty box leaves the list empty rather than listing every name; positions run from 1 to
    // the label count.
    for (int i = 1; !wanted.isEmpty() && i <= table.LabelCount(); ++i) {
        const QByteArray name = table.GetName(i);
        if (!mGlobal::LowerCaseASCII(name).contains(wanted))
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(name), lstFind);
        item->setData(Qt::UserRole, i);
    }
    lstFind->setUpdatesEnabled(true);
}

void TNameFilter::lstFindClick() {
    // A click may leave no current item; nothing is picked then.
    if (const QListWidgetItem* item = lstFind->currentItem())
        emit EntryPicked(item->data(Qt::UserRole).toInt());
}

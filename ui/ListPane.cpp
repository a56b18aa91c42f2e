#include "ListPane.h"

#include "EntryModel.h"
#include "NameFilter.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QListView>
#include <QTabBar>
#include <QVBoxLayout>

TListPane::TListPane(TCsfDocument& document, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel1"));
    setMinimumWidth(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);
    tTabs = new QTabBar;
    tTabs->setObjectName(QStringLiteral("tTabs"));
    tTabs->addTab(QStringLiteral("List"));
    tTabs->addTab(QStringLiteral("Find"));
    tTabs->setShape(QTabBar::RoundedWest);
    tTabs->setFocusPolicy(Qt::NoFocus);
    tTabs->setVisible(false);
    layout->addWidget(tTabs);

    pnlList = new QWidget;
    pnlList->setObjectName(QStringLiteral("pnlList"));
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 1, 0);
    items = new TEntryModel(document, this);
    lstItems = new QListView;
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setModel(items);
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItems->setUniformItemSizes(true);
    lstItems->setItemDelegate(new TCurrentLineDelegate(lstItems));
    lstItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstItems->setStatusTip(QStringLiteral("List of string items in this language file"));
    lstItems->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(lstItems);
    layout->addWidget(pnlList, 1);

    pnlFind = new TNameFilter(document);
    pnlFind->setVisible(false);
    layout->addWidget(pnlFind, 1);
    connect(tTabs, &QTabBar::currentChanged, this, &TListPane::tTabsChange);
}

void TListPane::tTabsChange(int index) {
    if (index == 1)
        pnlFind->txtFindChange();
    pnlList->setVisible(index == 0);
    pnlFind->setVisible(index == 1);
}

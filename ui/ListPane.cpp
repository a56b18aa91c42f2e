#include "ListPane.h"

#include "EntryFilter.h"
#include "EntryModel.h"
#include "NameFilter.h"
#include "StateIcons.h"
#include "Widgets.h"

#include "mReview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QVBoxLayout>

TListPane::TListPane(TCsfDocument& document, TReview& review, QWidget* parent) : QWidget(parent) {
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
    listLayout->setSpacing(2);
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(2);
    cboFilter = new QComboBox;
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->addItems({QStringLiteral("All"), QStringLiteral("Untranslated"),
                         QStringLiteral("Missing"), QStringLiteral("Only here"),
                         QStringLiteral("With problems")});
    cboFilter->setStatusTip(QStringLiteral("Show only the lines in this state"));
    txtFilter = new QLineEdit;
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Filter"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setStatusTip(
        QStringLiteral("Show only the lines whose name, value or reference text holds this"));
    filterRow->addWidget(cboFilter);
    filterRow->addWidget(txtFilter, 1);
    listLayout->addLayout(filterRow);
    items = new TEntryModel(document, &review, this);
    shown = new TEntryFilter(*items, document, review, this);
    lstItems = new QListView;
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setModel(shown);
    lstItems->setIconSize(StateIcons::IconSize());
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
    connect(cboFilter, &QComboBox::currentIndexChanged, this, &TListPane::FilterEdited);
    connect(&review, &TReview::ReferenceChanged, this,
            [this, &review] { OfferStates(review.HasReference()); });
    OfferStates(review.HasReference());
    connect(txtFilter, &QLineEdit::textChanged, this, &TListPane::FilterEdited);
}

// Untranslated, Missing and Only here need a reference; With problems does not.
void TListPane::OfferStates(bool withReference) {
    auto* states = qobject_cast<QStandardItemModel*>(cboFilter->model());
    for (int row : {1, 2, 3})
        states->item(row)->setEnabled(withReference);
    if (!withReference && cboFilter->currentIndex() >= 1 && cboFilter->currentIndex() <= 3) {
        const QSignalBlocker quiet(cboFilter);
        cboFilter->setCurrentIndex(0);
        ApplyFilter();
    }
}

void TListPane::ApplyFilter() {
    shown->SetFilter(TEntryFilter::TShow(cboFilter->currentIndex()), txtFilter->text());
}

void TListPane::ClearFilter() {
    const QSignalBlocker stateQuiet(cboFilter), textQuiet(txtFilter);
    cboFilter->setCurrentIndex(0);
    txtFilter->clear();
    ApplyFilter();
}

void TListPane::tTabsChange(int index) {
    if (index == 1)
        pnlFind->txtFindChange();
    pnlList->setVisible(index == 0);
    pnlFind->setVisible(index == 1);
}

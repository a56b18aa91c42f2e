#include "ListPane.h"

#include "EntryFilter.h"
#include "EntryModel.h"
#include "StateIcons.h"
#include "Widgets.h"

#include "mReview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

TListPane::TListPane(TCsfDocument& document, TReview& review, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlLeft"));
    setMinimumWidth(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);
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
    items = new TEntryModel(review, this);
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

    connect(cboFilter, &QComboBox::currentIndexChanged, this, &TListPane::FilterEdited);
    connect(&review, &TReview::Changed, this, [this, &review](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::Reference)
            OfferStates(review.HasReference());
    });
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

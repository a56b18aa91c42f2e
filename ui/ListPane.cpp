/*
 * Builds the left pane: a state combo and a text box above a TEntryView that shows TEntryModel
 * through a TEntryFilter. The header's context menu holds a check for each fixed column except the
 * label's and, after a separator, one for each language column of the file shown. ShowColumns
 * applies these checks and whether a reference is open. Widths, hidden columns, shown language
 * codes and the sort are read from the settings group "List" once, in the constructor, and
 * StoreHeader writes them back after each user change. While restoring is set, header changes made
 * by the code itself are neither stored nor taken as the user's widths or sort.
 */
#include "ListPane.h"

#include "EntryFilter.h"
#include "EntryModel.h"
#include "EntryView.h"
#include "StateIcons.h"
#include "Widgets.h"

#include "Settings.h"
#include "mReview.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The columns' names in the settings and their widths at first.
const char* const ColumnKeys[] = {"label", "value", "reference", "state"};
// In column order: label, value, reference, state, as in ColumnKeys.
constexpr int FirstWidths[] = {240, 280, 280, 88};
// A language column's width until the user sizes it; language widths are kept per code.
constexpr int FirstLanguageWidth = 200;

} // namespace

TListPane::TListPane(TCsfDocument& document, TReview& review, QWidget* parent)
    : QWidget(parent), review(review) {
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
                         QStringLiteral("With problems"), QStringLiteral("Filled")});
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
    // The view is given the filter, not the model; the filter reads the model, the document and
    // the review.
    shown = new TEntryFilter(*items, document, review, this);
    // CreateList needs shown, and RestoreHeader below needs the list and the column checks it
    // makes.
    CreateList();
    listLayout->addWidget(lstItems);
    layout->addWidget(pnlList, 1);

    // Filter edits only emit FilterEdited; the filter takes effect when ApplyFilter is called.
    connect(cboFilter, &QComboBox::currentIndexChanged, this, &TListPane::FilterEdited);
    connect(&review, &TReview::Changed, this, [this, &review](const TReviewChange& change) {
        // Only a change of reference alters which states and columns are on offer.
        if (change.kind == TReviewChange::TKind::Reference) {
            OfferStates(review.HasReference());
            ShowColumns();
        }
    });
    // The language columns follow the file shown (a reset of the list).
    connect(items, &QAbstractItemModel::modelReset, this, [this] {
        // The checks are remade before ShowColumns, so it hides the new file's language columns by
        // the kept codes.
        OfferLanguageColumns();
        ShowColumns();
        SortByKeptLanguage();
    });
    OfferStates(review.HasReference());
    // Reads the settings once the columns and their checks exist, then sorts the list.
    RestoreHeader();
    connect(txtFilter, &QLineEdit::textChanged, this, &TListPane::FilterEdited);
}

// Untranslated, Missing and Only here need a reference; With problems and Filled do not.
void TListPane::OfferStates(bool withReference) {
    // A combo's own model is a QStandardItemModel, whose items can be disabled one by one.
    auto* states = qobject_cast<QStandardItemModel*>(cboFilter->model());
    // Rows 1 to 3 are Untranslated, Missing and Only here, in the order they were added.
    for (int row : {1, 2, 3})
        states->item(row)->setEnabled(withReference);
    if (!withReference && cboFilter->currentIndex() >= 1 && cboFilter->currentIndex() <= 3) {
        // With signals blocked, falling back to All emits no FilterEdited, so the filter is
        // applied here directly.
        const QSignalBlocker quiet(cboFilter);
        cboFilter->setCurrentIndex(0);
        ApplyFilter();
    }
}

void TListPane::ApplyFilter() {
    // The combo's row is passed as the TShow value, so its items are read in that enum's order.
    shown->SetFilter(TEntryFilter::TShow(cboFilter->currentIndex()), txtFilter->text());
}

void TListPane::ClearFilter() {
    // Blocking both boxes keeps the two changes from each emitting FilterEdited; one ApplyFilter
    // follows.
    const QSignalBlocker stateQuiet(cboFilter), textQuiet(txtFilter);
    cboFilter->setCurrentIndex(0);
    txtFilter->clear();
    ApplyFilter();
}

// One line per entry across the columns; the state stands next to the label
// and the reference's text, the widest, last.
void TListPane::CreateList() {
    lstItems = new TEntryView;
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setModel(shown);
    lstItems->setTabKeyNavigation(false);
    // The taller of a text line and a state icon, plus 4 pixels; e.g. 16 and 18 give 22.
    lstItems->SetRowHeight(qMax(lstItems->fontMetrics().height(), StateIcons::IconSize().height()) +
                           4);
    lstItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItems->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstItems->setIconSize(StateIcons::IconSize());
    lstItems->setItemDelegate(new TCurrentLineDelegate(lstItems));
    lstItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstItems->setStatusTip(QStringLiteral("List of string items in this language file"));
    lstItems->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = lstItems->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsMovable(false);
    // The last section takes the room the others leave, which is why ShowColumns and ColumnResized
    // skip it.
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(TEntryModel::LabelColumn, Qt::AscendingOrder);
    // Only the visual place changes: state shows second but keeps its logical column, so
    // LastShownColumn walks the visual order.
    header->moveSection(header->visualIndex(TEntryModel::StateColumn), 1);
    for (int column = 0; column < Columns; ++column) {
        widths[size_t(column)] = FirstWidths[column];
        header->resizeSection(column, FirstWidths[column]);
    }
    CreateColumnActions();
    // SortBy is left out while restoring, as the code that sets the indicator then sorts by
    // itself.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (!restoring)
                    SortBy(column, order);
            });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { ColumnResized(column, width); });
    // Resizes of the list reach eventFilter for the first widths.
    lstItems->installEventFilter(this);
}

void TListPane::CreateColumnActions() {
    QHeaderView* header = lstItems->horizontalHeader();
    // The header's context menu is the list of actions added to it.
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    const char* const names[] = {nullptr, "mnuColumnValue", "mnuColumnReference", "mnuColumnState"};
    const QString texts[] = {QString(), QStringLiteral("&Value"), QStringLiteral("&Reference"),
                             QStringLiteral("&State")};
    // The label column, 0, gets no check and so can never be hidden; names[0] and texts[0] are not
    // read.
    for (int column = TEntryModel::ValueColumn; column < Columns; ++column) {
        auto* action = new QAction(texts[column], header);
        action->setObjectName(QString::fromLatin1(names[column]));
        action->setCheckable(true);
        action->setChecked(true);
        action->setStatusTip(QStringLiteral("Show or hide this column of the list"));
        connect(action, &QAction::toggled, this, [this, column](bool checked) {
            // hidden is what the user chose; ShowColumns also hides the columns that need a
            // reference while none is open.
            hidden[size_t(column)] = !checked;
            ShowColumns();
            StoreHeader();
        });
        header->addAction(action);
        mnuColumns[size_t(column)] = action;
    }
    OfferLanguageColumns();
}

// A check per language of the file shown, after the others: "German (DE)".
void TListPane::OfferLanguageColumns() {
    QHeaderView* header = lstItems->horizontalHeader();
    // The old checks, separator included, are deleted on each call, as the file shown may have
    // other languages.
    for (QAction* action : mnuLanguageColumns) {
        header->removeAction(action);
        delete action;
    }
    mnuLanguageColumns.clear();
    if (items->LanguageColumns() > 0) { // apart from the others
        auto* separator = new QAction(header);
        separator->setSeparator(true);
        header->addAction(separator);
        mnuLanguageColumns.append(separator);
    }
    for (int k = 0; k < items->LanguageColumns(); ++k) {
        const int column = TEntryModel::FirstLanguageColumn + k;
        // The header's display text is the code; its tooltip is the name shown in the menu.
        const QString code = CodeOfColumn(column);
        auto* action = new QAction(
            items->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), header);
        action->setObjectName(QStringLiteral("mnuColumnLanguage") + code);
        action->setData(code);
        action->setCheckable(true);
        // Kept by code, so a language shown in one file is shown in the next file that has it.
        action->setChecked(shownLanguages.contains(code));
        action->setStatusTip(QStringLiteral("Show or hide this language's texts in the list"));
        connect(action, &QAction::toggled, this, [this, code](bool checked) {
            // Removing first keeps each code once in the list.
            shownLanguages.removeAll(code);
            if (checked)
                shownLanguages.append(code);
            ShowColumns();
            StoreHeader();
        });
        header->addAction(action);
        mnuLanguageColumns.append(action);
    }
}

QString TListPane::CodeOfColumn(int column) const {
    return items->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The columns the user keeps; those of the reference only while one is open.
void TListPane::ShowColumns() {
    const bool withReference = review.HasReference();
    const bool wasRestoring = restoring;
    // Hiding and resizing sections emits sectionResized; without the flag, ColumnResized would
    // store these widths as the user's. wasRestoring keeps the flag set when RestoreHeader calls
    // this.
    restoring = true; // the widths the view gives are not the user's
    for (int column = TEntryModel::ValueColumn; column < Columns; ++column) {
        // The columns from ReferenceColumn on make sense only with a reference.
        const bool needsReference = column >= TEntryModel::ReferenceColumn;
        mnuColumns[size_t(column)]->setEnabled(!needsReference || withReference);
        // Hidden if the user hid it, or if it needs a reference that is not open.
        lstItems->setColumnHidden(column,
                                  hidden[size_t(column)] || (needsReference && !withReference));
    }
    for (int k = 0; k < items->LanguageColumns(); ++k) {
        const int column = TEntryModel::FirstLanguageColumn + k;
        lstItems->setColumnHidden(column, !shownLanguages.contains(CodeOfColumn(column)));
    }
    // A column shown again comes back at its own width, the last one filling the rest.
    for (int column = 0; column < items->columnCount(); ++column) {
        if (lstItems->isColumnHidden(column) || column == LastShownColumn())
            continue;
        // Fixed columns take their kept widths; language columns take theirs by code, or 200.
        const int width = column < Columns
                              ? widths[size_t(column)]
                              : languageWidths.value(CodeOfColumn(column), FirstLanguageWidth);
        lstItems->horizontalHeader()->resizeSection(column, width);
    }
    restoring = wasRestoring;
}

int TListPane::LastShownColumn() const {
    const QHeaderView* header = lstItems->horizontalHeader();
    // Walks the visual order from the right, since with state moved second the last logical column
    // need not be the last shown; with every other column hidden, the label's is returned.
    for (int visual = header->count() - 1; visual >= 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return TEntryModel::LabelColumn;
}

// The current line stays current and in view.
void TListPane::SortBy(int column, Qt::SortOrder order) {
    // The code is kept so another file can be sorted by the same language; a fixed column clears
    // it.
    sortLanguage = column >= Columns ? CodeOfColumn(column) : QString();
    shown->sort(column, order);
    // Keeps the current line in view after sorting moves it.
    lstItems->scrollTo(lstItems->currentIndex());
    StoreHeader();
}

// The last column fills what the others leave: its width is the window's,
// not the user's.
void TListPane::ColumnResized(int column, int width) {
    // A width of zero comes from hiding a section, not from the user.
    if (restoring || width <= 0 || column == LastShownColumn())
        return;
    if (column >= Columns) {
        // Language widths are kept by code and do not set widthsChosen.
        languageWidths.insert(CodeOfColumn(column), width);
        StoreHeader();
        return;
    }
    widths[size_t(column)] = width;
    // From now on FitFirstWidths no longer resizes the columns.
    widthsChosen = true;
    StoreHeader();
}

// Sorted by a language's column, the list is sorted by that language's
// column in every file that has it (by the names in one that has not).
void TListPane::SortByKeptLanguage() {
    // Runs after a model reset; there is nothing to do unless a language column was last sorted
    // by.
    if (sortLanguage.isEmpty())
        return;
    int column = TEntryModel::LabelColumn;
    // E.g. sortLanguage "DE" and language columns FR, DE give FirstLanguageColumn + 1; a file
    // without DE falls back to the label column.
    for (int k = 0; k < items->LanguageColumns(); ++k)
        if (CodeOfColumn(TEntryModel::FirstLanguageColumn + k) == sortLanguage)
            column = TEntryModel::FirstLanguageColumn + k;
    if (column == items->SortColumn())
        return;
    const bool wasRestoring = restoring;
    // Without the flag, the indicator's change would reach SortBy, which on the label fallback
    // would clear sortLanguage and lose the language for later files.
    restoring = true;
    lstItems->horizontalHeader()->setSortIndicator(column, items->SortOrder());
    shown->sort(column, items->SortOrder());
    restoring = wasRestoring;
}

void TListPane::RestoreHeader() {
    // Missing values leave the first widths, no hidden column, and the label column sorted
    // ascending.
    QSettings& settings = Settings::Store();
    settings.beginGroup(QStringLiteral("List"));
    const QVariantList storedWidths = settings.value(QStringLiteral("ColumnWidths")).toList();
    const QStringList storedHidden = settings.value(QStringLiteral("HiddenColumns")).toStringList();
    const int sortColumn = settings.value(QStringLiteral("SortColumn"), 0).toInt();
    const bool descending =
        settings.value(QStringLiteral("SortOrder")).toString() == QStringLiteral("descending");
    shownLanguages = settings.value(QStringLiteral("LanguageColumns")).toStringList();
    sortLanguage = settings.value(QStringLiteral("SortLanguage")).toString();
    languageWidths.clear();
    const QVariantMap storedLanguageWidths =
        settings.value(QStringLiteral("LanguageColumnWidths")).toMap();
    // Stored widths of zero or less are dropped, so that language falls back to the first width.
    for (auto at = storedLanguageWidths.cbegin(); at != storedLanguageWidths.cend(); ++at)
        if (at.value().toInt() > 0)
            languageWidths.insert(at.key(), at.value().toInt());
    settings.endGroup();
    // Set until the end, so neither the checks' toggles nor the sort store a half-restored state.
    restoring = true;
    for (int column = 0; column < Columns; ++column) {
        const int width = column < storedWidths.size() ? storedWidths[column].toInt() : 0;
        if (width > 0) {
            widths[size_t(column)] = width;
            widthsChosen = true;
        }
        // The label column is never hidden, whatever was stored.
        hidden[size_t(column)] = column != TEntryModel::LabelColumn &&
                                 storedHidden.contains(QString::fromLatin1(ColumnKeys[column]));
        // The label has no check, so its slot is null.
        if (mnuColumns[size_t(column)])
            mnuColumns[size_t(column)]->setChecked(!hidden[size_t(column)]);
    }
    for (QAction* action : mnuLanguageColumns)
        if (action->isCheckable())
            action->setChecked(shownLanguages.contains(action->data().toString()));
    ShowColumns();
    // A stored language column falls back to the label here; the kept sortLanguage is applied by
    // SortByKeptLanguage on the model's next reset.
    const int column = sortColumn >= 0 && sortColumn < Columns ? sortColumn : 0;
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    lstItems->horizontalHeader()->setSortIndicator(column, order);
    shown->sort(column, order);
    restoring = false;
}

void TListPane::StoreHeader() const {
    // Nothing is written while restoring, so changes made by the code never reach the settings.
    if (restoring)
        return;
    QVariantList storedWidths;
    QStringList storedHidden;
    for (int column = 0; column < Columns; ++column) {
        // Every fixed width is written, and RestoreHeader takes any positive stored width as
        // chosen.
        storedWidths.append(widths[size_t(column)]);
        if (hidden[size_t(column)])
            storedHidden.append(QString::fromLatin1(ColumnKeys[column]));
    }
    QSettings& settings = Settings::Store();
    settings.beginGroup(QStringLiteral("List"));
    settings.setValue(QStringLiteral("ColumnWidths"), storedWidths);
    settings.setValue(QStringLiteral("HiddenColumns"), storedHidden);
    settings.setValue(QStringLiteral("LanguageColumns"), shownLanguages);
    QVariantMap storedLanguageWidths;
    for (auto at = languageWidths.cbegin(); at != languageWidths.cend(); ++at)
        storedLanguageWidths.insert(at.key(), at.value());
    settings.setValue(QStringLiteral("LanguageColumnWidths"), storedLanguageWidths);
    // The sort column and order come from the model, so they are those last applied, language
    // columns included.
    settings.setValue(QStringLiteral("SortColumn"), items->SortColumn());
    settings.setValue(QStringLiteral("SortLanguage"), sortLanguage);
    settings.setValue(QStringLiteral("SortOrder"), items->SortOrder() == Qt::DescendingOrder
                                                       ? QStringLiteral("descending")
                                                       : QStringLiteral("ascending"));
    settings.endGroup();
}

// Until the user sizes the columns, they share the width the list has: the
// label about a third, the value a little less, the reference's text the rest.
bool TListPane::eventFilter(QObject* watched, QEvent* event) {
    // Only while no width was chosen; the event is always passed on, so the list still handles its
    // resize.
    if (watched == lstItems && event->type() == QEvent::Resize && !widthsChosen)
        FitFirstWidths(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

void TListPane::FitFirstWidths(int width) {
    if (width <= 0)
        return;
    // For a 900-pixel list the label's 360 is capped to 320 and the value gets 270; for 400, 160
    // is raised to 180 and 120 to 140. The other columns keep their widths, the last filling the
    // rest.
    widths[size_t(TEntryModel::LabelColumn)] = qBound(180, width * 2 / 5, 320);
    widths[size_t(TEntryModel::ValueColumn)] = qBound(140, width * 3 / 10, 420);
    ShowColumns();
}

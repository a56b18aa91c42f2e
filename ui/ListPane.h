// The left pane: the entry list over the document with its filter above it.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListView;
class TCsfDocument;
class TEntryFilter;
class TEntryModel;
class TReview;

class TListPane : public QWidget {
    Q_OBJECT

public:
    TListPane(TCsfDocument& document, TReview& review, QWidget* parent = nullptr);

    QListView* List() const { return lstItems; }
    // The lines as the list shows them, filtered.
    TEntryFilter* Model() const { return shown; }
    // Narrows the list as the filter boxes say.
    void ApplyFilter();
    // Shows every line again.
    void ClearFilter();

signals:
    // The user changed the filter; the window applies it once the boxes are stored.
    void FilterEdited();

private:
    void OfferStates(bool withReference);

    QWidget* pnlList;
    QListView* lstItems;
    TEntryModel* items;
    TEntryFilter* shown;
    QComboBox* cboFilter;
    QLineEdit* txtFilter;
};

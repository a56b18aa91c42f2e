// The left pane: the entry list over the document with its filter above
// it, and behind a tab the name filter. The tabs show only when the user
// asks for them.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListView;
class QTabBar;
class TCsfDocument;
class TEntryFilter;
class TEntryModel;
class TNameFilter;
class TReview;

class TListPane : public QWidget {
    Q_OBJECT

public:
    TListPane(TCsfDocument& document, TReview& review, QWidget* parent = nullptr);

    QListView* List() const { return lstItems; }
    // The lines as the list shows them, filtered.
    TEntryFilter* Model() const { return shown; }
    TNameFilter* Filter() const { return pnlFind; }
    QComboBox* StateBox() const { return cboFilter; }
    QLineEdit* TextBox() const { return txtFilter; }
    // Narrows the list as the filter boxes say.
    void ApplyFilter();
    // Shows every line again.
    void ClearFilter();

signals:
    // The user changed the filter; the window applies it once the boxes are stored.
    void FilterEdited();

private:
    void tTabsChange(int index);
    void OfferStates(bool withReference);

    QTabBar* tTabs;
    QWidget* pnlList;
    QListView* lstItems;
    TEntryModel* items;
    TEntryFilter* shown;
    QComboBox* cboFilter;
    QLineEdit* txtFilter;
    TNameFilter* pnlFind;
};

// The left pane: the entry list over the document, and behind a tab the
// name filter. The tabs show only when the user asks for them.
#pragma once

#include <QWidget>

class QListView;
class QTabBar;
class TCsfDocument;
class TEntryModel;
class TNameFilter;

class TListPane : public QWidget {
    Q_OBJECT

public:
    explicit TListPane(TCsfDocument& document, QWidget* parent = nullptr);

    QListView* List() const { return lstItems; }
    TEntryModel* Model() const { return items; }
    TNameFilter* Filter() const { return pnlFind; }

private:
    void tTabsChange(int index);

    QTabBar* tTabs;
    QWidget* pnlList;
    QListView* lstItems;
    TEntryModel* items;
    TNameFilter* pnlFind;
};

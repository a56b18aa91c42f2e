// The left pane: the entry list over the document with its filter above it.
// The list has a column for the label, the value and, with a reference open,
// the reference's text and the state, and for a .str file of several
// languages a column per language that the user shows through the header's
// context menu; the user sorts it by clicking a column's header, resizes
// the columns and hides them through that menu. How the header stands is
// remembered in the settings (the language columns by their codes).
#pragma once

#include "EntryModel.h"

#include <QMap>
#include <QStringList>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QLineEdit;
class TCsfDocument;
class TEntryFilter;
class TEntryView;
class TReview;

class TListPane : public QWidget {
    Q_OBJECT

public:
    TListPane(TCsfDocument& document, TReview& review, QWidget* parent = nullptr);

    TEntryView* List() const { return lstItems; }
    // The lines as the list shows them, filtered.
    TEntryFilter* Model() const { return shown; }
    // Narrows the list as the filter boxes say.
    void ApplyFilter();
    // Shows every line again.
    void ClearFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user changed the filter; the window applies it once the boxes are stored.
    void FilterEdited();

private:
    static constexpr int Columns = TEntryModel::ColumnCount;

    void OfferStates(bool withReference);
    void CreateList();
    void CreateColumnActions();
    void OfferLanguageColumns();
    QString CodeOfColumn(int column) const;
    void ShowColumns();
    void SortBy(int column, Qt::SortOrder order);
    void SortByKeptLanguage();
    void ColumnResized(int column, int width);
    int LastShownColumn() const;
    void RestoreHeader();
    void StoreHeader() const;
    void FitFirstWidths(int width);

    const TReview& review;
    QWidget* pnlList;
    TEntryView* lstItems;
    TEntryModel* items;
    TEntryFilter* shown;
    QComboBox* cboFilter;
    QLineEdit* txtFilter;
    // The header's context menu: a check for each column but the label's.
    std::array<QAction*, Columns> mnuColumns{};
    std::array<int, Columns> widths{};
    std::array<bool, Columns> hidden{}; // by the user
    // The header's checks for the languages of the file shown, and the
    // codes of the languages whose columns the user shows, with their widths.
    QList<QAction*> mnuLanguageColumns; // a separator first
    QStringList shownLanguages;
    QString sortLanguage; // the code of the language column sorted by
    QMap<QString, int> languageWidths;
    bool restoring = false;
    bool widthsChosen = false; // by the user, now or in an earlier run
};

// The entry list as the user narrows it: by state (untranslated, missing,
// only here, with problems, filled with known translations) and by a piece of text in a line's
// name, value or reference text. A view over the list's lines; it never changes the table. A line
// keeps its place while it is edited, even when it no longer fits the filter, until the filter is
// applied again. While nothing narrows it, it keeps no map of the lines.
#pragma once

#include "RowFilter.h"

#include <vector>

class TCsfDocument;
class TEntryModel;
class TReview;

class TEntryFilter : public TRowFilter {
    Q_OBJECT

public:
    enum class TShow { All, Untranslated, Missing, OnlyHere, Problems, Filled };

    TEntryFilter(TEntryModel& lines, const TCsfDocument& document, const TReview& review,
                 QObject* parent = nullptr);

    // Names are matched with ASCII letters folded, as the table matches them;
    // values and reference texts with Unicode case folding.
    void SetFilter(TShow show, const QString& text);
    TShow Show() const { return show; }
    QString Text() const { return text; }

    using TRowFilter::index;
    QModelIndex index(int row) const { return index(row, 0); }
    // As TEntryModel's, for the lines shown; -1 when the line is filtered out.
    int PositionOf(int row) const;
    int MissingOf(int row) const;
    int RowOf(int position) const;
    int RowOfMissing(int referencePosition) const;
    // The lines themselves are sorted (TEntryModel::sort), each key once.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool AcceptsEvery() const override;
    bool Accepts(int sourceRow) const override;

private:
    TEntryModel& lines;
    const TCsfDocument& document;
    const TReview& review;
    TShow show = TShow::All;
    QString text;
    QByteArray foldedName; // the text as a name, ASCII letters folded
    bool nameCanMatch = false;
    mutable QString buffer; // one for every value looked at
    // The units that fold to the text's first and second: only where they
    // stand side by side is the text compared. Empty when the text starts
    // outside the basic plane.
    std::vector<bool> firstUnits, secondUnits;
    // Which entries of the table and of the reference hold the text, looked
    // at in table order, where they lie together in memory. A longer text
    // that holds the last one (the user typing on) looks again only at
    // those that held it. Dropped whenever the lines change.
    std::vector<bool> tableHolds, referenceHolds;
    bool holdsValid = false;

    bool ShowsState(int position, int missing) const;
    bool HoldsText(int position, int missing) const;
    bool HoldsTextNow(int position, int missing) const;
    void NoteHolders(bool narrowing);
    bool NameHolds(QByteArrayView name) const;
    bool TextHolds(const QString& value) const;
    void NoteStarts();
};

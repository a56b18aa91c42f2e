// The Hotkeys panel: the hotkeys the open table makes collide on a mod's
// control bar, one conflict a line with its command set, key, buttons and
// the letters still free; below them the labels the table lacks, keys no
// key press gives, and, with a reference open, texts that lost the
// reference's hotkey. It follows the review: an edit recomputes only the
// command sets that show the edited label. A double click on a line asks
// the window to show its label.
#pragma once

#include "mCommandSets.h"
#include "mHotkeys.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <memory>
#include <vector>

class IDesktop;
class QLabel;
class QPushButton;
class QTableView;
class TReview;
struct TReviewChange;

class THotkeyModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { SetColumn, KeyColumn, ButtonsColumn, ProblemColumn, ColumnCount };
    explicit THotkeyModel(const TReview& review, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The mod whose command sets the list is of; every set is computed anew.
    void SetMod(TModData mod);
    bool HasMod() const { return hasMod; }
    // The label a line is of: the one that lost its key, for a conflict.
    QByteArray LabelOf(int row) const;
    int ConflictCount() const;
    // Takes in a change of the review, recomputing the sets it touches.
    void Follow(const TReviewChange& change);

private:
    enum class TKind { Conflict, GlobalKey, Missing, Unusable, LostHotkey };
    struct TRow {
        TKind kind;
        int set;    // in sets
        int index;  // the conflict or button within the set's list
        int others; // further sets with the same label (non-conflicts)
    };
    const TReview& review;
    TModData mod;
    bool hasMod = false;
    std::vector<TSetHotkeys> sets;
    std::vector<QList<THotkeyButton>> lostHotkeys; // per set, with a reference
    QHash<QByteArray, QList<int>> setsByLabel;
    QHash<QByteArray, QList<QByteArray>> spellings; // each label as the buttons write it
    std::unique_ptr<THotkeyTexts> texts, referenceTexts;
    QHash<int, QByteArray> labelAt; // the entries the buttons showed, by position
    std::vector<TRow> rows;

    void ComputeAll();
    void ComputeSet(int set);
    void ListRows();
    void Recompute(const QList<int>& positions);
    QString ButtonText(const THotkeyButton& button) const;
    const QList<THotkeyButton>& ButtonsOf(TKind kind, int set) const;
};

class THotkeysPane : public QDockWidget {
    Q_OBJECT

public:
    THotkeysPane(const TReview& review, IDesktop& desktop, QWidget* parent = nullptr);
    QTableView* Table() const { return tblHotkeys; }
    THotkeyModel* Model() const { return hotkeys; }
    // Reads the mod's data at path and lists its conflicts; tells the user
    // what is wrong and keeps the list when it cannot be read.
    bool UseMod(const QString& path);
    // Asks for the mod's folder (any of its INI files) or archive; false when
    // the user cancels or it cannot be read. The choice is remembered for
    // the table.
    bool ChooseMod();
    // The mod remembered for the table at path; empty when none.
    static QString RememberedMod(const QString& tablePath);

signals:
    void EntryPicked(int position);

private:
    const TReview& review;
    IDesktop& desktop;
    THotkeyModel* hotkeys;
    QTableView* tblHotkeys;
    QLabel* lblHotkeysMod;
    QPushButton* cmdHotkeysMod;
};

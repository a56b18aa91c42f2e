/*
 * Builds a table model of hotkey problems for a mod's command sets, and a dock panel that shows
 * it. SetMod stores the mod's data and indexes its button labels by lower-case spelling.
 * ComputeAll then works out every set from the open table's texts (and the reference's, when one
 * is open), maps table positions to the labels the sets use, and has ListRows flatten the per-set
 * results into rows. Review changes arrive through Follow: edits go to Recompute, which redoes
 * only the sets that labelAt and setsByLabel say were touched, while resets, insertions, removals
 * and reference changes redo everything. The pane loads the mod, remembers its path per table in
 * the settings store, and turns a double click into a table position.
 */
#include "HotkeysPane.h"

#include "Desktop.h"
#include "Settings.h"
#include "mCSF.h"
#include "mDocument.h"
#include "mGameText.h"
#include "mGlobal.h"
#include "mReview.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

namespace {

const char* const ModGroup = "HotkeysMod";
const char* const ModFilter = "Mod Archives and INI Files (*.big;*.ini)|*.big;*.ini";

// The key is the group, a slash, then the cleaned path percent-encoded as UTF-8. The path's own
// slashes become escapes and cannot open subgroups, so a/./b.csf is stored as
// HotkeysMod/a%2Fb.csf, the same key as a/b.csf.
QString ModKey(const QString& tablePath) {
    return QStringLiteral("%1/%2").arg(
        QLatin1String(ModGroup),
        QString::fromLatin1(QDir::cleanPath(tablePath).toUtf8().toPercentEncoding()));
}

} // namespace

THotkeyModel::THotkeyModel(const TReview& review, QObject* parent)
    : QAbstractTableModel(parent), review(review) {}

int THotkeyModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has children.
    return parent.isValid() ? 0 : int(rows.size());
}

int THotkeyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Any section past ButtonsColumn is headed Problem, which covers ProblemColumn.
QVariant THotkeyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case SetColumn:
        return QStringLiteral("Command Set");
    case KeyColumn:
        return QStringLiteral("Key");
    case ButtonsColumn:
        return QStringLiteral("Buttons");
    default:
        return QStringLiteral("Problem");
    }
}

// Shows a button as its name in the mod, an equals sign, its label and its text in curly quotes.
// The name is looked up in mod.buttons by the button's index, so SetMod must have run first.
QString THotkeyModel::ButtonText(const THotkeyButton& button) const {
    return QStringLiteral("%1=%2 \u201c%3\u201d")
        .arg(QString::fromLatin1(mod.buttons[button.button].name),
             QString::fromLatin1(button.label), button.text);
}

QVariant THotkeyModel::data(const QModelIndex& index, int role) const {
    // Display and tooltip roles give the same text.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const TRow& row = rows[size_t(index.row())];
    const TSetHotkeys& set = sets[size_t(row.set)];
    QString name = QString::fromLatin1(mod.sets[set.set].name);
    // Further sets that share a non-conflict label are counted: the name shows as Foo (+2) when
    // two more sets have the same problem.
    if (row.others > 0)
        name += QStringLiteral(" (+%1)").arg(row.others);
    const THotkeyConflict* conflict =
        row.kind == TKind::Conflict ? &set.conflicts[row.index] : nullptr;
    const TGlobalClash* global = row.kind == TKind::GlobalKey ? &set.globals[row.index] : nullptr;
    // Picks the button a row names: a global clash carries its own, a conflict has none here (its
    // buttons are listed instead), and the other kinds index the list ButtonsOf returns.
    const THotkeyButton* button = global ? &global->button
                                  : row.kind == TKind::Conflict
                                      ? nullptr
                                      : &ButtonsOf(row.kind, row.set)[row.index];
    switch (index.column()) {
    case SetColumn:
        return name;
    case KeyColumn:
        if (conflict)
            return mGameText::KeyName(conflict->key);
        // A button without a key shows an empty cell.
        return button->key ? mGameText::KeyName(*button->key) : QString();
    case ButtonsColumn: {
        if (!conflict)
            return ButtonText(*button);
        QStringList shown;
        for (const THotkeyButton& each : conflict->buttons)
            shown.append(ButtonText(each));
        // A conflict's buttons share one cell, separated by a middle dot.
        return shown.join(QStringLiteral("  \u00b7  "));
    }
    default:
        break;
    }
    // Past the three named columns, the cell explains the problem according to the row's kind.
    switch (row.kind) {
    case TKind::Conflict: {
        QStringList losers;
        // The first button is taken as keeping the key; each later one is named as getting none.
        for (qsizetype b = 1; b < conflict->buttons.size(); ++b)
            losers.append(QString::fromLatin1(mod.buttons[conflict->buttons[b].button].name));
        return QStringLiteral("%1 gets no key; free: %2")
            .arg(losers.join(QStringLiteral(", ")),
                 conflict->free.isEmpty() ? QStringLiteral("none") : conflict->free);
    }
    case TKind::GlobalKey:
        return QStringLiteral("The global command %1 of %2 takes the key first; free: %3")
            .arg(QString::fromLatin1(mod.globalKeys[global->globalKey].name),
                 QFileInfo(mod.globalKeys[global->globalKey].file).fileName(),
                 global->free.isEmpty() ? QStringLiteral("none") : global->free);
    case TKind::Missing:
        return QStringLiteral("The table has no such label");
    case TKind::Unusable:
        return QStringLiteral("No key press gives this key");
    case TKind::LostHotkey:
        // The button here is the copy ComputeSet made, whose key was taken from the reference, so
        // the key is set.
        return QStringLiteral("The reference binds %1; this text binds no key")
            .arg(mGameText::KeyName(*button->key));
    }
    return QVariant();
}

// Each lower-case label maps to every distinct spelling the buttons use, so ABC and abc both sit
// under abc; Recompute uses this to make the text cache forget each spelling.
void THotkeyModel::SetMod(TModData read) {
    mod = std::move(read);
    hasMod = true;
    setsByLabel = mHotkeys::SetsByLabel(mod);
    spellings.clear();
    for (const TCommandButton& button : mod.buttons) {
        QList<QByteArray>& written = spellings[mGlobal::LowerCaseASCII(button.textLabel)];
        if (!written.contains(button.textLabel))
            written.append(button.textLabel);
    }
    ComputeAll();
}

QByteArray THotkeyModel::LabelOf(int row) const {
    const TRow& line = rows[size_t(row)];
    const TSetHotkeys& set = sets[size_t(line.set)];
    switch (line.kind) {
    case TKind::Conflict:
        // A conflict reports buttons[1], the first button named as losing the key.
        return set.conflicts[line.index].buttons[1].label;
    case TKind::GlobalKey:
        return set.globals[line.index].button.label;
    case TKind::Missing:
    case TKind::Unusable:
    case TKind::LostHotkey:
        return ButtonsOf(line.kind, line.set)[line.index].label;
    }
    return QByteArray();
}

// The buttons a row of a kind other than a conflict or a global key names.
const QList<THotkeyButton>& THotkeyModel::ButtonsOf(TKind kind, int set) const {
    if (kind == TKind::Missing)
        return sets[size_t(set)].missing;
    if (kind == TKind::Unusable)
        return sets[size_t(set)].unusable;
    return lostHotkeys[size_t(set)];
}

int THotkeyModel::ConflictCount() const {
    int count = 0;
    // Counts conflicts and global-key clashes, the rows ListRows puts first; label problems are
    // not counted.
    for (const TSetHotkeys& set : sets)
        count += int(set.conflicts.size() + set.globals.size());
    return count;
}

void THotkeyModel::ComputeAll() {
    const TCSF& table = review.Document().Table();
    // Both text caches are rebuilt from scratch, dropping whatever Recompute had made them forget
    // piecemeal. The reference cache exists only while the review has a reference, and ComputeSet
    // relies on that to skip lost hotkeys.
    texts = std::make_unique<THotkeyTexts>(table);
    referenceTexts.reset();
    if (review.HasReference())
        referenceTexts = std::make_unique<THotkeyTexts>(review.Reference());
    // sets and lostHotkeys stay parallel to mod.sets, so one set index names the same set in all
    // three.
    sets.assign(size_t(mod.sets.size()), TSetHotkeys());
    lostHotkeys.assign(size_t(mod.sets.size()), {});
    for (int set = 0; set < mod.sets.size(); ++set)
        ComputeSet(set);
    // For each table position whose label some set uses, that label is recorded. A later edit at
    // that position can then find the sets the old name touched.
    labelAt.clear();
    for (auto users = setsByLabel.cbegin(); users != setsByLabel.cend(); ++users) {
        for (const int position : table.FindLabels(users.key()))
            labelAt.insert(position, users.key());
    }
    ListRows();
}

void THotkeyModel::ComputeSet(int set) {
    TSetHotkeys& keys = sets[size_t(set)];
    // The set's results are replaced wholesale. With a reference, each button that has a label and
    // a text but no key in the table is then checked against the reference.
    keys = mHotkeys::OfSet(mod, set, *texts);
    QList<THotkeyButton>& lost = lostHotkeys[size_t(set)];
    lost.clear();
    if (!referenceTexts)
        return;
    for (const THotkeyButton& button : keys.buttons) {
        // Skips labels the table lacks, buttons that already have a key, and buttons with no
        // label.
        if (button.missing || button.key || button.label.isEmpty())
            continue;
        const THotkeyTexts::TText& reference = referenceTexts->Of(button.label);
        if (reference.missing || !reference.key)
            continue;
        // The row gets a copy carrying the reference's key, so the set's own button stays as the
        // table makes it.
        THotkeyButton shown = button;
        shown.key = reference.key;
        lost.append(shown);
    }
}

// The conflicts by command set name, then each label the table lacks, whose
// key no key press gives or that lost the reference's hotkey, once with the
// count of the further sets that show it.
void THotkeyModel::ListRows() {
    // The reset brackets the whole rebuild, so views drop every index into the old rows.
    beginResetModel();
    rows.clear();
    std::vector<int> order(sets.size());
    for (size_t s = 0; s < order.size(); ++s)
        order[s] = int(s);
    // Sets are visited in the order of their names. Among sets sharing a label, the first one
    // visited owns the row and the rest only raise its count.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return mod.sets[a].name < mod.sets[b].name; });
    for (const int s : order) {
        // Within a set, global clashes come before its conflicts.
        for (int g = 0; g < sets[size_t(s)].globals.size(); ++g)
            rows.push_back({TKind::GlobalKey, s, g, 0});
        for (int c = 0; c < sets[size_t(s)].conflicts.size(); ++c)
            rows.push_back({TKind::Conflict, s, c, 0});
    }
    // Each kind is merged on its own by lower-case label. If sets A and B both lack label x, one
    // Missing row for A appears with others equal to 1.
    for (const TKind kind : {TKind::Missing, TKind::Unusable, TKind::LostHotkey}) {
        QHash<QByteArray, size_t> rowOf;
        for (const int s : order) {
            const QList<THotkeyButton>& buttons = ButtonsOf(kind, s);
            for (int b = 0; b < buttons.size(); ++b) {
                const QByteArray label = mGlobal::LowerCaseASCII(buttons[b].label);
                const auto seen = rowOf.constFind(label);
                if (seen != rowOf.cend()) {
                    ++rows[*seen].others;
                    continue;
                }
                // rowOf stores the index the row is about to get, before the push.
                rowOf.insert(label, rows.size());
                rows.push_back({kind, s, b, 0});
            }
        }
    }
    endResetModel();
}

void THotkeyModel::Recompute(const QList<int>& positions) {
    const TCSF& table = review.Document().Table();
    QList<int> touched;
    for (const int position : positions) {
        // The label the position held before is taken out of labelAt as it is read. Both it and
        // the lower-case name now are treated as touched: every spelling of either is forgotten,
        // and the sets that use either are gathered.
        const QByteArray was = labelAt.take(position);
        const QByteArray now = mGlobal::LowerCaseASCII(table.GetName(position));
        for (const QByteArray& label : spellings.value(was) + spellings.value(now))
            texts->Forget(label);
        touched += setsByLabel.value(was);
        // Only a name some set uses is recorded back, so labelAt holds only positions that a set
        // watches.
        if (setsByLabel.contains(now)) {
            touched += setsByLabel.value(now);
            labelAt.insert(position, now);
        }
    }
    // An edit that touches no set leaves the rows and the view as they were.
    if (touched.isEmpty())
        return;
    // Sorting and dropping duplicates computes each set once, even when several positions or both
    // names lead to it.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const int set : touched)
        ComputeSet(set);
    ListRows();
}

void THotkeyModel::Follow(const TReviewChange& change) {
    // Without sets there is nothing to follow. Insertions and removals shift positions and a new
    // reference changes the lost hotkeys, so these rebuild everything; other kinds are ignored.
    if (mod.sets.isEmpty())
        return;
    switch (change.kind) {
    case TReviewChange::TKind::EntryChanged:
    case TReviewChange::TKind::EntriesChanged:
        Recompute(change.positions);
        break;
    case TReviewChange::TKind::TableReset:
    case TReviewChange::TKind::Inserted:
    case TReviewChange::TKind::Removed:
        ComputeAll();
        break;
    case TReviewChange::TKind::Reference:
        ComputeAll();
        break;
    default:
        break;
    }
}

THotkeysPane::THotkeysPane(const TReview& review, IDesktop& desktop, QWidget* parent)
    : QDockWidget(QStringLiteral("Hotkeys"), parent), review(review), desktop(desktop),
      hotkeys(new THotkeyModel(review, this)) {
    setObjectName(QStringLiteral("dckHotkeys"));
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlHotkeys"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    lblHotkeysMod = new QLabel(QStringLiteral("No mod chosen"));
    lblHotkeysMod->setObjectName(QStringLiteral("lblHotkeysMod"));
    lblHotkeysMod->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdHotkeysMod = new QPushButton(QStringLiteral("&Choose Mod..."));
    cmdHotkeysMod->setObjectName(QStringLiteral("cmdHotkeysMod"));
    bar->addWidget(lblHotkeysMod, 1);
    bar->addWidget(cmdHotkeysMod);
    layout->addLayout(bar);
    tblHotkeys = new QTableView;
    tblHotkeys->setObjectName(QStringLiteral("tblHotkeys"));
    tblHotkeys->setModel(hotkeys);
    tblHotkeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHotkeys->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHotkeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHotkeys->verticalHeader()->hide();
    tblHotkeys->horizontalHeader()->setStretchLastSection(true);
    tblHotkeys->setColumnWidth(THotkeyModel::SetColumn, 150);
    tblHotkeys->setColumnWidth(THotkeyModel::KeyColumn, 45);
    tblHotkeys->setColumnWidth(THotkeyModel::ButtonsColumn, 520);
    tblHotkeys->setWordWrap(false);
    layout->addWidget(tblHotkeys, 1);
    setWidget(panel);
    connect(cmdHotkeysMod, &QPushButton::clicked, this, &THotkeysPane::ChooseMod);
    // The title's count is refreshed after the model has followed the change, and only once a mod
    // is loaded.
    connect(&review, &TReview::Changed, this, [this](const TReviewChange& change) {
        hotkeys->Follow(change);
        if (change.kind != TReviewChange::TKind::Summary && hotkeys->HasMod())
            setWindowTitle(QStringLiteral("Hotkeys: %1 conflicts").arg(hotkeys->ConflictCount()));
    });
    connect(tblHotkeys, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const int position =
            this->review.Document().Table().FindLabel(hotkeys->LabelOf(index.row()));
        // Only a position above zero is sent on.
        if (position > 0)
            emit EntryPicked(position);
    });
}

bool THotkeysPane::UseMod(const QString& path) {
    // SetMod runs only after Load returns. A read error or lack of memory is therefore shown to
    // the user and the model keeps its previous mod and rows.
    try {
        hotkeys->SetMod(mCommandSets::Load(path));
    } catch (const EError& error) {
        desktop.ShowError(this, error.Message());
        return false;
    } catch (const std::bad_alloc&) {
        desktop.ShowError(this, QString::fromLatin1(mGlobal::NotEnoughMemoryMessage));
        return false;
    }
    lblHotkeysMod->setText(QDir::toNativeSeparators(path));
    setWindowTitle(QStringLiteral("Hotkeys: %1 conflicts").arg(hotkeys->ConflictCount()));
    return true;
}

bool THotkeysPane::ChooseMod() {
    const QString path = desktop.OpenFileName(this, QLatin1String(ModFilter));
    if (path.isEmpty() || !UseMod(path))
        return false;
    // The choice is stored only for a table that has a save path, under the key ModKey makes of
    // that path.
    const QString table = review.Document().SavePath();
    if (!table.isEmpty())
        Settings::Store().setValue(ModKey(table), path);
    return true;
}

QString THotkeysPane::RememberedMod(const QString& tablePath) {
    // An empty table path finds nothing, without reading the settings.
    if (tablePath.isEmpty())
        return QString();
    return Settings::Store().value(ModKey(tablePath)).toString();
}
